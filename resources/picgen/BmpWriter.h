#pragma once

// Windows BMP files: 14-byte file header, 40-byte information header, rows bottom-up.
#include <cstdint>
#include <vector>

#include "resources/picgen/Palette.h"
#include "resources/picgen/Raster.h"

namespace picgen {

using Bytes = std::vector<std::uint8_t>;

// Little-endian fields, as every Windows picture header stores them.
inline void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFFu);
  Put16(b, v >> 16);
}

// 8 bits per pixel with the full 256-entry table, RLE8 compressed or not.
Bytes Bmp8(const Indexed& img, bool rle);
// 24 bits per pixel, uncompressed, rows padded to four bytes.
Bytes Bmp24(const Canvas& c);

}  // namespace picgen
