#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/RasterOps.h"
#include "vcl/graphics/metafile/Region.h"

// A software GDI: every drawing call comes down, in integer device points, to spans of one
// row that the clip cuts and an ink paints. What the spans touch is counted, so a caller can
// charge by it.
namespace vcl::raster {

using meta::Mix;

struct IPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const IPoint&, const IPoint&) = default;
};

// GDI's rounding of a mapped point to a device point (halves rounded up), kept in a range
// where products of two coordinates stay in 64 bits.
int DevicePoint(double v);
IPoint DevicePoint(meta::PointF p);

// A mix mode as a pair of masks for pen colour P: D becomes (D & and) ^ xor. Only the colour
// bits mix; the result is opaque.
struct MixMasks {
  Pixel andMask = 0;
  Pixel xorMask = 0xFF000000u;
};
MixMasks MasksFor(Mix mix, Pixel color);

// D = mix(P, D) per pixel, P varying along the row.
void MixRow(Mix mix, const Pixel* p, Pixel* d, std::size_t n);

// How a brush paints a span: one colour, a hatch (its gaps in a background or left alone) or
// a pattern, anchored at the brush's origin.
class Ink {
 public:
  Ink() = default;
  Ink(const meta::DevBrush& brush, Mix mix);
  static Ink Solid(Pixel color, Mix mix);
  bool Draws() const { return draws_; }
  bool ReadsBelow() const { return meta::MixReadsDestination(mix_); }
  // Paints pixels x0 .. x1 - 1 of row y of the raster, row[0] being pixel x0.
  void Paint(int y, int x0, int x1, Pixel* row, std::vector<Pixel>& scratch) const;
  // The brush's own pixels there (opaque), as a ternary code's pattern reads them.
  void PatternRow(int y, int x0, int n, Pixel* out) const;
  // A hatch without a background leaves its gaps alone: whether pixel (x, y) is a line.
  bool HatchGapsKept() const { return kind_ == Kind::Hatch && !background_; }
  bool OnHatch(int x, int y) const;

 private:
  enum class Kind { Solid, Hatch, Pattern };
  Kind kind_ = Kind::Solid;
  Mix mix_ = Mix::CopyPen;
  bool draws_ = false;
  Pixel color_ = 0xFF000000u;
  MixMasks fg_, bg_;
  std::optional<Pixel> background_;
  const std::uint8_t* hatch_ = nullptr;
  std::shared_ptr<const Surface> pattern_;
  int originX_ = 0, originY_ = 0;
};

// What the primitives touched since the raster was made.
struct Touched {
  std::uint64_t spans = 0;
  std::uint64_t pixels = 0;
  // Source pixels of a bitmap looked up for the output, and runs of output pixels found for
  // one source pixel of a bitmap stretched up: counted by the device that maps them.
  std::uint64_t samples = 0;
  std::uint64_t stretchRuns = 0;
  // Pixels blended by their alpha, a few times the work of a copy.
  std::uint64_t blended = 0;
  // Text, counted by the device that draws it: glyphs laid on, their coverage's area, and
  // face names matched.
  std::uint64_t glyphs = 0;
  std::uint64_t glyphPixels = 0;
  std::uint64_t fontMatches = 0;
  std::uint64_t glyphLoads = 0;      // outlines loaded and hinted, for advances or drawing
  std::uint64_t glyphRenders = 0;    // outlines turned into coverage
  std::uint64_t renderedPixels = 0;  // the coverage those made
};

