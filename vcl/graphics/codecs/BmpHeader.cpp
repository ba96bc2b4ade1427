#include "vcl/graphics/codecs/BmpHeader.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/graphics/codecs/ByteReader.h"

namespace vcl::codec::bmp {

namespace {

enum Compression : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitFields = 3,
  kBiAlphaBitFields = 6,
};

bool IsWindowsHeader(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// OS/2 2.x headers may be cut anywhere from 16 to 64 bytes; fields past the cut read as zero.
bool IsOs2Header(std::uint32_t size) {
  return size >= 16 && size <= 64 && size % 4 == 0 && !IsWindowsHeader(size);
}

std::array<std::uint32_t, 4> DefaultMasks(int bitsPerPixel) {
  if (bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

}  // namespace

HeaderResult ParseDibHeader(std::span<const std::uint8_t> dib, const DibOptions& options) {
  const ByteReader in(dib);
  DibHeader h;
  h.headerSize = in.U32(0);
  if (in.Short()) return DecodeError::Invalid;
  const bool core = h.headerSize == 12;
  const bool windows = IsWindowsHeader(h.headerSize);
  if (!core && !windows && !IsOs2Header(h.headerSize)) return DecodeError::Invalid;
  if (!in.Has(0, h.headerSize)) return DecodeError::Invalid;
  // The header alone: fields past a cut OS/2 header read as zero.
  const ByteReader header = in.Part(0, h.headerSize);

  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t coloursUsed = 0;
  if (core) {
    width = header.U16(4);
    height = header.U16(6);
    planes = header.U16(8);
    h.bitsPerPixel = header.U16(10);
    h.tableEntrySize = 3;
  } else {
    width = header.S32(4);
    height = header.S32(8);
    planes = header.U16(12);
    h.bitsPerPixel = header.U16(14);
    compression = header.U32(16);
    coloursUsed = header.U32(32);
  }
  if (planes != 1) return DecodeError::Invalid;

  if (!IsStoredDepth(h.bitsPerPixel)) return DecodeError::Invalid;

  // OS/2 2.x reuses 3 and 4 for Huffman 1D and RLE24, which we do not read.
  if (!windows && compression > kBiRle4) return DecodeError::Invalid;
  std::size_t maskBytesAfterHeader = 0;
  h.masks = DefaultMasks(h.bitsPerPixel);
  switch (compression) {
    case kBiRgb:
      h.encoding = Encoding::Rgb;
      if (h.bitsPerPixel == 16 || h.bitsPerPixel == 32) {
        h.masks[3] = header.U32(52);  // zero below 56 bytes
        if (options.heightIncludesMask && h.bitsPerPixel == 32) h.masks[3] = 0xFF000000;
      }
      break;
    case kBiRle8:
      if (h.bitsPerPixel != 8) return DecodeError::Invalid;
      h.encoding = Encoding::Rle8;
      break;
    case kBiRle4:
      if (h.bitsPerPixel != 4) return DecodeError::Invalid;
      h.encoding = Encoding::Rle4;
      break;
    case kBiBitFields:
    case kBiAlphaBitFields: {
      if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32) return DecodeError::Invalid;
      h.encoding = Encoding::BitFields;
      // The masks sit at offset 40 on, inside the header as far as it reaches and right
      // after it for the rest; all of them must be there.
      const std::size_t wanted = compression == kBiAlphaBitFields ? 4 : 3;
      const std::size_t inHeader = (h.headerSize - 40) / 4;
      if (wanted > inHeader) maskBytesAfterHeader = (wanted - inHeader) * 4;
      if (!in.Has(40, wanted * 4)) return DecodeError::Invalid;
      h.masks = {in.U32(40), in.U32(44), in.U32(48), 0};
      if (wanted == 4 || inHeader >= 4) h.masks[3] = in.U32(52);
      break;
    }
    default:  // JPEG, PNG and anything newer
      return DecodeError::Invalid;
  }

  if (options.heightIncludesMask) height /= 2;
  h.topDown = height < 0;
  height = std::llabs(height);
  if (width < 1 || height < 1 || width > limits::kMaxSide || height > limits::kMaxSide ||
      width * height > limits::kMaxPixels)
    return DecodeError::Invalid;
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);

  h.rowBytes = (static_cast<std::uint64_t>(width) * h.bitsPerPixel + 31) / 32 * 4;
  // No BMP can hold more than its 32-bit size fields describe.
  if (h.encoding == Encoding::Rgb || h.encoding == Encoding::BitFields) {
    if (h.RasterBytes() > 0xFFFFFFFFu) return DecodeError::Invalid;
  }

  h.tableOffset = h.headerSize + maskBytesAfterHeader;
  if (coloursUsed != 0) {
    h.tableEntries = coloursUsed;
  } else if (h.bitsPerPixel <= 8) {
    h.tableEntries = std::size_t{1} << h.bitsPerPixel;
  }
  return h;
}

std::vector<Pixel> ReadPalette(std::span<const std::uint8_t> dib, const DibHeader& header) {
  if (header.bitsPerPixel > 8) return {};
  const ByteReader in(dib);
  std::size_t count = std::min(header.tableEntries, std::size_t{1} << header.bitsPerPixel);
  count = std::min(count, in.From(header.tableOffset).size() / header.tableEntrySize);
  std::vector<Pixel> palette(count);
  std::size_t at = header.tableOffset;
  for (auto& colour : palette) {
    colour = MakePixel(in.U8(at + 2), in.U8(at + 1), in.U8(at));
    at += header.tableEntrySize;
  }
  return palette;
}

}  // namespace vcl::codec::bmp
