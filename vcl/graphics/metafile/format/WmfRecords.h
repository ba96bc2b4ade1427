#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vcl/graphics/Types.h"
#include "vcl/graphics/metafile/format/Fields.h"

// WMF records by name, as EmfRecords.h names EMF's: each record kind's fields read from the
// record's bytes (header included) by its Read, the only place that knows where they lie.
// Most fields stand last-first, as the call's arguments were pushed: y before x, bottom
// before top. Fixed fields past a short record's end read as zero; Read gives nothing when
// what the record counts does not fit.
namespace vcl::meta::wmf {

// SETWINDOWORG, SETWINDOWEXT, OFFSETWINDOWORG, MOVETO, LINETO: y, x.
struct WmfPoint {
  PointF point;
  static std::optional<WmfPoint> Read(const ByteReader& r);
};

// The records of one 16-bit value: the modes, SaveDC levels, object handles.
struct WmfValue {
  std::uint16_t value = 0;
  std::int16_t Signed() const { return static_cast<std::int16_t>(value); }
  static std::optional<WmfValue> Read(const ByteReader& r);
};

// SETBKCOLOR, SETTEXTCOLOR.
struct WmfColor {
  std::uint32_t color = 0;  // COLORREF
  static std::optional<WmfColor> Read(const ByteReader& r);
};

struct WmfScaleWindowExt {
  std::int16_t xNum = 0, xDenom = 0, yNum = 0, yDenom = 0;
  static std::optional<WmfScaleWindowExt> Read(const ByteReader& r);
};

struct WmfCreatePenIndirect {
  std::uint16_t style = 0;
  std::int16_t width = 0;
  std::uint32_t color = 0;
  static std::optional<WmfCreatePenIndirect> Read(const ByteReader& r);
};

struct WmfCreateBrushIndirect {
  std::uint16_t style = 0;
  std::uint32_t color = 0;
  std::uint16_t hatch = 0;
  static std::optional<WmfCreateBrushIndirect> Read(const ByteReader& r);
};

struct WmfCreateFontIndirect {
  LogFont font;
  static std::optional<WmfCreateFontIndirect> Read(const ByteReader& r);
};

// CREATEREGION: a header, then bands, each a count of x values, top, bottom, the x values
// (left, right pairs) and the count again. Bands are read one by one, so that reading one
// can be paid for before the next.
struct WmfCreateRegion {
  struct Band {
    double top = 0, bottom = 0;
    std::size_t xCount = 0;
    std::size_t next = 0;  // where the next band starts
    double X(std::size_t i) const;
    ByteReader xs{{}};
  };
  std::size_t bandCount = 0;
  std::size_t firstBand = 0;
  // The band at at; nothing when it is not whole, holds an odd count or ends in another.
  std::optional<Band> BandAt(std::size_t at) const;
  static std::optional<WmfCreateRegion> Read(const ByteReader& r);

