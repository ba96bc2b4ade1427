#include "vcl/graphics/platform/File.h"

#include <system_error>

namespace vcl::platform {

bool IsRegularFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(PathFromUtf8(name), ec);
}

}  // namespace vcl::platform
