#pragma once

// Windows BMP files: 14-byte file header, 40-byte information header, rows bottom-up.
#include <cstdint>
#include <vector>

#include "resources/picgen/Palette.h"
#include "resources/picgen/Raster.h"

namespace picgen {

using Bytes = std::vector<std::uint8_t>;

// 8 bits per pixel with the full 256-entry table, RLE8 compressed or not.
Bytes Bmp8(const Indexed& img, bool rle);
// 24 bits per pixel, uncompressed, rows padded to four bytes.
Bytes Bmp24(const Canvas& c);

}  // namespace picgen
