/*
 * Fills in message templates.
 */
#include "vcl/graphics/Exceptions.h"

namespace vcl {

std::string FormatMessage(const char* templ, const std::string& arg) {
  std::string out = templ;
  // A template without %s comes back unchanged, dropping arg.
  if (auto pos = out.find("%s"); pos != std::string::npos) out.replace(pos, 2, arg);
  return out;
}

}  // namespace vcl
