#include "vcl/graphics/metafile/Charset.h"

#include "vcl/graphics/platform/CodePage.h"

namespace vcl::meta {

unsigned CodePageOfCharset(int charset) {
  switch (charset) {
    case 0:  // ANSI
      return 1252;
    case 2:  // SYMBOL
      return 0;
    case 77:  // MAC, as a Russian system reads it
      return 10007;
    case 128:  // SHIFTJIS
      return 932;
    case 129:  // HANGUL
      return 949;
    case 130:  // JOHAB
      return 1361;
    case 134:  // GB2312
      return 936;
    case 136:  // CHINESEBIG5
      return 950;
    case 161:  // GREEK
      return 1253;
    case 162:  // TURKISH
      return 1254;
    case 163:  // VIETNAMESE
      return 1258;
    case 177:  // HEBREW
      return 1255;
    case 178:  // ARABIC
      return 1256;
    case 186:  // BALTIC
      return 1257;
    case 222:  // THAI
      return 874;
    case 238:  // EASTEUROPE
      return 1250;
    case 255:  // OEM
      return 866;
    default:  // DEFAULT (1), RUSSIAN (204) and any unknown one: the system's
      return 1251;
  }
}

std::u16string DecodeText(std::span<const std::uint8_t> bytes, int charset,
                          std::vector<double>& advances) {
  const unsigned codePage = CodePageOfCharset(charset);
  if (codePage == 0) {
    std::u16string out;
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
      for (std::uint8_t k = 0; k < n; ++k) sum += advances[at++];
      perCharacter.push_back(sum);
    }
    advances = std::move(perCharacter);
  }
  return std::move(decoded.text);
}

}  // namespace vcl::meta
