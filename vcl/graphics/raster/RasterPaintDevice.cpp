#include "vcl/graphics/raster/RasterPaintDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Stretch.h"
#include "vcl/graphics/raster/Outline.h"
#include "vcl/graphics/raster/Shapes.h"

namespace vcl::raster {

using namespace vcl::meta;

namespace {

// GDI turns a pen's width into whole device pixels (the distance between its two ends,
// each rounded), and a width of one or less draws its one-pixel lines: a unit pen through a
// scale a hair above one does, and so does one of 1.3 pixels. Where the ends fall decides
// the rounding, which the device no longer knows; rounding the width itself is what GDI
// mostly gets.
bool OnePixelPen(double width) {
  return !std::isfinite(width) || std::round(width) <= 1;
}

// The one place a wide pen's area comes from; what lies outside limit costs nothing. Rows
// it hands to spans are painted already; what it returns is still to fill.
Path Widened(const Path& devicePath, const DevPen& pen, const PixelRect& limit,
             const std::function<void(int, int, int)>& spans) {
  return PenOutline(devicePath, pen, limit, spans);
}

}  // namespace

RasterPaintDevice::RasterPaintDevice(int width, int height) : raster_(width, height) {}

void RasterPaintDevice::SetClip(const Region* clip) {
  raster_.SetClip(clip);
}

void RasterPaintDevice::FillFigures(std::vector<Figure> figures, bool winding, const Ink& ink) {
  std::vector<std::vector<IPoint>> polygons;
  polygons.reserve(figures.size());
  for (Figure& f : figures)
    if (f.points.size() > 2) polygons.push_back(std::move(f.points));
  if (polygons.empty()) return;
  if (ink.ReadsBelow()) raster_.Split();
  raster_.Polygon(polygons, winding, ink);
}

void RasterPaintDevice::Fill(const Path& path, const DevBrush& brush, bool winding) {
  if (path.Empty()) return;
  const Ink ink(brush, brush.mix);
  if (!ink.Draws()) return;
  FillFigures(Flatten(path), winding, ink);
}

void RasterPaintDevice::Stroke(const Path& path, const DevPen& pen) {
  if (pen.style == PenStyle::Null || path.Empty() || pen.mix == Mix::Nop) return;
  const Ink ink = pen.brush ? Ink(*pen.brush, pen.mix) : Ink::Solid(pen.color, pen.mix);
  if (!ink.Draws()) return;
  if (OnePixelPen(pen.width)) {
    const std::vector<int>& dash =
        pen.geometric ? GeometricDashes(pen.style) : CosmeticDashes(pen.style);
    // The gaps are the pattern turned by its first dash: drawn with it, at the same phase
    // less that dash, they take exactly the pixels the dashes leave.
    std::vector<int> gaps;
    int gapShift = 0;
    std::optional<Ink> gapInk;
    if (pen.gapColor && !dash.empty()) {
      gaps.assign(dash.begin() + 1, dash.end());
      gaps.push_back(dash.front());
      for (const int d : dash) gapShift += d;
      gapShift -= dash.front();
      gapInk = Ink::Solid(*pen.gapColor, pen.mix);
    }
    if (ink.ReadsBelow() || (gapInk && gapInk->ReadsBelow())) raster_.Split();
    auto line = [&](IPoint a, IPoint b, int phase) {
      if (gapInk) raster_.Line(a, b, *gapInk, gaps, phase + gapShift);
      return raster_.Line(a, b, ink, dash, phase);
    };
    for (const Figure& f : Flatten(path)) {
      int phase = 0;
      const std::size_t n = f.points.size();
      for (std::size_t i = 0; i + 1 < n; ++i) phase = line(f.points[i], f.points[i + 1], phase);
      if (f.closed && n > 1) line(f.points[n - 1], f.points[0], phase);
    }
    return;
  }
  const Path rest = Widened(path, pen, raster_.Limit(), [&](int y, int x0, int x1) {
    if (ink.ReadsBelow()) raster_.Split();
    raster_.Span(y, x0, x1, ink);
  });
  if (!rest.Empty()) FillFigures(Flatten(rest), true, ink);
}

void RasterPaintDevice::Shape(const DevShape& shape, const DevBrush* brush, const DevPen* pen) {
  // GDI's points for a shape cost in proportion to its size: one far larger than any output
  // goes as curves, which cost what the output holds.
  constexpr int kLargest = 1 << 19;
  const PixelRect& r = shape.box;
  const bool round =
      shape.kind == DevShape::Kind::Ellipse || shape.kind == DevShape::Kind::RoundRect;
  int cornerW = 0, cornerH = 0;
  if (std::int64_t{r.right} - r.left > kLargest || std::int64_t{r.bottom} - r.top > kLargest ||
      (round && !ShapeCorners(shape, &cornerW, &cornerH)))
    return Device::Shape(shape, brush, pen);
  const std::vector<IPoint> points = ShapeOutline(shape);
  if (points.empty()) return;
  // The inside first, the outline over it, as GDI paints them.
  if (brush && shape.Closed()) {
    const Ink ink(*brush, brush->mix);
    if (ink.Draws()) {
      if (ink.ReadsBelow()) raster_.Split();
      if (round) {
        for (const Row& row : RoundRectRows(r, cornerW, cornerH))
          raster_.Span(row.y, row.x0, row.x1, ink);
      } else {
        raster_.Polygon({points}, true, ink);
      }
    }
  }
  if (!pen) return;
  Path outline;
  outline.Reserve(points.size(), points.size());
  outline.MoveTo({double(points[0].x), double(points[0].y)});
  for (std::size_t i = 1; i < points.size(); ++i)
    outline.LineTo({double(points[i].x), double(points[i].y)});
  if (shape.Closed()) outline.Close();
  Stroke(outline, *pen);
}

void RasterPaintDevice::Text(const TextRun& run) {
  text_.Draw(run);
}

namespace {

// The source pixel an output pixel's centre maps into at u. GDI stretches like a line walks
// (Bresenham): a centre that falls on the edge between two source pixels takes the first.
// Ties are told from rounding by a margin well under one output pixel's step in the source.
double SourcePixel(double u, double margin) {
  return std::ceil(u - margin) - 1;
}

// GDI stretches onto whole device pixels: an upright destination's ends are rounded half up
// before the walk, so a scale a hair off one still copies pixel for pixel. Far off, where
// rounding no longer tells, the transform is kept.
Affine OnWholePixels(const Affine& t, int w, int h) {
  if (t.m12 != 0 || t.m21 != 0) return MirroredAsGdi(t);
  const double x0 = std::floor(t.dx + 0.5), x1 = std::floor(t.dx + t.m11 * w + 0.5);
  const double y0 = std::floor(t.dy + 0.5), y1 = std::floor(t.dy + t.m22 * h + 0.5);
  for (const double v : {x0, x1, y0, y1})
    if (!(std::abs(v) < 1e8)) return MirroredAsGdi(t);
  if (x0 == x1 || y0 == y1) return MirroredAsGdi(t);
  Affine r = t;
  r.m11 = (x1 - x0) / w;
  r.dx = x0;
  r.m22 = (y1 - y0) / h;
  r.dy = y0;
  return MirroredAsGdi(r);
}

}  // namespace

void RasterPaintDevice::Image(const Surface& image, const Affine& given, BlitOp op,
                              int constantAlpha) {
  if (image.Empty() || !given.Invertible()) return;
  const Affine t = op.blend ? given : OnWholePixels(given, image.Width(), image.Height());
  const double det = t.Determinant();
  // Back from an output pixel's centre to the source.
  const Affine back{t.m22 / det,
                    -t.m12 / det,
                    -t.m21 / det,
                    t.m11 / det,
                    (t.m21 * t.dy - t.m22 * t.dx) / det,
                    (t.m12 * t.dx - t.m11 * t.dy) / det};
  const int w = image.Width(), h = image.Height();
  // The rows the image's parallelogram reaches, within what may be drawn.
  double top = 1e300, bottom = -1e300, left = 1e300, right = -1e300;
  for (const PointF c :
       {PointF{0, 0}, PointF{double(w), 0}, PointF{0, double(h)}, PointF{double(w), double(h)}}) {
    const PointF m = t.Map(c);
    top = std::min(top, m.y);
    bottom = std::max(bottom, m.y);
    left = std::min(left, m.x);
    right = std::max(right, m.x);
  }
  const PixelRect lim = raster_.Limit();
  if (!std::isfinite(top) || !std::isfinite(bottom) || !std::isfinite(left) ||
      !std::isfinite(right))
    return;
  // Clamped on both sides: an image far off the output lies beyond any int.
  const auto within = [](double v, int lo, int hi) {
    return static_cast<int>(std::clamp<double>(v, lo, hi));
  };
  const int y0 = within(std::floor(top) - 1, lim.top, lim.bottom);
  const int y1 = within(std::ceil(bottom) + 1, lim.top, lim.bottom);
  const int x0 = within(std::floor(left) - 1, lim.left, lim.right);
  const int x1 = within(std::ceil(right) + 1, lim.left, lim.right);
  if (y0 >= y1 || x0 >= x1) return;

  const bool rop = !op.blend && op.rop != 0xCC;
  const bool readsS = !rop || Rop3ReadsSource(op.rop), readsP = rop && Rop3ReadsPattern(op.rop);
  if (rop && Rop3ReadsDestination(op.rop)) raster_.Split();
  const Ink pattern(op.brush, Mix::CopyPen);
  const double du = back.m11, dv = back.m12;
  const double marginU = std::min(1e-9, 1e-3 * (std::abs(back.m11) + std::abs(back.m21)));
  const double marginV = std::min(1e-9, 1e-3 * (std::abs(back.m12) + std::abs(back.m22)));
  for (int y = y0; y < y1; ++y) {
    const PointF start = back.Map({x0 + 0.5, y + 0.5});
    // An affine image covers one stretch of each row: found from the line's equations, then
    // trimmed to the pixels whose centres sample inside.
    double lo = x0, hi = x1;
    bool none = false;
    for (const auto& [c0, step, size] : {std::tuple{start.x, du, w}, {start.y, dv, h}}) {
      if (step == 0) {
        if (c0 < 0 || c0 >= size) none = true;
        continue;
      }
      const double a = x0 + (0 - c0) / step, b = x0 + (size - c0) / step;
      lo = std::max(lo, std::floor(std::min(a, b)) - 1);
      hi = std::min(hi, std::ceil(std::max(a, b)) + 1);
    }
    if (none || lo >= hi) continue;
    auto sample = [&](int x, int* u, int* v) {
      const double fu = SourcePixel(start.x + du * (x - x0), marginU),
                   fv = SourcePixel(start.y + dv * (x - x0), marginV);
      *u = static_cast<int>(std::clamp(fu, 0.0, double(w - 1)));
      *v = static_cast<int>(std::clamp(fv, 0.0, double(h - 1)));
      return fu >= 0 && fu < w && fv >= 0 && fv < h;
    };
    int from = static_cast<int>(lo), to = static_cast<int>(hi);
    int u = 0, v = 0;
    while (from < to && !sample(from, &u, &v)) ++from;
    while (to > from && !sample(to - 1, &u, &v)) --to;
    if (from >= to) continue;
    raster_.Clipped(y, from, to, [&](int row, int a, int b) {
      const auto n = static_cast<std::size_t>(b - a);
      if (readsS) {
        rowS_.resize(n);
        const Pixel opaque = rop ? 0xFF000000u : 0;
        if (dv == 0) {
          // Upright: one source row, and the column found from the same equation.
          sample(a, &u, &v);
          const Pixel* line = image.Row(v);
          auto column = [&](int x) { return SourcePixel(start.x + du * (x - x0), marginU); };
          // A bitmap stretched up repeats each source pixel over a run of output pixels:
          // the run's end is guessed from the slope and settled by the same equation.
          std::uint64_t runs = 0;
          for (int x = a; x < b; ++runs) {
            const double fu = column(x);
            int end = x + 1;
            if (du != 0 && std::abs(du) < 1) {
              const double edge = du > 0 ? fu + 1 : fu;
              const double guess = std::floor((edge - (start.x + du * (x - x0))) / du);
              end = static_cast<int>(std::clamp<double>(x + guess, x + 1, b));
              while (end > x + 1 && column(end - 1) != fu) --end;
              while (end < b && column(end) == fu) ++end;
            }
            const Pixel source = line[static_cast<int>(std::clamp(fu, 0.0, double(w - 1)))];
            if (!rop && !op.blend)
              raster_.CopyRun(row, x, end, source);
            else
              std::fill(rowS_.begin() + (x - a), rowS_.begin() + (end - a), source | opaque);
            x = end;
          }
          if (du != 0 && std::abs(du) < 1)
            raster_.CountStretchRuns(runs);
          else if (rop || op.blend)
            raster_.CountSamples(runs);  // a copy's pixels are spans of their own, counted
          if (!rop && !op.blend) return;
        } else {
          for (int x = a; x < b; ++x) {
            sample(x, &u, &v);
            rowS_[static_cast<std::size_t>(x - a)] = image.At(u, v) | opaque;
          }
          raster_.CountSamples(2 * n);  // both axes walked: twice an upright lookup
        }
      }
      if (op.blend) return raster_.BlendSpan(row, a, b, rowS_.data(), constantAlpha);
      if (!rop) return raster_.CopySpan(row, a, b, rowS_.data());
      if (readsP) {
        rowP_.resize(n);
        pattern.PatternRow(row, a, b - a, rowP_.data());
      }
      // A hatch without a background leaves its gaps as they were.
      const bool gaps = readsP && pattern.HatchGapsKept();
      if (gaps) {
        for (int layer = 0; layer < 2; ++layer)
          if (const Pixel* d = raster_.RowOf(layer, row)) saved_.insert(saved_.end(), d + a, d + b);
      }
      raster_.Rop3Span(row, a, b, op.rop, readsP ? rowP_.data() : nullptr,
                       readsS ? rowS_.data() : nullptr);
      if (gaps) {
        std::size_t k = 0;
        for (int layer = 0; layer < 2; ++layer) {
          Pixel* d = raster_.RowOf(layer, row);
          if (!d) continue;
          for (int x = a; x < b; ++x, ++k)
            if (!pattern.OnHatch(x, row)) d[x] = saved_[k];
        }
        saved_.clear();
      }
    });
  }
}

void RasterPaintDevice::FloodFill(int x, int y, Pixel color, bool surface, const DevBrush& brush) {
  const Ink ink(brush, brush.mix);
  if (!ink.Draws()) return;
  // Where a flood stops depends on what lies below, which differs over black and white: each
  // layer floods by its own pixels.
  raster_.Split();
  for (int layer = 0; layer < 2; ++layer) raster_.Flood(layer, x, y, color, surface, ink);
}

Touched RasterPaintDevice::Cost() const {
  Touched cost = raster_.Cost();
  const text::TextWork& work = text_.Work();
  cost.glyphs += work.glyphsDrawn;
  cost.glyphPixels += work.coveragePixels;
  cost.fontMatches += work.fontMatches;
  cost.glyphLoads += work.glyphLoads;
  cost.glyphRenders += work.glyphRenders;
  cost.renderedPixels += work.renderedPixels;
  return cost;
}

double RasterPaintDevice::WorkDone() const {
  using namespace limits;
  const Touched t = Cost();
  // Spans and pixels are written on both layers once split; the split itself the player
  // charges when it asks for it.
  const double drawn = static_cast<double>(t.spans) * kWorkPerSpan +
                       static_cast<double>(t.pixels) * kWorkPerTouchedPixel +
                       static_cast<double>(t.samples) * kWorkPerSample +
                       static_cast<double>(t.stretchRuns) * kWorkPerStretchRun +
                       static_cast<double>(t.blended) * kWorkPerBlendedPixel;
  const double text = static_cast<double>(t.glyphs) * kWorkPerGlyphDrawn +
                      static_cast<double>(t.glyphPixels) * kWorkPerTouchedPixel +
                      static_cast<double>(t.fontMatches) * kWorkPerFontMatch +
                      static_cast<double>(t.glyphLoads) * kWorkPerGlyphLoad +
                      static_cast<double>(t.renderedPixels) * kWorkPerRenderedPixel;
  return (drawn + text) * DrawCost();
}

Surface RasterPaintDevice::TakeResult() {
  return raster_.Take();
}

std::unique_ptr<RasterDevice> MakeRasterPaintDevice(int width, int height) {
  return std::make_unique<RasterPaintDevice>(width, height);
}

}  // namespace vcl::raster
