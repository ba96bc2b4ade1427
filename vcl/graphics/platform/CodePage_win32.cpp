#include <windows.h>

#include "vcl/graphics/platform/CodePage.h"

namespace vcl::platform {

DecodedText DecodeCodePage(std::span<const std::uint8_t> bytes, unsigned codePage) {
  DecodedText out;
  CPINFO info;
  if (!GetCPInfo(codePage, &info)) return out;
  out.text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // One character at a time: one byte, or two when the first is a lead byte.
    const int n = IsDBCSLeadByteEx(codePage, bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
    wchar_t units[8];
    const int produced =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS,
                            reinterpret_cast<const char*>(bytes.data() + i), n, units, 8);
    if (produced <= 0) {
      out.text.push_back(u'\uFFFD');
      out.bytesOf.push_back(1);
      ++i;
      continue;
    }
    for (int k = 0; k < produced; ++k) {
      out.text.push_back(static_cast<char16_t>(units[k]));
      // A character that decodes to several keeps its bytes on the first.
      out.bytesOf.push_back(static_cast<std::uint8_t>(k == 0 ? n : 0));
    }
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace vcl::platform
