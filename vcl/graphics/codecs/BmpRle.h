#pragma once

#include <cstdint>
#include <span>
#include <stop_token>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/codecs/BmpHeader.h"

namespace vcl::codec::bmp {

// Plays RLE8 or RLE4 data into out (width x height, whatever it holds), writing every pixel:
// the ones a delta skips or the data never reaches take palette entry 0 (0 itself, with the
// header's rleGapsClear). Runs past the row's end are clipped; the data ending early, without
// an end-of-bitmap mark, simply ends the picture there. When stop is requested (looked at
// between bands of rows) the pixels not reached yet are left as they were. Returns whether
// any pixel was skipped.
bool DecodeRle(const DibHeader& header, const Pixel* lut, std::span<const std::uint8_t> data,
               Surface& out, const std::stop_token& stop = {});

}  // namespace vcl::codec::bmp
