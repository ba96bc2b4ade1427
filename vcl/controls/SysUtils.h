#pragma once

#include <string>

namespace vcl {

// The system's own folder separator, for names the program builds itself.
#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

// The folder part of a path, ending in its last delimiter ("" when there is none). On
// Windows '\\', '/' and a drive's ':' all end a folder; elsewhere only '/'.
std::string ExtractFilePath(const std::string& path);
// True for an existing regular file (not a folder).
bool FileExists(const std::string& path);
std::string IntToStr(long long value);

}  // namespace vcl
