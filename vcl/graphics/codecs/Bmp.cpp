#include "vcl/graphics/codecs/Bmp.h"

// Placeholder until the real codec lands.
namespace vcl::codec {
DecodeResult DecodeBmpFile(std::span<const std::uint8_t>) { return DecodeError::Invalid; }
DecodeResult DecodeDib(std::span<const std::uint8_t>, const DibOptions&) {
  return DecodeError::Invalid;
}
DecodeResult DecodeDib(std::span<const std::uint8_t>, std::span<const std::uint8_t>,
                       const DibOptions&) {
  return DecodeError::Invalid;
}
std::vector<std::uint8_t> EncodeBmp(const Surface&, int, const std::vector<Pixel>&) { return {}; }
}  // namespace vcl::codec
