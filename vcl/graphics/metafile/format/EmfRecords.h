#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vcl/graphics/metafile/format/Fields.h"

// EMF records by name: each record kind's fields as the format lays them out, read from the
// record's bytes (header included) by its Read. Nothing outside these readers knows where a
// field lies. Fixed fields past the end of a short record read as zero; Read gives nothing
// when an array the record counts does not fit in it. Records of one layout share a struct.
namespace vcl::meta::emf {

// SETWINDOWEXTEX, SETWINDOWORGEX, SETVIEWPORTEXTEX, SETVIEWPORTORGEX, MOVETOEX, LINETO.
struct EmrPoint {
  PointF point;
  static std::optional<EmrPoint> Read(const ByteReader& r);
};

// The records of one 32-bit value: the modes, colours, SaveDC levels, object handles.
struct EmrValue {
  std::uint32_t value = 0;
  static std::optional<EmrValue> Read(const ByteReader& r);
};

// SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX.
struct EmrScaleExt {
  std::int32_t xNum = 0, xDenom = 0, yNum = 0, yDenom = 0;
  static std::optional<EmrScaleExt> Read(const ByteReader& r);
};

// SETWORLDTRANSFORM (mode: MWT_SET) and MODIFYWORLDTRANSFORM.
struct EmrWorldTransform {
  Affine xform;
  std::uint32_t mode = 0;
  static std::optional<EmrWorldTransform> Read(const ByteReader& r, bool modify);
};

struct EmrCreatePen {
  std::uint32_t index = 0;
  std::uint32_t style = 0;
  std::int32_t width = 0;
  std::uint32_t color = 0;  // COLORREF
  static std::optional<EmrCreatePen> Read(const ByteReader& r);
};

struct EmrExtCreatePen {
  std::uint32_t index = 0;
  Dib pattern;  // a pattern brush's DIB, whichever kind the pen was made with
  std::uint32_t style = 0;
  std::uint32_t width = 0;
  std::uint32_t brushStyle = 0;
  std::uint32_t color = 0;
  std::uint32_t hatch = 0;
  static std::optional<EmrExtCreatePen> Read(const ByteReader& r);
};

struct EmrCreateBrushIndirect {
  std::uint32_t index = 0;
  std::uint32_t style = 0;
  std::uint32_t color = 0;
  std::uint32_t hatch = 0;
  static std::optional<EmrCreateBrushIndirect> Read(const ByteReader& r);
};

// CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT.
struct EmrCreateDibBrush {
  std::uint32_t index = 0;
  std::uint32_t usage = 0;
  Dib dib;
  static std::optional<EmrCreateDibBrush> Read(const ByteReader& r);
};

struct EmrExtCreateFontIndirectW {
  std::uint32_t index = 0;
  LogFont font;
  static std::optional<EmrExtCreateFontIndirectW> Read(const ByteReader& r);
};

// CREATEPALETTE: only the slot it takes matters here.
struct EmrCreatePalette {
  std::uint32_t index = 0;
  static std::optional<EmrCreatePalette> Read(const ByteReader& r);
};

// POLYBEZIER, POLYGON, POLYLINE, POLYBEZIERTO, POLYLINETO and their 16-bit forms.
struct EmrPoly {
  RectF bounds;
  PointView points;
  static std::optional<EmrPoly> Read(const ByteReader& r, bool small);
};

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms: 32-bit counts either way.
struct EmrPolyPoly {
  RectF bounds;
  CountView counts;
  PointView points;
  static std::optional<EmrPolyPoly> Read(const ByteReader& r, bool small);
};

// POLYDRAW and POLYDRAW16: the points, then a type byte for each.
struct EmrPolyDraw {
  RectF bounds;
  PointView points;
  std::span<const std::uint8_t> types;
  static std::optional<EmrPolyDraw> Read(const ByteReader& r, bool small);
};

// ELLIPSE, RECTANGLE, EXCLUDECLIPRECT, INTERSECTCLIPRECT.
struct EmrRect {
  RectF box;
  static std::optional<EmrRect> Read(const ByteReader& r);
};

struct EmrRoundRect {
  RectF box;
  std::int32_t cornerWidth = 0, cornerHeight = 0;
  static std::optional<EmrRoundRect> Read(const ByteReader& r);
};

// ARC, CHORD, PIE, ARCTO.
struct EmrArc {
  RectF box;
  PointF start, end;
  static std::optional<EmrArc> Read(const ByteReader& r);
};

struct EmrAngleArc {
  PointF center;
  std::uint32_t radius = 0;
  float startAngle = 0, sweepAngle = 0;  // degrees
  static std::optional<EmrAngleArc> Read(const ByteReader& r);
};

struct EmrSetPixelV {
  PointF point;
  std::uint32_t color = 0;
  static std::optional<EmrSetPixelV> Read(const ByteReader& r);
};

// EXTTEXTOUTA (8-bit characters) and EXTTEXTOUTW (UTF-16).
struct EmrExtTextOut {
  RectF bounds;
  std::uint32_t graphicsMode = 0;
  float exScale = 0, eyScale = 0;
  PointF reference;
  std::uint32_t count = 0;
  std::span<const std::uint8_t> string;  // count characters of 1 (A) or 2 (W) bytes
  std::uint32_t options = 0;
  RectF rect;
  std::span<const std::uint8_t> dx;  // count 32-bit advances, or none
  // The advances, in logical units (none or count of them), and the UTF-16 units of a wide
  // string.
  std::size_t AdvanceCount() const { return dx.size() / 4; }
  double Advance(std::size_t i) const { return ByteReader(dx).S32(i * 4); }
  char16_t WideChar(std::size_t i) const {
    return static_cast<char16_t>(ByteReader(string).U16(i * 2));
  }
  static std::optional<EmrExtTextOut> Read(const ByteReader& r, bool wide);
};

// SMALLTEXTOUT: EXTTEXTOUTW's text without advances, its rectangle left out with
// ETO_NO_RECT, its characters of one byte (each a UTF-16 unit below 256) with
// ETO_SMALL_CHARS.
struct EmrSmallTextOut {
  PointF reference;
  std::uint32_t count = 0;
  std::uint32_t options = 0;
  std::uint32_t graphicsMode = 0;
  float exScale = 0, eyScale = 0;
  std::optional<RectF> rect;
  std::span<const std::uint8_t> string;
  char16_t Char(std::size_t i) const;
  static std::optional<EmrSmallTextOut> Read(const ByteReader& r);
};

// SELECTCLIPPATH: a region mode.
using EmrSelectClipPath = EmrValue;

struct EmrExtSelectClipRgn {
  std::uint32_t regionSize = 0;
  std::uint32_t mode = 0;
  std::optional<RectView> region;  // in the reference device's pixels; none when it does not fit
  static std::optional<EmrExtSelectClipRgn> Read(const ByteReader& r);
};

// INVERTRGN, PAINTRGN (with the selected brush), FILLRGN and FRAMERGN.
struct EmrRegionFill {
  RectF bounds;
  std::uint32_t brush = 0;             // FILLRGN, FRAMERGN
  std::int32_t width = 0, height = 0;  // FRAMERGN
  RectView region;
  static std::optional<EmrRegionFill> Read(const ByteReader& r, std::uint32_t type);
};

// The source half the blit records share.
struct BlitSource {
  PointF at;
  Affine xform;  // the source's logical units to the bitmap's pixels
  std::uint32_t backColor = 0;
  std::uint32_t usage = 0;
  Dib dib;
  // A rectangle in the source's logical units in the bitmap's pixels. A transform that maps
  // nowhere (all zero, as some writers leave it) or beyond the doubles counts as none.
  RectF InPixels(const RectF& logical) const;
};

// BITBLT, STRETCHBLT, TRANSPARENTBLT, ALPHABLEND. The source size is the destination's
// for BITBLT.
struct EmrBlt {
  RectF bounds;
  RectF destination;      // left, top, right, bottom from the record's corner and size
  std::uint32_t rop = 0;  // TRANSPARENTBLT: the colour left out; ALPHABLEND: BLENDFUNCTION
  BlitSource source;
  RectF sourceRect;
  std::uint8_t constantAlpha() const { return static_cast<std::uint8_t>(rop >> 16); }
  static std::optional<EmrBlt> Read(const ByteReader& r, bool stretch);
};

struct EmrStretchDiBits {
  RectF bounds;
  RectF destination;
  RectF source;
  Dib dib;
  std::uint32_t usage = 0;
  std::uint32_t rop = 0;
  static std::optional<EmrStretchDiBits> Read(const ByteReader& r);
};

struct EmrSetDiBitsToDevice {
  RectF bounds;
  RectF destination;
  RectF source;
  Dib dib;
  std::uint32_t usage = 0;
  std::uint32_t startScan = 0, scans = 0;
  DibScans Scans() const { return CutToScans(dib.info, startScan, scans, source); }
  static std::optional<EmrSetDiBitsToDevice> Read(const ByteReader& r);
};

// The mask half of MASKBLT and PLGBLT: a 1-bit DIB.
struct BlitMask {
  PointF at;
  std::uint32_t usage = 0;
  Dib dib;
};

struct EmrMaskBlt {
  RectF bounds;
  RectF destination;
  std::uint32_t rop = 0;  // the foreground code in bits 16-23, the background one in 24-31
  BlitSource source;
  BlitMask mask;
  // The source's corner with the destination's size, in the source's logical units.
  RectF SourceRect() const {
    return {source.at.x, source.at.y, source.at.x + destination.right - destination.left,
            source.at.y + destination.bottom - destination.top};
  }
  static std::optional<EmrMaskBlt> Read(const ByteReader& r);
};

struct EmrPlgBlt {
  RectF bounds;
  PointF corners[3];  // top left, top right, bottom left
  RectF sourceRect;
  BlitSource source;
  BlitMask mask;
  static std::optional<EmrPlgBlt> Read(const ByteReader& r);
};

// GRADIENTFILL: vertices (TRIVERTEX: x, y, then 16-bit red, green, blue, alpha), then the
// shapes' vertex indices, two (rectangles) or three (triangles) each.
struct EmrGradientFill {
  struct Vertex {
    PointF at;
    std::uint16_t rgb[3];
  };
  std::uint32_t mode = 0;
  std::size_t vertexCount = 0;
  std::size_t shapeCount = 0;
  std::size_t IndicesPerShape() const;
  Vertex VertexAt(std::size_t i) const;
  std::uint32_t Index(std::size_t shape, std::size_t corner) const;
  static std::optional<EmrGradientFill> Read(const ByteReader& r);

 private:
  std::span<const std::uint8_t> vertices_;
  std::span<const std::uint8_t> indices_;
};

struct EmrExtFloodFill {
  PointF start;
  std::uint32_t color = 0;
  std::uint32_t mode = 0;
  static std::optional<EmrExtFloodFill> Read(const ByteReader& r);
};

}  // namespace vcl::meta::emf
