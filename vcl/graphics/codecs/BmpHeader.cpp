#include "vcl/graphics/codecs/BmpHeader.h"

#include <algorithm>
#include <cstdlib>

#include "vcl/graphics/codecs/BmpLayout.h"
#include "vcl/graphics/codecs/ByteReader.h"

namespace vcl::codec::bmp {

namespace {

namespace core = core_header;
namespace info = info_header;

bool IsWindowsHeader(std::uint32_t size) {
  return size == info::kSize || size == info::kV2Size || size == info::kV3Size ||
         size == info::kV4Size || size == info::kV5Size;
}

// OS/2 2.x headers may be cut anywhere from 16 to 64 bytes; fields past the cut read as zero.
bool IsOs2Header(std::uint32_t size) {
  return size >= info::kOs2MinSize && size <= info::kOs2MaxSize && size % 4 == 0 &&
         !IsWindowsHeader(size);
}

std::array<std::uint32_t, 4> DefaultMasks(int bitsPerPixel) {
  if (bitsPerPixel == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

// The fields every header version has, read once.
struct Fields {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t planes = 0;
  int bitsPerPixel = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t coloursUsed = 0;
};

Fields ReadFields(const ByteReader& header, bool core) {
  if (core)
    return {header.U16(core::kWidth), header.U16(core::kHeight), header.U16(core::kPlanes),
            header.U16(core::kBitCount)};
  return {header.S32(info::kWidth),       header.S32(info::kHeight),
          header.U16(info::kPlanes),      header.U16(info::kBitCount),
          header.U32(info::kCompression), header.U32(info::kColoursUsed)};
}

// The encoding and bit masks. in is the whole DIB, since masks may follow the header;
// returns how many mask bytes lie after it.
Result<std::size_t> ReadEncoding(DibHeader& h, std::uint32_t compression, const ByteReader& in,
                                 const ByteReader& header, const DibOptions& options) {
  // OS/2 2.x reuses 3 and 4 for Huffman 1D and RLE24, which we do not read.
  if (!IsWindowsHeader(h.headerSize) && compression > kBiRle4) return DecodeError::Invalid;
  h.masks = DefaultMasks(h.bitsPerPixel);
  switch (compression) {
    case kBiRgb:
      h.encoding = Encoding::Rgb;
      if (h.bitsPerPixel == 16 || h.bitsPerPixel == 32) {
        h.masks[3] = header.U32(info::kAlphaMask);  // zero in shorter headers
        if (options.heightIncludesMask && h.bitsPerPixel == 32) h.masks[3] = 0xFF000000;
      }
      return std::size_t{0};
    case kBiRle8:
      if (h.bitsPerPixel != 8) return DecodeError::Invalid;
      h.encoding = Encoding::Rle8;
      return std::size_t{0};
    case kBiRle4:
      if (h.bitsPerPixel != 4) return DecodeError::Invalid;
      h.encoding = Encoding::Rle4;
      return std::size_t{0};
    case kBiBitFields:
    case kBiAlphaBitFields: {
      if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32) return DecodeError::Invalid;
      h.encoding = Encoding::BitFields;
      // Inside the header as far as it reaches and right after it for the rest; all of
      // them must be there.
      const std::size_t wanted = compression == kBiAlphaBitFields ? 4 : 3;
      const std::size_t inHeader = (h.headerSize - info::kRedMask) / info::kMaskSize;
      if (!in.Has(info::kRedMask, wanted * info::kMaskSize)) return DecodeError::Invalid;
      h.masks = {in.U32(info::kRedMask), in.U32(info::kGreenMask), in.U32(info::kBlueMask), 0};
      if (wanted == 4 || inHeader >= 4) h.masks[3] = in.U32(info::kAlphaMask);
      return wanted > inHeader ? (wanted - inHeader) * info::kMaskSize : 0;
    }
    default:  // JPEG, PNG and anything newer
      return DecodeError::Invalid;
  }
}

// Sides, row order and stride, within the bitmap limits.
bool SetSize(DibHeader& h, std::int64_t width, std::int64_t height, const DibOptions& options) {
  if (options.heightIncludesMask) height /= 2;
  h.topDown = height < 0;
  height = std::llabs(height);
  if (width < 1 || height < 1 || width > limits::kMaxSide || height > limits::kMaxSide ||
      width * height > limits::kMaxPixels)
    return false;
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  h.rowBytes = (static_cast<std::uint64_t>(width) * h.bitsPerPixel + 31) / 32 * 4;
  // No BMP can hold more than its 32-bit size fields describe.
  return (h.encoding != Encoding::Rgb && h.encoding != Encoding::BitFields) ||
         h.RasterBytes() <= 0xFFFFFFFFu;
}

}  // namespace

HeaderResult ParseDibHeader(std::span<const std::uint8_t> dib, const DibOptions& options) {
  const ByteReader in(dib);
  DibHeader h;
  h.headerSize = in.U32(info::kHeaderSize);
  if (in.Short()) return DecodeError::Invalid;
  const bool core = h.headerSize == core::kSize;
  if (!core && !IsWindowsHeader(h.headerSize) && !IsOs2Header(h.headerSize))
    return DecodeError::Invalid;
  if (!in.Has(0, h.headerSize)) return DecodeError::Invalid;
  // The header alone: fields past a cut OS/2 header read as zero.
  const ByteReader header = in.Part(0, h.headerSize);

  const Fields f = ReadFields(header, core);
  if (f.planes != 1 || !IsStoredDepth(f.bitsPerPixel)) return DecodeError::Invalid;
  h.bitsPerPixel = f.bitsPerPixel;
  VCL_TRY(maskBytesAfterHeader, ReadEncoding(h, f.compression, in, header, options));
  if (!SetSize(h, f.width, f.height, options)) return DecodeError::Invalid;

  h.tableOffset = h.headerSize + *maskBytesAfterHeader;
  h.tableEntrySize = core ? core::kTableEntrySize : 4;
  if (f.coloursUsed != 0) {
    h.tableEntries = f.coloursUsed;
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
