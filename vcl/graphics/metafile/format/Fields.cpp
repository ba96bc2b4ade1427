#include "vcl/graphics/metafile/format/Fields.h"

#include <algorithm>

#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/codecs/BmpLayout.h"

namespace vcl::meta {

namespace {
// The height of an uncompressed DIB with a header of at least 40 bytes (negative when
// top-down), the only kind cut to its scans.
std::optional<std::int64_t> CuttableHeight(std::span<const std::uint8_t> info) {
  namespace ih = codec::bmp::info_header;
  const ByteReader h(info);
  const std::uint32_t compression = h.U32(ih::kCompression);
  if (h.U32(ih::kHeaderSize) < ih::kSize || h.Short() || h.S32(ih::kHeight) == 0 ||
      (compression != codec::bmp::kBiRgb && compression != codec::bmp::kBiBitFields))
    return std::nullopt;
  return h.S32(ih::kHeight);
}
}  // namespace

DibScans CutToScans(std::span<const std::uint8_t> info, std::uint32_t startScan,
                    std::uint32_t scans, RectF source) {
  const auto height = CuttableHeight(info);
  if (!height) return {};
  const bool topDown = *height < 0;
  const auto dibRows = static_cast<std::uint64_t>(topDown ? -*height : *height);
  if (!topDown && startScan == 0 && scans >= dibRows) return {};
  if (scans == 0 || startScan >= dibRows) return {DibScans::Kind::None, {}, {}};
  // A bottom-up DIB's scans end at its top row; a top-down one has as many as the record
  // says, read from its first row on (that row the highest scan).
  const auto rows = static_cast<std::int32_t>(std::min<std::uint64_t>(
      topDown ? scans : std::min<std::uint64_t>(scans, dibRows - startScan), 0x7FFFFFFF));
  DibScans part{DibScans::Kind::Part, {info.begin(), info.end()}, source};
  const auto cutHeight = static_cast<std::uint32_t>(topDown ? -rows : rows);
  for (int i = 0; i < 4; ++i)
    part.info[codec::bmp::info_header::kHeight + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(cutHeight >> (8 * i));
  // The source counts from the bottom scan either way; a top-down DIB's rows from its top.
  part.source.top -= startScan;
  part.source.bottom -= startScan;
  if (topDown) {
    const double h = source.bottom - source.top;
    part.source.top = rows - part.source.bottom;
    part.source.bottom = part.source.top + h;
  }
  return part;
}

Dib Unpacked(std::span<const std::uint8_t> packed) {
  auto header = codec::bmp::ParseDibHeader(packed, {});
  if (!header) return {packed, {}};
  header->FitOptionalTable(packed.size());
  if (header->TableEnd() > packed.size()) return {packed, {}};
  const auto end = static_cast<std::size_t>(header->TableEnd());
  return {packed.first(end), packed.subspan(end)};
}

}  // namespace vcl::meta

namespace vcl::meta::fields {

namespace {
// RGNDATAHEADER: size, type, rectangle count, buffer size, bounds.
constexpr std::size_t kRegionCount = 8;
constexpr std::size_t kRegionHeader = 32;
constexpr std::size_t kRectSize = 16;
}  // namespace

PointF Point32(const ByteReader& r, std::size_t at) {
  return {static_cast<double>(r.S32(at)), static_cast<double>(r.S32(at + 4))};
}

RectF Rect32(const ByteReader& r, std::size_t at) {
  return {static_cast<double>(r.S32(at)), static_cast<double>(r.S32(at + 4)),
          static_cast<double>(r.S32(at + 8)), static_cast<double>(r.S32(at + 12))};
}

Affine Xform(const ByteReader& r, std::size_t at) {
  return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}

std::optional<PointView> Points16(const ByteReader& r, std::size_t at, std::size_t count) {
  if (!r.HasArray(at, count, 4)) return std::nullopt;
  return PointView(r.Sub(at, count * 4), false);
}

std::optional<PointView> Points32(const ByteReader& r, std::size_t at, std::size_t count) {
  if (!r.HasArray(at, count, 8)) return std::nullopt;
  return PointView(r.Sub(at, count * 8), true);
}

std::optional<CountView> Counts16(const ByteReader& r, std::size_t at, std::size_t count) {
  if (!r.HasArray(at, count, 2)) return std::nullopt;
  return CountView(r.Sub(at, count * 2), false);
}

std::optional<CountView> Counts32(const ByteReader& r, std::size_t at, std::size_t count) {
  if (!r.HasArray(at, count, 4)) return std::nullopt;
  return CountView(r.Sub(at, count * 4), true);
}

std::optional<RectView> RegionRects(const ByteReader& r, std::size_t at) {
  const std::size_t count = r.U32(at + kRegionCount);
  if (!r.HasArray(at + kRegionHeader, count, kRectSize)) return std::nullopt;
  return RectView(r.Sub(at + kRegionHeader, count * kRectSize));
}

LogFont ReadLogFont(const ByteReader& r, std::size_t at, bool wide) {
  // Five integers (height, width, escapement, orientation, weight), then bytes: italic,
  // underline, strike-out, charset and four more, then the face name.
  const std::size_t intSize = wide ? 4 : 2;
  auto integer = [&](std::size_t i) { return wide ? r.S32(at + i * 4) : r.S16(at + i * 2); };
  const std::size_t flags = at + 5 * intSize;
  LogFont font;
  font.height = integer(0);
  font.width = integer(1);
  font.escapement = integer(2);
  font.weight = integer(4);
  font.italic = r.U8(flags) != 0;
  font.underline = r.U8(flags + 1) != 0;
  font.strikeOut = r.U8(flags + 2) != 0;
  font.charset = r.U8(flags + 3);
  font.quality = r.U8(flags + 6);
  font.pitchAndFamily = r.U8(flags + 7);
  font.family = FaceName(r, flags + 8, wide);
  font.fromRecord = true;
  return font;
}

std::span<const std::uint8_t> Rest(const ByteReader& r, std::size_t at) {
  return r.Sub(at, r.Size() - std::min(r.Size(), at));
}

}  // namespace vcl::meta::fields
