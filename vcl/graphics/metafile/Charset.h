#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vcl::meta {

// The code page GDI reads a font's 8-bit text in, by the font's charset. DEFAULT_CHARSET
// and OEM_CHARSET follow the system, and the program's users run Windows in Russian: 1251
// and 866. SYMBOL_CHARSET has no code page (0): its bytes map to U+F020-U+F0FF, where
// symbol fonts keep their glyphs.
unsigned CodePageOfCharset(int charset);

// 8-bit text of a font of that charset as UTF-16. advances, when given one per byte, come
// back one per character (a double-byte character takes the sum of its two).
std::u16string DecodeText(std::span<const std::uint8_t> bytes, int charset,
                          std::vector<double>& advances);

}  // namespace vcl::meta
