#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vcl/graphics/Surface.h"

// PNG icon entries built byte by byte, and icons built to cost as much as their size allows.
namespace iconmeta {

// A zlib stream holding data in stored (uncompressed) blocks.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& data);
// A zlib stream of count zero bytes in long repeats: about 13 bits per 258 bytes, the best
// ratio deflate has.
std::vector<std::uint8_t> ZlibZeros(std::size_t count);
// A PNG of 8-bit RGBA samples whose one IDAT chunk holds zlib.
std::vector<std::uint8_t> RgbaPng(int width, int height, bool interlaced,
                                  const std::vector<std::uint8_t>& zlib);
// The inflated rows of an 8-bit RGBA PNG of these pixels (filter "none"), in Adam7 order
// when interlaced.
std::vector<std::uint8_t> RgbaRows(const vcl::Surface& pixels, bool interlaced);

// An icon of count directory entries that all start at one payload; each declares one
// byte more than the one before, so no two name the same bytes.
std::vector<std::uint8_t> SharedPayloadIcon(const std::vector<std::uint8_t>& payload, int count);
// A 1.1 MB icon of 1 x 1 PNG entries whose data each inflates to 32 MiB.
std::vector<std::uint8_t> InflateFloodIcon();

}  // namespace iconmeta
