#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Text in a Windows code page, decoded by the system's own converter: iconv on POSIX
// (CodePage_posix.cpp), MultiByteToWideChar on Windows (CodePage_win32.cpp).
namespace vcl::platform {

struct DecodedText {
  std::u16string text;
  // For each character of text, how many of the bytes it came from (two for a double-byte
  // character), so values given per byte can be summed per character.
  std::vector<std::uint8_t> bytesOf;
};

// Bytes that do not decode become U+FFFD, one per byte; an unknown code page decodes
// nothing.
DecodedText DecodeCodePage(std::span<const std::uint8_t> bytes, unsigned codePage);

}  // namespace vcl::platform
