#pragma once

#include <cstdint>
#include <span>
#include <stop_token>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/codecs/BmpHeader.h"

namespace vcl::codec::bmp {

// Plays RLE8 or RLE4 data into out, which must already be filled with palette entry 0: the
// pixels a delta skips or the data never reaches keep it. Runs past the row's end are
// clipped; the data ending early, without an end-of-bitmap mark, simply stops the picture,
// as a stop request does (looked at between bands of rows).
void DecodeRle(const DibHeader& header, const Pixel* lut, std::span<const std::uint8_t> data,
               Surface& out, const std::stop_token& stop = {});

}  // namespace vcl::codec::bmp
