/*
 * Splits paths, tests for files and formats integers.
 */
#include "vcl/controls/SysUtils.h"

#include "vcl/graphics/platform/File.h"

namespace vcl {

std::string ExtractFilePath(const std::string& path) {
  const auto delimiter = path.find_last_of(platform::kPathDelimiters);
  // Keeping the delimiter turns "a/b.txt" into "a/", ready for a name to be appended.
  return delimiter == std::string::npos ? std::string() : path.substr(0, delimiter + 1);
}

bool FileExists(const std::string& path) {
  return platform::IsRegularFile(path);
}

std::string IntToStr(long long value) {
  return std::to_string(value);
}

}  // namespace vcl
