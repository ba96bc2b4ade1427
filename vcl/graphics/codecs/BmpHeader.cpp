#include "vcl/graphics/codecs/BmpHeader.h"

#include <algorithm>
#include <cstdlib>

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
  if (dib.size() < 4) return DecodeError::Invalid;
  const std::uint8_t* p = dib.data();
  DibHeader h;
  h.headerSize = Le32(p);
  const bool core = h.headerSize == 12;
  const bool windows = IsWindowsHeader(h.headerSize);
  if (!core && !windows && !IsOs2Header(h.headerSize)) return DecodeError::Invalid;
  if (dib.size() < h.headerSize) return DecodeError::Invalid;

  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t coloursUsed = 0;
  if (core) {
    width = Le16(p + 4);
    height = Le16(p + 6);
    planes = Le16(p + 8);
    h.bitsPerPixel = Le16(p + 10);
    h.tableEntrySize = 3;
  } else {
    width = static_cast<std::int32_t>(Le32(p + 4));
    height = static_cast<std::int32_t>(Le32(p + 8));
    planes = Le16(p + 12);
    h.bitsPerPixel = Le16(p + 14);
    if (h.headerSize >= 20) compression = Le32(p + 16);
    if (h.headerSize >= 36) coloursUsed = Le32(p + 32);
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
        if (h.headerSize >= 56) h.masks[3] = Le32(p + 52);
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
      const std::size_t count = compression == kBiAlphaBitFields ? 4 : 3;
      const std::uint8_t* at = p + 40;
      if (h.headerSize == 40) {
        maskBytesAfterHeader = count * 4;
        if (dib.size() < 40 + maskBytesAfterHeader) return DecodeError::Invalid;
      }
      h.masks = {Le32(at), Le32(at + 4), Le32(at + 8), 0};
      if (count == 4 || h.headerSize >= 56) h.masks[3] = Le32(at + 12);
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
    if (h.rowBytes * static_cast<std::uint64_t>(height) > 0xFFFFFFFFu) return DecodeError::Invalid;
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
  std::size_t count = std::min(header.tableEntries, std::size_t{1} << header.bitsPerPixel);
  count = std::min(count,
                   (dib.size() - std::min(dib.size(), header.tableOffset)) / header.tableEntrySize);
  std::vector<Pixel> palette(count);
  const std::uint8_t* e = dib.data() + header.tableOffset;
  for (auto& colour : palette) {
    colour = MakePixel(e[2], e[1], e[0]);
    e += header.tableEntrySize;
  }
  return palette;
}

}  // namespace vcl::codec::bmp
