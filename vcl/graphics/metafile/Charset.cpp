/*
 * Turns a font's 8-bit text into UTF-16 and reads face names out of records. DecodeText takes its
 * code page from CodePageOfCharset, where 0 selects the symbol path, and keeps the caller's
 * advances in step with the characters it returns. FaceName stands apart and uses neither of them.
 */
#include "vcl/graphics/metafile/Charset.h"

#include "vcl/graphics/platform/CodePage.h"

namespace vcl::meta {

unsigned CodePageOfCharset(int set) {
  switch (set) {
    case charset::kAnsi:
      return 1252;
    case charset::kSymbol:
      return 0;
    case charset::kMac:  // as a Russian system reads it
      return 10007;
    case charset::kShiftJis:
      return 932;
    case charset::kHangul:
      return 949;
    case charset::kJohab:
      return 1361;
    case charset::kGb2312:
      return 936;
    case charset::kChineseBig5:
      return 950;
    case charset::kGreek:
      return 1253;
    case charset::kTurkish:
      return 1254;
    case charset::kVietnamese:
      return 1258;
    case charset::kHebrew:
      return 1255;
    case charset::kArabic:
      return 1256;
    case charset::kBaltic:
      return 1257;
    case charset::kThai:
      return 874;
    case charset::kEastEurope:
      return 1250;
    case charset::kOem:
      return 866;
    default:  // kDefault, kRussian and any unknown one: the system's
      return 1251;
  }
}

std::u16string DecodeText(std::span<const std::uint8_t> bytes, int charset,
                          std::vector<double>& advances) {
  const unsigned codePage = CodePageOfCharset(charset);
  if (codePage == 0) {
    std::u16string out;
    // Byte 0x41 becomes U+F041, while control bytes keep their value. Each byte gives one
    // character, so advances need no change.
    for (std::uint8_t b : bytes) out.push_back(static_cast<char16_t>(b < 0x20 ? b : 0xF000 + b));
    return out;
  }
  platform::DecodedText decoded = platform::DecodeCodePage(bytes, codePage);
  if (advances.size() == bytes.size()) {
    std::vector<double> perCharacter;
    perCharacter.reserve(decoded.text.size());
    std::size_t at = 0;
    for (std::uint8_t n : decoded.bytesOf) {
      double sum = 0;
      // at walks the bytes while the outer loop walks the characters, so the bytesOf values must
      // add up to bytes.size(). Advances 8, 6, 6 with bytesOf 1, 2 become 8, 12.
      for (std::uint8_t k = 0; k < n; ++k) sum += advances[at++];
      perCharacter.push_back(sum);
    }
    advances = std::move(perCharacter);
  }
  // text is a member of decoded, so a plain return would copy it.
  return std::move(decoded.text);
}

std::string FaceName(const Bytes& record, std::size_t at, bool wide) {
  constexpr std::size_t kMaxUnits = 32;
  const std::size_t unit = wide ? 2 : 1;
  std::string name;
  for (std::size_t i = 0; i < kMaxUnits && record.Has(at + i * unit, unit); ++i) {
    const unsigned c = wide ? record.U16(at + i * unit) : record.U8(at + i * unit);
    if (c == 0) break;
    // One char is pushed per unit, so a UTF-16 surrogate pair becomes two question marks.
    name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return name;
}

}  // namespace vcl::meta
