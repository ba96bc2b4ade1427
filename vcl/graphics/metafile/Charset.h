#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vcl/graphics/metafile/Bytes.h"

namespace vcl::meta {

// A font's character set, as LOGFONT numbers it.
namespace charset {
inline constexpr int kAnsi = 0;
inline constexpr int kDefault = 1;
inline constexpr int kSymbol = 2;
inline constexpr int kMac = 77;
inline constexpr int kShiftJis = 128;
inline constexpr int kHangul = 129;
inline constexpr int kJohab = 130;
inline constexpr int kGb2312 = 134;
inline constexpr int kChineseBig5 = 136;
inline constexpr int kGreek = 161;
inline constexpr int kTurkish = 162;
inline constexpr int kVietnamese = 163;
inline constexpr int kHebrew = 177;
inline constexpr int kArabic = 178;
inline constexpr int kBaltic = 186;
inline constexpr int kRussian = 204;
inline constexpr int kThai = 222;
inline constexpr int kEastEurope = 238;
inline constexpr int kOem = 255;
}  // namespace charset

// The code page GDI reads a font's 8-bit text in, by the font's charset. DEFAULT_CHARSET
// and OEM_CHARSET follow the system, and the program's users run Windows in Russian: 1251
// and 866. SYMBOL_CHARSET has no code page (0): its bytes map to U+F020-U+F0FF, where
// symbol fonts keep their glyphs.
unsigned CodePageOfCharset(int charset);

// 8-bit text of a font of that charset as UTF-16. advances, when given one per byte, come
// back one per character (a double-byte character takes the sum of its two).
std::u16string DecodeText(std::span<const std::uint8_t> bytes, int charset,
                          std::vector<double>& advances);

// A font's face name from at: up to 32 units (bytes, or UTF-16 units when wide), to the
// first NUL or the record's end. Each unit outside ASCII becomes '?', in both formats: the
// devices take the name as UTF-8, and a WMF name's bytes are in a code page of their own.
std::string FaceName(const Bytes& record, std::size_t at, bool wide);

}  // namespace vcl::meta
