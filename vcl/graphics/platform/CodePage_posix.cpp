#include <errno.h>
#include <iconv.h>

#include <map>
#include <string>

#include "vcl/graphics/platform/CodePage.h"

namespace vcl::platform {

namespace {

std::string IconvName(unsigned codePage) {
  switch (codePage) {
    case 1361:
      return "JOHAB";
    case 10000:
      return "MACINTOSH";
    case 10007:
      return "MACCYRILLIC";
    default:
      return "CP" + std::to_string(codePage);
  }
}

// One converter per code page and thread, opened on first use and closed with the thread.
class Converters {
 public:
  ~Converters() {
    for (auto& [page, cd] : open_)
      if (cd != kNone) iconv_close(cd);
  }
  iconv_t For(unsigned codePage) {
    auto [it, added] = open_.try_emplace(codePage, kNone);
    if (added) it->second = iconv_open("UTF-16LE", IconvName(codePage).c_str());
    return it->second;
  }

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  std::map<unsigned, iconv_t> open_;
};

}  // namespace

DecodedText DecodeCodePage(std::span<const std::uint8_t> bytes, unsigned codePage) {
  thread_local Converters converters;
  DecodedText out;
  const iconv_t cd = converters.For(codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  out.text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // One character at a time: one byte, or two when the first is a lead byte.
    std::size_t used = 0;
    char units[16];
    std::size_t unitsLeft = sizeof units;
    for (std::size_t n = 1; n <= 2 && i + n <= bytes.size(); ++n) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + i));
      std::size_t inLeft = n;
      char* at = units;
      unitsLeft = sizeof units;
      if (iconv(cd, &in, &inLeft, &at, &unitsLeft) != static_cast<std::size_t>(-1) && inLeft == 0) {
        used = n;
        break;
      }
      if (errno != EINVAL) break;  // not a lead byte waiting for its second
    }
    if (used == 0) {
      out.text.push_back(u'\uFFFD');
      out.bytesOf.push_back(1);
      ++i;
      continue;
    }
    const std::size_t produced = (sizeof units - unitsLeft) / 2;
    for (std::size_t k = 0; k < produced; ++k) {
      out.text.push_back(static_cast<char16_t>(static_cast<unsigned char>(units[2 * k]) |
                                               static_cast<unsigned char>(units[2 * k + 1]) << 8));
      // A character that decodes to several keeps its bytes on the first.
      out.bytesOf.push_back(static_cast<std::uint8_t>(k == 0 ? used : 0));
    }
    i += used;
  }
  return out;
}

}  // namespace vcl::platform
