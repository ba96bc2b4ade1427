#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// Every file access of the library goes through here, with UTF-8 names; the system's own
// calls (POSIX or wide-character Win32) stay in File_posix.cpp and File_win32.cpp.
namespace vcl::platform {

// The characters that end a folder name: Windows also takes '/' and the drive's ':'.
#ifdef _WIN32
inline constexpr std::string_view kPathDelimiters = "\\/:";
#else
inline constexpr std::string_view kPathDelimiters = "/";
#endif

// A path from a UTF-8 name: on Windows the wide name the system calls need.
std::filesystem::path PathFromUtf8(const std::string& name);

// True for an existing regular file (not a folder or a device).
bool IsRegularFile(const std::string& name);

enum class ReadStatus { Ok, CannotOpen, TooLarge };

struct ReadResult {
  ReadStatus status = ReadStatus::CannotOpen;
  std::vector<std::uint8_t> bytes;
};

// The whole content of a regular file. A file larger than maxSize is refused before
// anything is allocated for it.
ReadResult ReadWholeFile(const std::string& name, std::uintmax_t maxSize);

// Writes a temporary file beside the target, flushes it to the disk and renames it over
// the target, so the target is either the earlier file or the new one, never a part.
// Not "ReplaceFile": windows.h makes that name a macro.
bool WriteFileReplacing(const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace vcl::platform
