#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vcl/graphics/codecs/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  vcl::codec::DecodeBmpFile(input);
  vcl::codec::DecodeDib(input, {.heightIncludesMask = size % 2 == 1});
  // The first byte picks where the header part ends and the pixel data begins.
  const std::size_t split = size > 0 ? std::min<std::size_t>(size - 1, data[0] * 2u) : 0;
  if (size > 0) vcl::codec::DecodeDib(input.subspan(1, split), input.subspan(1 + split));
  return 0;
}
