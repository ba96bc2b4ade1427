#pragma once

#include <cstdint>
#include <span>
#include <stop_token>
#include <vector>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/codecs/Result.h"

namespace vcl::codec {

struct DecodedImage {
  Surface pixels;              // top-down, 0xAARRGGBB; alpha 255 unless hasAlpha
  int bitsPerPixel = 24;       // as stored in the file (1, 2, 4, 8, 16, 24, 32)
  std::vector<Pixel> palette;  // colour table for 8 bits or fewer
  bool hasAlpha = false;       // the file carries a real alpha channel
  bool hasGaps = false;        // RLE pixels the data skipped, left clear (rleGapsClear)
};

using DecodeResult = Result<DecodedImage>;

struct DibOptions {
  // Icon entries: the header's height counts the colour bitmap and the AND mask together;
  // only the colour bitmap (the first half) is decoded. The fourth byte of a 32-bit BI_RGB
  // entry is then read as alpha, as icons use it.
  bool heightIncludesMask = false;
  // RLE pixels the data jumps over stay clear (0) instead of taking entry 0: a blit of such
  // a bitmap leaves the destination there.
  bool rleGapsClear = false;
};

// Readings chosen where files disagree or break the rules:
// - Palette entries are opaque (their fourth byte is reserved); indices past the colour
//   table's end read as black.
// - Alpha comes from an alpha mask (56-byte and larger headers, BI_ALPHABITFIELDS). When every
//   alpha sample is zero the picture is taken as opaque, since writers often leave it so.
// - Bit-field masks the information header has no room for follow it: three (or four with
//   BI_ALPHABITFIELDS) after a 40-byte header, the alpha mask after a 52-byte one. A file
//   that ends before them is Invalid, like any cut header.
// - Above 8 bits per pixel nothing reads the colour table, so it is optional: a declared
//   table that would run past the pixel data's offset (or, without one, past the data) is
//   taken as absent rather than making the whole picture unreadable. At 8 bits or fewer a
//   table cut short by the end of the data is a ReadError.
// - RLE pixels that a delta skips or that the data never reaches take palette entry 0; runs
//   past a row's end are clipped. An RLE picture may not describe more than 512 pixels per
//   byte of its data (at least 2^20 pixels are always allowed), nor any picture more than
//   2^26 pixels or 2^20 on a side: such headers are Invalid before anything is allocated.
// - In a file, the pixel data starts at the file header's offset when that lies inside the
//   file past the colour table; otherwise right after the colour table (or masks). A 12-byte
//   header's colour table ends early when the offset says so.

// A whole .bmp file, file header included. Invalid when stop is requested before the
// picture is whole (a preview nobody waits for any longer); asked between bands of rows.
DecodeResult DecodeBmpFile(std::span<const std::uint8_t> file, const std::stop_token& stop = {});
// A packed DIB: information header, colour table and pixel data back to back.
DecodeResult DecodeDib(std::span<const std::uint8_t> packed, const DibOptions& options = {});
// A DIB whose pixel data lies apart from its header and colour table (metafile records).
DecodeResult DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                       const DibOptions& options = {});

// An uncompressed BMP file: 14-byte file header, 40-byte information header, a colour
// table only at 8 bits or fewer, rows bottom-up padded to 4 bytes. bitsPerPixel is one of
// 1, 4, 8, 16 (5-5-5), 24, 32; for 8 bits or fewer every pixel must be a palette colour
// (nearest entry otherwise).
std::vector<std::uint8_t> EncodeBmp(const Surface& pixels, int bitsPerPixel,
                                    const std::vector<Pixel>& palette);

}  // namespace vcl::codec
