#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/Bmp.h"

namespace vcl::codec::bmp {

enum class Encoding { Rgb, Rle8, Rle4, BitFields };

// Everything the pixel decoders need, validated once.
struct DibHeader {
  std::uint32_t headerSize = 0;
  int width = 0;
  int height = 0;  // rows of the picture (the colour half only, for icon entries)
  bool topDown = false;
  int bitsPerPixel = 0;
  Encoding encoding = Encoding::Rgb;
  // Red, green, blue, alpha; meaningful for 16 and 32 bits. A zero alpha mask means opaque.
  std::array<std::uint32_t, 4> masks{};
  std::size_t tableOffset = 0;     // colour table, from the start of the information header
  std::size_t tableEntries = 0;    // as declared (see FitOptionalTable)
  std::size_t tableEntrySize = 4;  // 3 for the 12-byte core header
  std::uint64_t rowBytes = 0;      // uncompressed stride, padded to 4 bytes
  bool rleGapsClear = false;       // as DibOptions

  std::uint64_t TableEnd() const {
    return tableOffset + std::uint64_t{tableEntries} * tableEntrySize;
  }
  std::int64_t PixelCount() const { return std::int64_t{width} * height; }
  // Uncompressed pixel data: rowBytes x height.
  std::uint64_t RasterBytes() const { return rowBytes * static_cast<std::uint64_t>(height); }
  // Above 8 bits the colour table is never read, so one that would end past `end` (the
  // pixel data's start, or the end of the data) is taken as absent.
  void FitOptionalTable(std::uint64_t end) {
    if (bitsPerPixel > 8 && TableEnd() > end) tableEntries = 0;
  }
};

using HeaderResult = Result<DibHeader>;

// Reads the information header and any bit masks that follow it. The colour table is not
// read here; its position and declared size are.
HeaderResult ParseDibHeader(std::span<const std::uint8_t> dib, const DibOptions& options);

// Colour table entries as opaque pixels (the fourth byte is reserved, not alpha); at most
// 2^bitsPerPixel of them, and only those inside dib.
std::vector<Pixel> ReadPalette(std::span<const std::uint8_t> dib, const DibHeader& header);

// Decodes the pixels of a parsed header; dib holds the header and colour table, bits the
// pixel data. Invalid when stop is requested before the last row is decoded.
DecodeResult DecodePixels(const DibHeader& header, std::span<const std::uint8_t> dib,
                          std::span<const std::uint8_t> bits, const std::stop_token& stop = {});

// The depths a BMP stores without compression or bit fields making them up.
constexpr bool IsStoredDepth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Unchecked reads for the row loops only, which run after the header check has proved
// every row lies inside the data. Headers go through ByteReader.
inline std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

}  // namespace vcl::codec::bmp
