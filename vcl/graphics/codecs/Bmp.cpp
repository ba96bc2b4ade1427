#include "vcl/graphics/codecs/Bmp.h"

#include <algorithm>
#include <array>

#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/codecs/BmpLayout.h"
#include "vcl/graphics/codecs/BmpRle.h"
#include "vcl/graphics/codecs/BmpRows.h"
#include "vcl/graphics/codecs/ByteReader.h"

namespace vcl::codec {

namespace bmp {

DecodeResult DecodePixels(const DibHeader& header, std::span<const std::uint8_t> dib,
                          std::span<const std::uint8_t> bits, const std::stop_token& stop) {
  if (stop.stop_requested()) return DecodeError::Invalid;
  DecodedImage image;
  image.bitsPerPixel = header.bitsPerPixel;
  image.palette = ReadPalette(dib, header);
  // Indices past the colour table's end read as black.
  std::array<Pixel, 256> lut;
  lut.fill(clBlack);
  std::copy(image.palette.begin(), image.palette.end(), lut.begin());

  if (header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4) {
    const auto budget =
        std::max(limits::kRleFloorPixels,
                 limits::kRlePixelsPerByte * static_cast<std::int64_t>(bits.size()));
    if (header.PixelCount() > budget) return DecodeError::Invalid;
    // The player writes every pixel once, the ones it skips as entry 0 (or clear).
    image.pixels = Surface(header.width, header.height, Surface::Uninitialized{});
    image.hasGaps = DecodeRle(header, lut.data(), bits, image.pixels, stop);
    if (stop.stop_requested()) return DecodeError::Invalid;
    return image;
  }
  if (header.RasterBytes() > bits.size()) return DecodeError::ReadError;
  // Every row is written below, so the raster skips its fill (a sizeable share of the time).
  image.pixels = Surface(header.width, header.height, Surface::Uninitialized{});
  image.hasAlpha =
      DecodeRows(header, lut.data(), bits.data(), image.pixels, RowDecoders::Fastest, stop);
  if (stop.stop_requested()) return DecodeError::Invalid;
  return image;
}

}  // namespace bmp

namespace {

namespace file_header = bmp::file_header;

}  // namespace

DecodeResult DecodeBmpFile(std::span<const std::uint8_t> file, const std::stop_token& stop) {
  const ByteReader in(file);
  static constexpr std::uint8_t kMagic[2] = {'B', 'M'};
  const std::uint32_t dataOffset = in.U32(file_header::kDataOffset);
  if (!in.Matches(file_header::kMagic, kMagic) || in.Short()) return DecodeError::Invalid;
  const auto dib = in.From(file_header::kSize);
  VCL_TRY(header, bmp::ParseDibHeader(dib, {}));

  // The data offset, counted from the information header like everything else here.
  const bool offsetInFile =
      dataOffset >= file_header::kSize && dataOffset - file_header::kSize < dib.size();
  const std::uint64_t offset = offsetInFile ? dataOffset - file_header::kSize : 0;
  // OS/2 1.x files often carry fewer colours than their depth allows; only the offset tells.
  if (header->headerSize == bmp::core_header::kSize && offsetInFile &&
      offset >= header->tableOffset && offset < header->TableEnd()) {
    header->tableEntries =
        static_cast<std::size_t>((offset - header->tableOffset) / header->tableEntrySize);
  }
  header->FitOptionalTable(offsetInFile && offset >= header->tableOffset ? offset : dib.size());
  const std::uint64_t tableEnd = header->TableEnd();
  if (tableEnd > dib.size()) return DecodeError::ReadError;
  const std::uint64_t start = offsetInFile && offset >= tableEnd ? offset : tableEnd;
  return bmp::DecodePixels(*header, dib, dib.subspan(static_cast<std::size_t>(start)), stop);
}

DecodeResult DecodeDib(std::span<const std::uint8_t> packed, const DibOptions& options) {
  VCL_TRY(header, bmp::ParseDibHeader(packed, options));
  header->FitOptionalTable(packed.size());
  if (header->TableEnd() > packed.size()) return DecodeError::ReadError;
  return bmp::DecodePixels(*header, packed,
                           packed.subspan(static_cast<std::size_t>(header->TableEnd())));
}

DecodeResult DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                       const DibOptions& options) {
  VCL_TRY(header, bmp::ParseDibHeader(info, options));
  header->FitOptionalTable(info.size());
  if (header->TableEnd() > info.size()) return DecodeError::ReadError;
  header->rleGapsClear = options.rleGapsClear;
  return bmp::DecodePixels(*header, info, bits);
}

}  // namespace vcl::codec
