#include "vcl/graphics/metafile/format/EmfRecords.h"

#include <algorithm>
#include <cmath>

#include "vcl/graphics/codecs/BmpLayout.h"
#include "vcl/graphics/metafile/Records.h"

namespace vcl::meta::emf {

namespace {

using namespace fields;

constexpr std::size_t kP = kEmfParams;

// A DIB as the records place it: offset and size of its header, then of its bits, each a
// span of the record only when wholly inside it.
std::span<const std::uint8_t> At(const ByteReader& r, std::uint32_t offset, std::uint32_t size) {
  return size == 0 ? std::span<const std::uint8_t>{} : r.Sub(offset, size);
}
Dib DibAt(const ByteReader& r, std::size_t at) {
  return {At(r, r.U32(at), r.U32(at + 4)), At(r, r.U32(at + 8), r.U32(at + 12))};
}

// A corner and a size as left, top, right, bottom.
RectF Box(double x, double y, double w, double h) {
  return RectF{x, y, x + w, y + h};
}
RectF BoxAt(const ByteReader& r, std::size_t at) {
  return Box(r.S32(at), r.S32(at + 4), r.S32(at + 8), r.S32(at + 12));
}

// xSrc, ySrc, xformSrc, crBkColorSrc, iUsageSrc, then the DIB's offsets and sizes.
BlitSource SourceAt(const ByteReader& r, std::size_t at) {
  return {Point32(r, at), Xform(r, at + 8), r.U32(at + 32), r.U32(at + 36), DibAt(r, at + 40)};
}
// xMask, yMask, iUsageMask, then the DIB's offsets and sizes.
BlitMask MaskAt(const ByteReader& r, std::size_t at) {
  return {Point32(r, at), r.U32(at + 8), DibAt(r, at + 12)};
}

}  // namespace

RectF BlitSource::InPixels(const RectF& logical) const {
  const Affine& x = xform;
  if (!x.Invertible() || !std::isfinite(x.m11 + x.m12 + x.m21 + x.m22 + x.dx + x.dy))
    return logical;
  const PointF a = x.Map({logical.left, logical.top});
  const PointF b = x.Map({logical.right, logical.bottom});
  return {a.x, a.y, b.x, b.y};
}

std::optional<EmrPoint> EmrPoint::Read(const ByteReader& r) {
  return EmrPoint{Point32(r, kP)};
}

std::optional<EmrValue> EmrValue::Read(const ByteReader& r) {
  return EmrValue{r.U32(kP)};
}

std::optional<EmrScaleExt> EmrScaleExt::Read(const ByteReader& r) {
  return EmrScaleExt{r.S32(kP), r.S32(kP + 4), r.S32(kP + 8), r.S32(kP + 12)};
}

std::optional<EmrWorldTransform> EmrWorldTransform::Read(const ByteReader& r, bool modify) {
  return EmrWorldTransform{Xform(r, kP), modify ? r.U32(kP + 24) : mwt::kSet};
}

std::optional<EmrCreatePen> EmrCreatePen::Read(const ByteReader& r) {
  // ihPen, then LOGPEN: style, width as a point (its y unused), colour.
  return EmrCreatePen{r.U32(kP), r.U32(kP + 4), r.S32(kP + 8), r.U32(kP + 16)};
}

std::optional<EmrExtCreatePen> EmrExtCreatePen::Read(const ByteReader& r) {
  // ihPen, offBmi, cbBmi, offBits, cbBits, then LOGPEN32: style, width, brush style,
  // colour, hatch.
  EmrExtCreatePen p;
  p.index = r.U32(kP);
  p.pattern = DibAt(r, kP + 4);
  p.style = r.U32(kP + 20);
  p.width = r.U32(kP + 24);
  p.brushStyle = r.U32(kP + 28);
  p.color = r.U32(kP + 32);
  p.hatch = r.U32(kP + 36);
  return p;
}

std::optional<EmrCreateBrushIndirect> EmrCreateBrushIndirect::Read(const ByteReader& r) {
  return EmrCreateBrushIndirect{r.U32(kP), r.U32(kP + 4), r.U32(kP + 8), r.U32(kP + 12)};
}

std::optional<EmrCreateDibBrush> EmrCreateDibBrush::Read(const ByteReader& r) {
  return EmrCreateDibBrush{r.U32(kP), r.U32(kP + 4), DibAt(r, kP + 8)};
}

std::optional<EmrExtCreateFontIndirectW> EmrExtCreateFontIndirectW::Read(const ByteReader& r) {
  return EmrExtCreateFontIndirectW{r.U32(kP), ReadLogFont(r, kP + 4, true)};
}

std::optional<EmrCreatePalette> EmrCreatePalette::Read(const ByteReader& r) {
  return EmrCreatePalette{r.U32(kP)};
}

std::optional<EmrPoly> EmrPoly::Read(const ByteReader& r, bool small) {
  // Bounds, point count, points.
  const std::size_t count = r.U32(kP + 16);
  const auto points = small ? Points16(r, kP + 20, count) : Points32(r, kP + 20, count);
  if (!points) return std::nullopt;
  return EmrPoly{Rect32(r, kP), *points};
}

std::optional<EmrPolyPoly> EmrPolyPoly::Read(const ByteReader& r, bool small) {
  // Bounds, polygon count, total points, counts, points.
  const std::size_t n = r.U32(kP + 16);
  const std::size_t total = r.U32(kP + 20);
  const auto counts = Counts32(r, kP + 24, n);
  if (!counts) return std::nullopt;
  const std::size_t at = kP + 24 + n * 4;
  const auto points = small ? Points16(r, at, total) : Points32(r, at, total);
  if (!points) return std::nullopt;
  return EmrPolyPoly{Rect32(r, kP), *counts, *points};
}

std::optional<EmrPolyDraw> EmrPolyDraw::Read(const ByteReader& r, bool small) {
  // Bounds, point count, points, one type byte per point.
  const std::size_t count = r.U32(kP + 16);
  const std::size_t pointSize = small ? 4 : 8;
  const std::size_t at = kP + 20;
  if (!r.HasArray(at, count, pointSize + 1)) return std::nullopt;
  const auto points = small ? Points16(r, at, count) : Points32(r, at, count);
  if (!points) return std::nullopt;
  return EmrPolyDraw{Rect32(r, kP), *points, r.Sub(at + count * pointSize, count)};
}

std::optional<EmrRect> EmrRect::Read(const ByteReader& r) {
  return EmrRect{Rect32(r, kP)};
}

std::optional<EmrRoundRect> EmrRoundRect::Read(const ByteReader& r) {
  return EmrRoundRect{Rect32(r, kP), r.S32(kP + 16), r.S32(kP + 20)};
}

std::optional<EmrArc> EmrArc::Read(const ByteReader& r) {
  return EmrArc{Rect32(r, kP), Point32(r, kP + 16), Point32(r, kP + 24)};
}

std::optional<EmrAngleArc> EmrAngleArc::Read(const ByteReader& r) {
  return EmrAngleArc{Point32(r, kP), r.U32(kP + 8), r.F32(kP + 12), r.F32(kP + 16)};
}

std::optional<EmrSetPixelV> EmrSetPixelV::Read(const ByteReader& r) {
  return EmrSetPixelV{Point32(r, kP), r.U32(kP + 8)};
}

std::optional<EmrExtTextOut> EmrExtTextOut::Read(const ByteReader& r, bool wide) {
  // Bounds, graphics mode, x and y scale, then EMRTEXT: reference point, length, string
  // offset, options, rectangle, advances offset (0: none).
  EmrExtTextOut t;
  t.bounds = Rect32(r, kP);
  t.graphicsMode = r.U32(kP + 16);
  t.exScale = r.F32(kP + 20);
  t.eyScale = r.F32(kP + 24);
  t.reference = Point32(r, kP + 28);
  t.count = r.U32(kP + 36);
  const std::uint32_t offString = r.U32(kP + 40);
  t.options = r.U32(kP + 44);
  t.rect = Rect32(r, kP + 48);
  const std::uint32_t offDx = r.U32(kP + 64);
  if (!r.HasArray(offString, t.count, wide ? 2 : 1)) return std::nullopt;
  t.string = r.Sub(offString, std::size_t{t.count} * (wide ? 2 : 1));
  if (offDx != 0 && r.HasArray(offDx, t.count, 4)) t.dx = r.Sub(offDx, std::size_t{t.count} * 4);
  return t;
}

std::optional<EmrSmallTextOut> EmrSmallTextOut::Read(const ByteReader& r) {
  // Reference point, length, options, graphics mode, x and y scale, the rectangle unless
  // ETO_NO_RECT, then the string.
  EmrSmallTextOut t;
  t.reference = Point32(r, kP);
  t.count = r.U32(kP + 8);
  t.options = r.U32(kP + 12);
  t.graphicsMode = r.U32(kP + 16);
  t.exScale = r.F32(kP + 20);
  t.eyScale = r.F32(kP + 24);
  std::size_t at = kP + 28;
  if (!(t.options & eto::kNoRect)) {
    if (!r.Has(at, 16)) return std::nullopt;
    t.rect = Rect32(r, at);
    at += 16;
  }
  const std::size_t charSize = (t.options & eto::kSmallChars) ? 1 : 2;
  if (!r.HasArray(at, t.count, charSize)) return std::nullopt;
  t.string = r.Sub(at, std::size_t{t.count} * charSize);
  return t;
}

char16_t EmrSmallTextOut::Char(std::size_t i) const {
  if (options & eto::kSmallChars) return string[i];
  return static_cast<char16_t>(ByteReader(string).U16(i * 2));
}

std::optional<EmrExtSelectClipRgn> EmrExtSelectClipRgn::Read(const ByteReader& r) {
  // Region size, mode, then the region (none at all for RGN_COPY: no clip).
  EmrExtSelectClipRgn c;
  c.regionSize = r.U32(kP);
  c.mode = r.U32(kP + 4);
  if (c.regionSize >= 32) c.region = RegionRects(r, kP + 8);
  return c;
}

std::optional<EmrRegionFill> EmrRegionFill::Read(const ByteReader& r, std::uint32_t type) {
  // Bounds, region size, then [brush, [width, height]] and the region.
  EmrRegionFill f;
  f.bounds = Rect32(r, kP);
  std::size_t region = kP + 20;
  if (type == emr::kFillRgn || type == emr::kFrameRgn) {
    f.brush = r.U32(kP + 20);
    region += 4;
  }
  if (type == emr::kFrameRgn) {
    f.width = r.S32(kP + 24);
    f.height = r.S32(kP + 28);
    region += 8;
  }
  const auto rects = RegionRects(r, region);
  if (!rects) return std::nullopt;
  f.region = *rects;
  return f;
}

std::optional<EmrBlt> EmrBlt::Read(const ByteReader& r, bool stretch) {
  // Bounds, destination corner and size, raster operation, the source, then (stretching)
  // the source size.
  EmrBlt b;
  b.bounds = Rect32(r, kP);
  b.destination = BoxAt(r, kP + 16);
  b.rop = r.U32(kP + 32);
  b.source = SourceAt(r, kP + 36);
  const double cx = stretch ? r.S32(kP + 92) : b.destination.right - b.destination.left;
  const double cy = stretch ? r.S32(kP + 96) : b.destination.bottom - b.destination.top;
  b.sourceRect = Box(b.source.at.x, b.source.at.y, cx, cy);
  return b;
}

std::optional<EmrStretchDiBits> EmrStretchDiBits::Read(const ByteReader& r) {
  // Bounds, destination corner, source corner and size, the DIB, usage, raster operation,
  // destination size.
  EmrStretchDiBits s;
  s.bounds = Rect32(r, kP);
  s.source = BoxAt(r, kP + 24);
  s.destination = Box(r.S32(kP + 16), r.S32(kP + 20), r.S32(kP + 64), r.S32(kP + 68));
  s.dib = DibAt(r, kP + 40);
  s.usage = r.U32(kP + 56);
  s.rop = r.U32(kP + 60);
  return s;
}

std::optional<EmrSetDiBitsToDevice> EmrSetDiBitsToDevice::Read(const ByteReader& r) {
  // Bounds, destination corner, source corner and size, the DIB, usage, first scan, scans.
  EmrSetDiBitsToDevice s;
  s.bounds = Rect32(r, kP);
  const double w = r.S32(kP + 32), h = r.S32(kP + 36);
  s.source = Box(r.S32(kP + 24), r.S32(kP + 28), w, h);
  s.destination = Box(r.S32(kP + 16), r.S32(kP + 20), w, h);
  s.dib = DibAt(r, kP + 40);
  s.usage = r.U32(kP + 56);
  s.startScan = r.U32(kP + 60);
  s.scans = r.U32(kP + 64);
  return s;
}

std::optional<EmrMaskBlt> EmrMaskBlt::Read(const ByteReader& r) {
  // Bounds, destination corner and size, the codes, the source, then the mask.
  return EmrMaskBlt{Rect32(r, kP), BoxAt(r, kP + 16), r.U32(kP + 32), SourceAt(r, kP + 36),
                    MaskAt(r, kP + 92)};
}

std::optional<EmrPlgBlt> EmrPlgBlt::Read(const ByteReader& r) {
  // Bounds, three corners, the source's box and the rest of the source, then the mask.
  EmrPlgBlt p;
  p.bounds = Rect32(r, kP);
  for (int i = 0; i < 3; ++i) p.corners[i] = Point32(r, kP + 16 + 8 * static_cast<std::size_t>(i));
  // The source's corner and size come first, then the rest of the source as elsewhere.
  p.sourceRect = BoxAt(r, kP + 40);
  p.source = {Point32(r, kP + 40), Xform(r, kP + 56), r.U32(kP + 80), r.U32(kP + 84),
              DibAt(r, kP + 88)};
  p.mask = MaskAt(r, kP + 104);
  return p;
}

namespace {
constexpr std::size_t kVertexSize = 16;
}  // namespace

std::size_t EmrGradientFill::IndicesPerShape() const {
  return mode == gradient::kTriangle ? 3 : 2;
}

EmrGradientFill::Vertex EmrGradientFill::VertexAt(std::size_t i) const {
  const ByteReader v(vertices_.subspan(i * kVertexSize, kVertexSize));
  return {Point32(v, 0), {v.U16(8), v.U16(10), v.U16(12)}};
}

std::uint32_t EmrGradientFill::Index(std::size_t shape, std::size_t corner) const {
  return ByteReader(indices_).U32((shape * IndicesPerShape() + corner) * 4);
}

std::optional<EmrGradientFill> EmrGradientFill::Read(const ByteReader& r) {
  // Bounds, vertex count, shape count, mode, vertices, indices.
  EmrGradientFill g;
  g.vertexCount = r.U32(kP + 16);
  g.shapeCount = r.U32(kP + 20);
  g.mode = r.U32(kP + 24);
  const std::size_t at = kP + 28;
  if (g.mode > gradient::kTriangle || !r.HasArray(at, g.vertexCount, kVertexSize) ||
      !r.HasArray(at + g.vertexCount * kVertexSize, g.shapeCount, g.IndicesPerShape() * 4))
    return std::nullopt;
  g.vertices_ = r.Sub(at, g.vertexCount * kVertexSize);
  g.indices_ = r.Sub(at + g.vertexCount * kVertexSize, g.shapeCount * g.IndicesPerShape() * 4);
  return g;
}

std::optional<EmrExtFloodFill> EmrExtFloodFill::Read(const ByteReader& r) {
  return EmrExtFloodFill{Point32(r, kP), r.U32(kP + 8), r.U32(kP + 12)};
}

}  // namespace vcl::meta::emf
