#include "vcl/controls/SysUtils.h"

#include <filesystem>
#include <system_error>

namespace vcl {

std::string ExtractFilePath(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string IntToStr(long long value) {
  return std::to_string(value);
}

}  // namespace vcl