 private:
  ByteReader bytes_{{}};
};

// A 16-bit device bitmap (type, width, height, bytes per row, planes, bits per pixel) with
// its rows, top first.
struct Bitmap16 {
  int width = 0, height = 0;
  std::size_t stride = 0;
  unsigned planes = 0, bits = 0;
  bool whole = false;  // every row is in the record
  ByteReader rows{{}};
  // As a packed top-down DIB; a monochrome one takes fore (its 0 bits) and back (its 1
  // bits), as GDI draws it on a colour surface. Nothing for what it cannot be.
  std::optional<std::vector<std::uint8_t>> ToDib(Pixel fore, Pixel back) const;
  // The header at at and the rows at rows.
  static Bitmap16 Read(const ByteReader& r, std::size_t at, std::size_t rows);
};

// DIBCREATEPATTERNBRUSH: usage, then a packed DIB.
struct WmfDibCreatePatternBrush {
  std::uint16_t style = 0, usage = 0;
  std::span<const std::uint8_t> dib;
  static std::optional<WmfDibCreatePatternBrush> Read(const ByteReader& r);
};

// CREATEPATTERNBRUSH: a device bitmap's header, a pointer field and 18 reserved bytes, then
// its rows.
struct WmfCreatePatternBrush {
  Bitmap16 bitmap;
  static std::optional<WmfCreatePatternBrush> Read(const ByteReader& r);
};

// RECTANGLE, ELLIPSE, INTERSECTCLIPRECT, EXCLUDECLIPRECT: bottom, right, top, left.
struct WmfRect {
  RectF box;
  static std::optional<WmfRect> Read(const ByteReader& r);
};

struct WmfRoundRect {
  RectF box;
  std::int16_t cornerWidth = 0, cornerHeight = 0;
  static std::optional<WmfRoundRect> Read(const ByteReader& r);
};

// ARC, CHORD, PIE: end, start, box.
struct WmfArc {
  RectF box;
  PointF start, end;
  static std::optional<WmfArc> Read(const ByteReader& r);
};

// POLYLINE, POLYGON: a count, then points x first.
struct WmfPoly {
  PointView points;
  static std::optional<WmfPoly> Read(const ByteReader& r);
};

// POLYPOLYGON: a polygon count, the point counts, then all the points.
struct WmfPolyPolygon {
  CountView counts;
  PointView points;
  static std::optional<WmfPolyPolygon> Read(const ByteReader& r);
};

struct WmfSetPixel {
  PointF point;
  std::uint32_t color = 0;
  static std::optional<WmfSetPixel> Read(const ByteReader& r);
};

// TEXTOUT: a count, the string padded to a word, y, x.
struct WmfTextOut {
  std::span<const std::uint8_t> string;
  PointF reference;
  static std::optional<WmfTextOut> Read(const ByteReader& r);
};

// EXTTEXTOUT: y, x, count, options, a rectangle (left first) when the options use one, the
// string padded to a word, then the advances, if whole.
struct WmfExtTextOut {
  PointF reference;
  std::uint16_t options = 0;
  std::optional<RectF> rect;
  std::span<const std::uint8_t> string;
  std::span<const std::uint8_t> dx;  // 16-bit advances, one per byte, or none
  std::size_t AdvanceCount() const { return dx.size() / 2; }
  double Advance(std::size_t i) const { return ByteReader(dx).S16(i * 2); }
  static std::optional<WmfExtTextOut> Read(const ByteReader& r);
};

// PATBLT: rop, height, width, y, x.
struct WmfPatBlt {
  std::uint32_t rop = 0;
  RectF destination;
  static std::optional<WmfPatBlt> Read(const ByteReader& r);
};

// The blits that carry a DIB, or none (a record of only its fixed fields, and a reserved
// word more: then only the raster operation's pattern is drawn): DIBBITBLT and
// DIBSTRETCHBLT.
struct WmfDibBlt {
  std::uint32_t rop = 0;
  RectF source;
  RectF destination;
  std::optional<Dib> dib;
  static std::optional<WmfDibBlt> Read(const ByteReader& r, std::uint16_t function);
};

// BITBLT and STRETCHBLT as the oldest files have them: a device bitmap in place of the DIB.
struct WmfBitmapBlt {
  std::uint32_t rop = 0;
  RectF source;
  RectF destination;
  std::optional<Bitmap16> bitmap;
  static std::optional<WmfBitmapBlt> Read(const ByteReader& r, std::uint16_t function);
};

// STRETCHDIB: rop, usage, source and destination boxes (last-first), a packed DIB.
struct WmfStretchDib {
  std::uint32_t rop = 0;
  std::uint16_t usage = 0;
  RectF source;
  RectF destination;
  Dib dib;
  static std::optional<WmfStretchDib> Read(const ByteReader& r);
};

// SETDIBTODEV: usage, scan count, first scan, source corner, size, destination corner, DIB.
struct WmfSetDibToDev {
  std::uint16_t usage = 0, scans = 0, startScan = 0;
  RectF source;
  RectF destination;
  Dib dib;  // packed
  DibScans Scans() const { return CutToScans(dib.info, startScan, scans, source); }
  static std::optional<WmfSetDibToDev> Read(const ByteReader& r);
};

// FLOODFILL (colour, y, x: up to a border) and EXTFLOODFILL (mode first).
struct WmfFloodFill {
  PointF start;
  std::uint32_t color = 0;
  std::uint16_t mode = 0;
  static std::optional<WmfFloodFill> Read(const ByteReader& r, std::uint16_t function);
};

// The region calls, their handles last-first as the call's arguments: FILLREGION (brush,
// region), FRAMEREGION (height, width, brush, region), PAINTREGION, INVERTREGION,
// SELECTCLIPREGION (region), and SELECTOBJECT of a region.
struct WmfRegionCall {
  std::uint16_t region = 0;
  std::uint16_t brush = 0;
  std::int16_t width = 0, height = 0;
  static std::optional<WmfRegionCall> Read(const ByteReader& r, std::uint16_t function);
};

}  // namespace vcl::meta::wmf
