#include "vcl/graphics/metafile/format/WmfRecords.h"

#include <algorithm>

#include "vcl/graphics/metafile/Records.h"

namespace vcl::meta::wmf {

namespace {

using namespace fields;

constexpr std::size_t kP = kWmfParams;

RectF ReversedRect(const ByteReader& r, std::size_t at) {
  return {static_cast<double>(r.S16(at + 6)), static_cast<double>(r.S16(at + 4)),
          static_cast<double>(r.S16(at + 2)), static_cast<double>(r.S16(at))};
}

PointF ReversedPoint(const ByteReader& r, std::size_t at) {
  return {static_cast<double>(r.S16(at + 2)), static_cast<double>(r.S16(at))};
}

RectF Box(double x, double y, double w, double h) {
  return RectF{x, y, x + w, y + h};
}

// Whether a blit record holds only its fixed fields: the high byte of a function number
// counts its parameter words, and three words of header come before them.
bool WithoutBitmap(const ByteReader& r, std::uint16_t function) {
  return r.Size() / 2 == (function >> 8) + 3u;
}

// The colours a 4-bit device bitmap's values stand for: the system's first sixteen.
constexpr std::uint32_t kVgaColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::optional<WmfPoint> WmfPoint::Read(const ByteReader& r) {
  return WmfPoint{ReversedPoint(r, kP)};
}

std::optional<WmfValue> WmfValue::Read(const ByteReader& r) {
  return WmfValue{r.U16(kP)};
}

std::optional<WmfColor> WmfColor::Read(const ByteReader& r) {
  return WmfColor{r.U32(kP)};
}

std::optional<WmfScaleWindowExt> WmfScaleWindowExt::Read(const ByteReader& r) {
  // yDenom, yNum, xDenom, xNum.
  WmfScaleWindowExt s;
  s.yDenom = r.S16(kP);
  s.yNum = r.S16(kP + 2);
  s.xDenom = r.S16(kP + 4);
  s.xNum = r.S16(kP + 6);
  return s;
}

std::optional<WmfCreatePenIndirect> WmfCreatePenIndirect::Read(const ByteReader& r) {
  // Style, width as a point (its y unused), colour.
  return WmfCreatePenIndirect{r.U16(kP), r.S16(kP + 2), r.U32(kP + 6)};
}

std::optional<WmfCreateBrushIndirect> WmfCreateBrushIndirect::Read(const ByteReader& r) {
  return WmfCreateBrushIndirect{r.U16(kP), r.U32(kP + 2), r.U16(kP + 6)};
}

std::optional<WmfCreateFontIndirect> WmfCreateFontIndirect::Read(const ByteReader& r) {
  return WmfCreateFontIndirect{ReadLogFont(r, kP, false)};
}

double WmfCreateRegion::Band::X(std::size_t i) const {
  return xs.S16(i * 2);
}

std::optional<WmfCreateRegion::Band> WmfCreateRegion::BandAt(std::size_t at) const {
  const ByteReader& r = bytes_;
  const std::size_t xs = r.U16(at);
  // Pairs only, each band closed by its count: anything else is no region.
  if (xs % 2 != 0 || !r.HasArray(at, xs + 4, 2) || r.U16(at + 6 + xs * 2) != xs)
    return std::nullopt;
  Band band;
  band.top = r.S16(at + 2);
  band.bottom = r.S16(at + 4);
  band.xCount = xs;
  band.xs = ByteReader(r.Sub(at + 6, xs * 2));
  band.next = at + 8 + xs * 2;
  return band;
}

std::optional<WmfCreateRegion> WmfCreateRegion::Read(const ByteReader& r) {
  // Chain link, object type, object count, size, band count, widest band, bounds; then
  // the bands.
  constexpr std::size_t kBands = kP + 22;
  if (!r.Has(kBands, 0)) return std::nullopt;
  WmfCreateRegion region;
  region.bandCount = r.U16(kP + 10);
  region.firstBand = kBands;
  region.bytes_ = r;
  return region;
}

Bitmap16 Bitmap16::Read(const ByteReader& r, std::size_t at, std::size_t rows) {
  Bitmap16 b;
  b.width = r.S16(at + 2);
  b.height = r.S16(at + 4);
  b.stride = r.U16(at + 6);
  b.planes = r.U8(at + 8);
  b.bits = r.U8(at + 9);
  b.whole = b.height > 0 && r.HasArray(rows, static_cast<std::uint64_t>(b.height), b.stride);
  if (b.whole) b.rows = ByteReader(r.Sub(rows, static_cast<std::size_t>(b.height) * b.stride));
  return b;
}

std::optional<std::vector<std::uint8_t>> Bitmap16::ToDib(Pixel fore, Pixel back) const {
  if (width <= 0 || height <= 0 || planes != 1 ||
      !(bits == 1 || bits == 4 || bits == 16 || bits == 24 || bits == 32) ||
      stride < (static_cast<std::size_t>(width) * bits + 7) / 8 || !whole)
    return std::nullopt;
  std::vector<std::uint8_t> dib;
  const std::size_t dibStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t colours = bits == 1 ? 2 : bits == 4 ? 16 : 0;
  dib.reserve(40 + colours * 4 + dibStride * static_cast<std::size_t>(height));
  PutU32(dib, 40);
  PutU32(dib, static_cast<std::uint32_t>(width));
  PutU32(dib, static_cast<std::uint32_t>(-height));  // rows top first, as the device's
  PutU32(dib, 1 | (bits << 16));
  for (int i = 0; i < 6; ++i) PutU32(dib, 0);
  if (bits == 1) {
    PutU32(dib, fore & 0xFFFFFFu);
    PutU32(dib, back & 0xFFFFFFu);
  }
  if (bits == 4)
    for (std::uint32_t c : kVgaColours) PutU32(dib, c);  // 0xRRGGBB: an entry's B, G, R, 0
  for (int y = 0; y < height; ++y) {
    const auto row = rows.Sub(static_cast<std::size_t>(y) * stride, stride);
    const std::size_t used = std::min(stride, dibStride);
    dib.insert(dib.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(used));
    dib.resize(dib.size() + (dibStride - used), 0);
  }
  return dib;
}

std::optional<WmfDibCreatePatternBrush> WmfDibCreatePatternBrush::Read(const ByteReader& r) {
  return WmfDibCreatePatternBrush{r.U16(kP), r.U16(kP + 2), Rest(r, kP + 4)};
}

std::optional<WmfCreatePatternBrush> WmfCreatePatternBrush::Read(const ByteReader& r) {
  return WmfCreatePatternBrush{Bitmap16::Read(r, kP, kP + 32)};
}

std::optional<WmfRect> WmfRect::Read(const ByteReader& r) {
  return WmfRect{ReversedRect(r, kP)};
}

std::optional<WmfRoundRect> WmfRoundRect::Read(const ByteReader& r) {
  // Corner height, corner width, then the box.
  return WmfRoundRect{ReversedRect(r, kP + 4), r.S16(kP + 2), r.S16(kP)};
}

std::optional<WmfArc> WmfArc::Read(const ByteReader& r) {
  return WmfArc{ReversedRect(r, kP + 8), ReversedPoint(r, kP + 4), ReversedPoint(r, kP)};
}

std::optional<WmfPoly> WmfPoly::Read(const ByteReader& r) {
  const auto points = Points16(r, kP + 2, r.U16(kP));
  if (!points) return std::nullopt;
  return WmfPoly{*points};
}

std::optional<WmfPolyPolygon> WmfPolyPolygon::Read(const ByteReader& r) {
  const std::size_t n = r.U16(kP);
  const auto counts = Counts16(r, kP + 2, n);
  if (!counts) return std::nullopt;
  std::size_t total = 0;
  for (std::size_t i = 0; i < n; ++i) total += (*counts)[i];
  const auto points = Points16(r, kP + 2 + n * 2, total);
  if (!points) return std::nullopt;
  return WmfPolyPolygon{*counts, *points};
}

std::optional<WmfSetPixel> WmfSetPixel::Read(const ByteReader& r) {
  return WmfSetPixel{ReversedPoint(r, kP + 4), r.U32(kP)};
}

std::optional<WmfTextOut> WmfTextOut::Read(const ByteReader& r) {
  const std::size_t count = r.U16(kP);
  const std::size_t padded = (count + 1) & ~std::size_t{1};
  if (!r.Has(kP + 2, padded + 4)) return std::nullopt;
  return WmfTextOut{r.Sub(kP + 2, count), ReversedPoint(r, kP + 2 + padded)};
}

std::optional<WmfExtTextOut> WmfExtTextOut::Read(const ByteReader& r) {
  WmfExtTextOut t;
  t.reference = ReversedPoint(r, kP);
  const std::size_t count = r.U16(kP + 4);
  t.options = r.U16(kP + 6);
  std::size_t pos = kP + 8;
  if (t.options & (eto::kOpaque | eto::kClipped)) {
    t.rect = RectF{static_cast<double>(r.S16(pos)), static_cast<double>(r.S16(pos + 2)),
                   static_cast<double>(r.S16(pos + 4)), static_cast<double>(r.S16(pos + 6))};
    pos += 8;
  }
  if (!r.Has(pos, count)) return std::nullopt;
  t.string = r.Sub(pos, count);
  const std::size_t dxAt = pos + ((count + 1) & ~std::size_t{1});
  if (r.HasArray(dxAt, count, 2)) t.dx = r.Sub(dxAt, count * 2);
  return t;
}

std::optional<WmfPatBlt> WmfPatBlt::Read(const ByteReader& r) {
  return WmfPatBlt{r.U32(kP), Box(r.S16(kP + 10), r.S16(kP + 8), r.S16(kP + 6), r.S16(kP + 4))};
}

std::optional<WmfDibBlt> WmfDibBlt::Read(const ByteReader& r, std::uint16_t function) {
  // DIBBITBLT: rop, ySrc, xSrc, [reserved], h, w, yDst, xDst, [DIB].
  // DIBSTRETCHBLT: rop, hSrc, wSrc, ySrc, xSrc, [reserved], hDst, wDst, yDst, xDst, [DIB].
  const bool none = WithoutBitmap(r, function);
  WmfDibBlt b;
  b.rop = r.U32(kP);
  if (function == wmf::kDibBitBlt) {
    const std::size_t at = kP + 8 + (none ? 2 : 0);
    const double h = r.S16(at), w = r.S16(at + 2);
    b.destination = Box(r.S16(at + 6), r.S16(at + 4), w, h);
    b.source = Box(r.S16(kP + 6), r.S16(kP + 4), w, h);
    if (!none) b.dib = Dib{Rest(r, at + 8), {}};
  } else {
    const std::size_t at = kP + 12 + (none ? 2 : 0);
    b.destination = Box(r.S16(at + 6), r.S16(at + 4), r.S16(at + 2), r.S16(at));
    b.source = Box(r.S16(kP + 10), r.S16(kP + 8), r.S16(kP + 6), r.S16(kP + 4));
    if (!none) b.dib = Dib{Rest(r, at + 8), {}};
  }
  return b;
}

std::optional<WmfBitmapBlt> WmfBitmapBlt::Read(const ByteReader& r, std::uint16_t function) {
  // rop, [hSrc, wSrc,] ySrc, xSrc, [reserved], h, w, yDst, xDst, [bitmap header, rows].
  const bool stretch = function == wmf::kStretchBlt;
  const bool none = WithoutBitmap(r, function);
  WmfBitmapBlt b;
  b.rop = r.U32(kP);
  const std::size_t source = kP + 4 + (stretch ? 4 : 0);
  const std::size_t at = source + 4 + (none ? 2 : 0);
  const double h = r.S16(at), w = r.S16(at + 2);
  b.destination = Box(r.S16(at + 6), r.S16(at + 4), w, h);
  b.source = Box(r.S16(source + 2), r.S16(source), stretch ? r.S16(kP + 6) : w,
                 stretch ? r.S16(kP + 4) : h);
  if (!none) b.bitmap = Bitmap16::Read(r, at + 8, at + 18);
  return b;
}

std::optional<WmfStretchDib> WmfStretchDib::Read(const ByteReader& r) {
  WmfStretchDib s;
  s.rop = r.U32(kP);
  s.usage = r.U16(kP + 4);
  s.source = Box(r.S16(kP + 12), r.S16(kP + 10), r.S16(kP + 8), r.S16(kP + 6));
  s.destination = Box(r.S16(kP + 20), r.S16(kP + 18), r.S16(kP + 16), r.S16(kP + 14));
  s.dib = Dib{Rest(r, kP + 22), {}};
  return s;
}

std::optional<WmfSetDibToDev> WmfSetDibToDev::Read(const ByteReader& r) {
  WmfSetDibToDev s;
  s.usage = r.U16(kP);
  s.scans = r.U16(kP + 2);
  s.startScan = r.U16(kP + 4);
  const double w = r.S16(kP + 12), h = r.S16(kP + 10);
  s.source = Box(r.S16(kP + 8), r.S16(kP + 6), w, h);
  s.destination = Box(r.S16(kP + 16), r.S16(kP + 14), w, h);
  s.dib = Dib{Rest(r, kP + 18), {}};
  return s;
}

std::optional<WmfFloodFill> WmfFloodFill::Read(const ByteReader& r, std::uint16_t function) {
  if (function == wmf::kFloodFill) return WmfFloodFill{ReversedPoint(r, kP + 4), r.U32(kP), 0};
  return WmfFloodFill{ReversedPoint(r, kP + 6), r.U32(kP + 2), r.U16(kP)};
}

std::optional<WmfRegionCall> WmfRegionCall::Read(const ByteReader& r, std::uint16_t function) {
  const std::size_t handles = function == wmf::kFillRegion    ? 2
                              : function == wmf::kFrameRegion ? 4
                                                              : 1;
  if (!r.Has(kP, handles * 2)) return std::nullopt;
  WmfRegionCall c;
  c.region = r.U16(kP + (handles - 1) * 2);
  if (function == wmf::kFillRegion) c.brush = r.U16(kP);
  if (function == wmf::kFrameRegion) {
    c.brush = r.U16(kP + 4);
    c.width = r.S16(kP + 2);
    c.height = r.S16(kP);
  }
  return c;
}

}  // namespace vcl::meta::wmf
