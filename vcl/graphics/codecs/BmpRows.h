#pragma once

#include <algorithm>
#include <cstdint>
#include <stop_token>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/codecs/BmpHeader.h"

namespace vcl::codec::bmp {

// One row of 8-bit indices through the 256-entry table (RLE8 literal runs use it too).
void Indexed8Row(const std::uint8_t* src, Pixel* dst, int width, const Pixel* lut);

// The SIMD rows where the processor has them, or the plain ones everywhere (for tests that
// hold both to the same output).
enum class RowDecoders { Fastest, Scalar };

// Rows are decoded in bands of about this many pixels, and a stop request is looked at before
// each band: a decode nobody waits for any longer ends within a band.
inline constexpr int kStopBandPixels = 1 << 16;
inline int StopBandRows(int width) {
  return width > 0 ? std::max(1, kStopBandPixels / width) : 1;
}

// Decodes uncompressed or bit-field rows into out, which is already width x height.
// bits must hold rowBytes x height bytes (the caller checks). lut has 256 entries: the
// colour table padded with black. Returns whether the pixels carry a real alpha channel;
// an alpha mask whose samples are all zero is taken as no alpha (writers often leave it so).
// When stop is requested the rows not reached yet are left as they were.
bool DecodeRows(const DibHeader& header, const Pixel* lut, const std::uint8_t* bits, Surface& out,
                RowDecoders decoders = RowDecoders::Fastest, const std::stop_token& stop = {});

}  // namespace vcl::codec::bmp
