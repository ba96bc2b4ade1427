#include "vcl/graphics/codecs/Bmp.h"

#include <algorithm>
#include <array>

#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/codecs/BmpRle.h"
#include "vcl/graphics/codecs/BmpRows.h"

namespace vcl::codec {

namespace {

using bmp::DibHeader;
using bmp::Encoding;

constexpr std::size_t kFileHeaderSize = 14;

DecodeResult DecodePixels(const DibHeader& header, std::span<const std::uint8_t> dib,
                          std::span<const std::uint8_t> bits) {
  DecodedImage image;
  image.bitsPerPixel = header.bitsPerPixel;
  image.palette = bmp::ReadPalette(dib, header);
  // Indices past the colour table's end read as black.
  std::array<Pixel, 256> lut;
  lut.fill(clBlack);
  std::copy(image.palette.begin(), image.palette.end(), lut.begin());

  if (header.encoding == Encoding::Rle8 || header.encoding == Encoding::Rle4) {
    const auto budget =
        std::max(limits::kRleFloorPixels,
                 limits::kRlePixelsPerByte * static_cast<std::int64_t>(bits.size()));
    if (header.PixelCount() > budget) return DecodeError::Invalid;
    image.pixels = Surface(header.width, header.height, lut[0]);
    bmp::DecodeRle(header, lut.data(), bits, image.pixels);
    return image;
  }
  if (header.rowBytes * static_cast<std::uint64_t>(header.height) > bits.size())
    return DecodeError::ReadError;
  // Every row is written below, so the raster skips its fill (a sizeable share of the time).
  image.pixels = Surface(header.width, header.height, Surface::Uninitialized{});
  image.hasAlpha = bmp::DecodeRows(header, lut.data(), bits.data(), image.pixels);
  return image;
}

}  // namespace

DecodeResult DecodeBmpFile(std::span<const std::uint8_t> file) {
  if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M')
    return DecodeError::Invalid;
  const auto dib = file.subspan(kFileHeaderSize);
  auto parsed = bmp::ParseDibHeader(dib, {});
  if (auto* error = std::get_if<DecodeError>(&parsed)) return *error;
  auto& header = std::get<DibHeader>(parsed);

  // The data offset, counted from the information header like everything else here.
  const std::uint64_t offset = std::uint64_t{bmp::Le32(file.data() + 10)} - kFileHeaderSize;
  const bool offsetInFile = offset < dib.size();
  // OS/2 1.x files often carry fewer colours than their depth allows; only the offset tells.
  if (header.headerSize == 12 && offsetInFile && offset >= header.tableOffset &&
      offset < header.TableEnd()) {
    header.tableEntries = (offset - header.tableOffset) / header.tableEntrySize;
  }
  const std::uint64_t tableEnd = header.TableEnd();
  if (tableEnd > dib.size()) return DecodeError::ReadError;
  const std::uint64_t start = offsetInFile && offset >= tableEnd ? offset : tableEnd;
  return DecodePixels(header, dib, dib.subspan(start));
}

DecodeResult DecodeDib(std::span<const std::uint8_t> packed, const DibOptions& options) {
  auto parsed = bmp::ParseDibHeader(packed, options);
  if (auto* error = std::get_if<DecodeError>(&parsed)) return *error;
  const auto& header = std::get<DibHeader>(parsed);
  if (header.TableEnd() > packed.size()) return DecodeError::ReadError;
  return DecodePixels(header, packed, packed.subspan(header.TableEnd()));
}

DecodeResult DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                       const DibOptions& options) {
  auto parsed = bmp::ParseDibHeader(info, options);
  if (auto* error = std::get_if<DecodeError>(&parsed)) return *error;
  const auto& header = std::get<DibHeader>(parsed);
  if (header.TableEnd() > info.size()) return DecodeError::ReadError;
  return DecodePixels(header, info, bits);
}

}  // namespace vcl::codec