// The picture being drawn: one raster, premultiplied over nothing, until a call reads what
// lies below; from then on two opaque layers, the picture over black and over white, as GDI
// would draw it over either.
class Raster {
 public:
  Raster(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsSplit() const { return white_.has_value(); }
  void Split();
  // The picture, straight alpha, in the raster's own memory.
  Surface Take();
  const Surface& Black() const { return black_; }
  const Surface* White() const { return white_ ? &*white_ : nullptr; }
  // Row y of a layer (0 over black, 1 over white); null for a layer not kept.
  Pixel* RowOf(int layer, int y) {
    if (layer == 0) return black_.Row(y);
    return white_ ? white_->Row(y) : nullptr;
  }
  const Touched& Cost() const { return touched_; }
  void CountSamples(std::uint64_t n) { touched_.samples += n; }
  void CountStretchRuns(std::uint64_t n) { touched_.stretchRuns += n; }

  // Null: the whole raster.
  void SetClip(const meta::Region* clip);
  const meta::Region* Clip() const { return clip_; }
  // The part of rows top .. bottom - 1 and columns that may be drawn at all.
  meta::PixelRect Limit() const { return limit_; }

  // run(y, x0, x1) for each piece of the span inside the raster and the clip.
  template <typename Run>
  void Clipped(int y, int x0, int x1, Run&& run);

  // The primitives.
  void Span(int y, int x0, int x1, const Ink& ink);
  // A cosmetic line from a to b, b itself left out as GDI leaves it; dash is the on/off
  // pattern in pixels along the major axis (empty: solid), phase where in it the line
  // starts; returns the phase where it ends.
  int Line(IPoint a, IPoint b, const Ink& ink, const std::vector<int>& dash, int phase);
  // Polygons of integer points (each figure closed), filled as GDI fills: a pixel is in
  // when its top-left corner is inside by the rule, edges on the left and top counting in.
  void Polygon(const std::vector<std::vector<IPoint>>& figures, bool winding, const Ink& ink);
  // d = code(p, s, d) over the row's pixels x0 .. x1 - 1 (not clipped here); s and p are
  // indexed from x0 and may be null when the code does not read them.
  void Rop3Span(int y, int x0, int x1, std::uint8_t code, const Pixel* p, const Pixel* s);
  // Puts the straight-alpha source pixels s (indexed from x0) on the row: copied, or blended
  // by their alpha times constantAlpha / 255.
  void CopySpan(int y, int x0, int x1, const Pixel* s);
  // CopySpan of one pixel repeated: a bitmap stretched up.
  void CopyRun(int y, int x0, int x1, Pixel s);
  void BlendSpan(int y, int x0, int x1, const Pixel* s, int constantAlpha);

  // A glyph's coverage in GDI's 17 levels (0 none, 16 full), width x height of them row by
  // row, stride apart, laid with its top-left pixel at (left, top) and blended as GDI blends
  // text. A
  // partly covered pixel over one that is not opaque shows differently over black and over
  // white, so such a glyph splits the picture first.
  void Glyph(int left, int top, int width, int height, int stride, const std::uint8_t* levels,
             const meta::GdiTextBlender& blend);

  // Paints with ink, on one layer, the pixels a flood from (x, y) reaches as GDI's
  // ExtFloodFill reaches them: 4-connected, inside the raster and the clip, of color
  // (surface) or of any other colour (up to a border of color), colour bits only. Its memory
  // and time are in proportion to the spans it fills and the pixels beside them.
  void Flood(int layer, int x, int y, Pixel color, bool surface, const Ink& ink);

  // The polygons' spans within the limit, unclipped, row by row, for callers that paint
  // them otherwise.
  void PolygonSpans(const std::vector<std::vector<IPoint>>& figures, bool winding,
                    const std::function<void(int, int, int)>& run);

 private:
  void Count(int n) {
    ++touched_.spans;
    touched_.pixels += static_cast<std::uint64_t>(n);
  }

  // An edge of a polygon being scanned: rows y0 .. y1 - 1, and at the current row the first
  // pixel right of its crossing (x) with what rounding up added (rem, in 1/dy).
  struct ScanEdge {
    std::int64_t y0, y1, x0, dx, dy;
    std::int64_t x, rem, stepQ, stepR;
    int dir;
  };
  struct Cross {
    std::int64_t x;
    int dir;
  };

  int width_, height_;
  Surface black_;
  std::optional<Surface> white_;
  const meta::Region* clip_ = nullptr;
  meta::PixelRect limit_;
  std::size_t band_ = 0;  // where the last clipped row was found
  Touched touched_;
  bool partialAlpha_ = false;  // whether a bitmap has put a pixel neither clear nor opaque
  std::vector<Pixel> scratch_;
  std::vector<ScanEdge> scanEdges_;  // kept between polygons, with the two below
  std::vector<ScanEdge*> active_;
  std::vector<Cross> crossings_;
};

template <typename Run>
void Raster::Clipped(int y, int x0, int x1, Run&& run) {
  if (y < limit_.top || y >= limit_.bottom) return;
  x0 = std::max(x0, limit_.left);
  x1 = std::min(x1, limit_.right);
  if (x0 >= x1) return;
  if (!clip_) return run(y, x0, x1);
  const auto& bands = clip_->Bands();
  // Rows mostly come in order: look at the band of the last row, then the next, then search.
  if (band_ >= bands.size() || y < bands[band_].top || y >= bands[band_].bottom) {
    if (band_ + 1 < bands.size() && y >= bands[band_ + 1].top && y < bands[band_ + 1].bottom) {
      ++band_;
    } else {
      const auto at =
          std::upper_bound(bands.begin(), bands.end(), y,
                           [](int row, const meta::Region::Band& b) { return row < b.bottom; });
      if (at == bands.end() || at->top > y) return;
      band_ = static_cast<std::size_t>(at - bands.begin());
    }
  }
  const std::vector<int>& spans = bands[band_].spans;
  // The first span that ends after x0.
  std::size_t k = 0;
  if (spans.size() > 16) {
    std::size_t lo = 0, hi = spans.size() / 2;
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (spans[2 * mid + 1] <= x0)
        lo = mid + 1;
      else
        hi = mid;
    }
    k = 2 * lo;
  }
  for (; k + 1 < spans.size() && spans[k] < x1; k += 2) {
    const int a = std::max(x0, spans[k]), b = std::min(x1, spans[k + 1]);
    if (a < b) run(y, a, b);
  }
}

// Flattens a path in device pixels into figures of integer points: the points rounded as
// GDI rounds them, then each cubic split as GDI splits it. A figure is closed when the path
// closes it.
struct Figure {
  std::vector<IPoint> points;
  bool closed = false;
};
std::vector<Figure> Flatten(const meta::Path& path);
// Appends the points GDI flattens a cubic into, p0 left out.
void FlattenCubic(IPoint p0, IPoint p1, IPoint p2, IPoint p3, std::vector<IPoint>& out);

// GDI's cosmetic dash patterns, in pixels along a line's major axis.
const std::vector<int>& CosmeticDashes(meta::PenStyle style);
// The same styles for a geometric pen one pixel wide.
const std::vector<int>& GeometricDashes(meta::PenStyle style);

}  // namespace vcl::raster
