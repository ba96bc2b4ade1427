#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vcl/graphics/Types.h"

namespace bmptest {

// The fields of a small hand-made BMP; whatever is left alone takes a sane value.
struct BmpFields {
  std::uint32_t headerSize = 40;  // 12 writes the core form (16-bit width and height)
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bitsPerPixel = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;  // 0 writes the palette's size
  // Written from offset 40 on: inside the header as far as it has room (none in a 40-byte
  // header, three in a 52-byte one, four from 56 bytes), the rest right after it.
  std::vector<std::uint32_t> masks;
  std::vector<vcl::Pixel> palette;  // written as B G R and the pixel's alpha byte
  std::vector<std::uint8_t> gap;    // bytes between the colour table and the pixel data
  std::vector<std::uint8_t> bits;
  std::optional<std::uint32_t> offset;  // defaults to where the pixel data really starts
};

std::vector<std::uint8_t> BuildDib(const BmpFields& f);  // information header onwards
std::vector<std::uint8_t> BuildBmp(const BmpFields& f);  // with the 14-byte file header

}  // namespace bmptest
