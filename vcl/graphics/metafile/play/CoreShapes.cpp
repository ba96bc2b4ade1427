#include <array>
#include <cmath>
#include <numbers>

#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/play/Core.h"

// The drawing core's shapes, paths and clip steps that both formats' records come to.
namespace vcl::meta {

namespace {

bool Finite(const Affine& t) {
  return std::isfinite(t.m11) && std::isfinite(t.m12) && std::isfinite(t.m21) &&
         std::isfinite(t.m22) && std::isfinite(t.dx) && std::isfinite(t.dy);
}

}  // namespace

void Core::Shape(Path path, bool fill, bool stroke) {
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  // Mapped where it lies: a shape may hold millions of points.
  path.MapInPlace(t);
  if (recording_) {
    path_.Append(path);
    return;
  }
  if (fill) FillDevice(path);
  if (stroke) StrokeDevice(path);
}

void Core::MoveTo(PointF p) {
  dc_.state.current = p;
  if (recording_) path_.MoveTo(ToDevice().Map(p));
}

template <typename Points>
void Core::PolyToPoints(const Points& points, bool bezier) {
  const std::size_t used = bezier ? points.size() / 3 * 3 : points.size();
  if (used == 0) return;
  const Affine t = ToDevice();
  Path drawn;
  if (recording_) {
    // Continue the figure under construction, or start one at the current position.
    if (path_.Empty() || path_.LastOp() == Path::Op::Close) path_.MoveTo(t.Map(dc_.state.current));
  } else {
    drawn.Reserve(1 + (bezier ? used / 3 : used), 1 + used);
    drawn.MoveTo(t.Map(dc_.state.current));
  }
  dc_.state.current = points[used - 1];
  if (!Finite(t)) return;
  Path& path = recording_ ? path_ : drawn;
  if (recording_) path_.Grow(bezier ? used / 3 : used, used);
  if (bezier) {
    for (std::size_t i = 0; i + 3 <= used; i += 3)
      path.CubicTo(t.Map(points[i]), t.Map(points[i + 1]), t.Map(points[i + 2]));
  } else {
    for (std::size_t i = 0; i < used; ++i) path.LineTo(t.Map(points[i]));
  }
  if (!recording_) StrokeDevice(drawn);
}

void Core::LineTo(PointF p) {
  PolyToPoints(std::array{p}, false);
}

void Core::PolyTo(const PointView& points, bool bezier) {
  PolyToPoints(points, bezier);
}

void Core::Poly(const PointView& points, bool closed, bool bezier) {
  if (points.empty()) return;
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  Path drawn;
  if (!recording_) drawn.Reserve(points.size() + 1, points.size());
  Path& path = recording_ ? path_ : drawn;
  path.MoveTo(t.Map(points[0]));
  if (bezier) {
    for (std::size_t i = 1; i + 3 <= points.size(); i += 3)
      path.CubicTo(t.Map(points[i]), t.Map(points[i + 1]), t.Map(points[i + 2]));
  } else {
    for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(t.Map(points[i]));
  }
  if (closed) path.Close();
  if (recording_) return;
  if (closed) FillDevice(drawn);
  StrokeDevice(drawn);
}

void Core::PolyPoly(const CountView& counts, const PointView& points, bool closed) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) total += counts[i];
  if (total > points.size()) return;
  const auto used = static_cast<std::size_t>(total);
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  Path drawn;
  if (!recording_) drawn.Reserve(used + counts.size(), used);
  Path& path = recording_ ? path_ : drawn;
  std::size_t at = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::size_t count = counts[i];
    if (count == 0) continue;
    path.MoveTo(t.Map(points[at]));
    for (std::size_t k = 1; k < count; ++k) path.LineTo(t.Map(points[at + k]));
    if (closed) path.Close();
    at += count;
  }
  if (recording_) return;
  // One fill for all, so overlapping rings make holes by the fill mode.
  if (closed) FillDevice(drawn);
  StrokeDevice(drawn);
}

void Core::BeginPath() {
  recording_ = true;
  path_ = Path{};
}

void Core::AbortPath() {
  recording_ = false;
  path_ = Path{};
}

void Core::DrawPath(bool fill, bool stroke) {
  recording_ = false;
  if (fill) FillDevice(path_);
  if (stroke) StrokeDevice(path_);
  path_ = Path{};
}

void Core::PolyPolyline(const CountView& counts, const PointView& points) {
  // Each line on its own, but none when the counts ask for more points than there are.
  std::uint64_t used = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) used += counts[i];
  if (used > points.size()) return;
  std::size_t from = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    Poly(points.Sub(from, counts[i]), false, false);
    from += counts[i];
  }
}

PixelRect Core::InsideFrame(PixelRect box, const DevPen& pen) const {
  // Moved in by half the pen, the odd pixel of an even pen on the left and top, and left in
  // whatever order that gives.
  if (!dc_.state.pen.insideFrame || pen.style == PenStyle::Null) return box;
  const int w = static_cast<int>(pen.width);
  return {box.left + w / 2, box.top + w / 2, box.right - (w - 1) / 2, box.bottom - (w - 1) / 2};
}

void Core::Rectangle(RectF box) {
  const Affine t = ToDevice();
  if (data_.emf || recording_ || mode_ != Mode::Paint || !Finite(t) || t.m12 != 0 || t.m21 != 0)
    return Shape(RectPath(box), true, true);
  // A WMF plays in GDI's compatible mode: the outline runs along the box's last column and
  // row instead of past them, and the inside stops short of them too; with a one-pixel pen
  // it starts inside the outline's first column and row. An EMF's rectangle is the polygon
  // of its corners.
  auto device = [](double v) {
    return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9) + 0.5));
  };
  const PointF a = t.Map({box.left, box.top}), b = t.Map({box.right, box.bottom});
  const PixelRect ordered{std::min(device(a.x), device(b.x)), std::min(device(a.y), device(b.y)),
                          std::max(device(a.x), device(b.x)), std::max(device(a.y), device(b.y))};
  if (ordered.left == ordered.right || ordered.top == ordered.bottom) return;
  const DevPen pen = MakePen();
  // An inside-frame pen wider than the box turns it inside out; the outline follows its
  // corners as they are, a wide pen's inside is the rectangle between them.
  const PixelRect frame = InsideFrame(ordered, pen);
  const double l = frame.left, top = frame.top, r = frame.right, bottom = frame.bottom;
  const bool onePixel = pen.style != PenStyle::Null && !(std::round(pen.width) > 1);
  if (onePixel || pen.style == PenStyle::Null) {
    const double in = onePixel ? 1 : 0;
    if (l + in < r - 1 && top + in < bottom - 1)
      FillDevice(RectPath({l + in, top + in, r - 1, bottom - 1}));
  } else {
    FillDevice(RectPath({std::min(l, r - 1), std::min(top, bottom - 1), std::max(l, r - 1),
                         std::max(top, bottom - 1)}));
  }
  Path outline;
  const double y0 = dc_.state.clockwise ? bottom - 1 : top,
               y1 = dc_.state.clockwise ? top : bottom - 1;
  outline.MoveTo({r - 1, y0});
  outline.LineTo({l, y0});
  outline.LineTo({l, y1});
  outline.LineTo({r - 1, y1});
  outline.Close();
  DeviceStroke(outline, pen);
}

void Core::Ellipse(RectF box) {
  DrawTraced({DevShape::Kind::Ellipse, box, {}, {}, {}, {}}, EllipsePath(box));
}

void Core::RoundRect(RectF box, double cornerW, double cornerH) {
  DrawTraced({DevShape::Kind::RoundRect, box, {cornerW, cornerH}, {}, {}, {}},
             RoundRectPath(box, cornerW, cornerH));
}

void Core::Arc(RectF box, PointF start, PointF end, ArcKind kind, bool arcTo) {
  // ArcTo also draws from and moves the current position.
  const PointF from = dc_.state.current;
  // GDI turns the arc the set way on the device: in logical units the other way where the
  // mapping mirrors an axis.
  const Affine t = ToDevice();
  const bool mirrored = t.m11 * t.m22 - t.m12 * t.m21 < 0;
  Path path;
  if (arcTo) path.MoveTo(from);
  AddArc(path, box, start, end, dc_.state.clockwise != mirrored, kind, arcTo);
  if (arcTo) dc_.state.current = ArcEndPoint(box, end);
  if (arcTo && recording_) {
    // Without its move: the arc continues the figure under construction.
    Path joined;
    for (auto step = ++path.begin(); step != path.end(); ++step) joined.Add(*step);
    path_.Append(joined.Mapped(ToDevice()));
    return;
  }
  const DevShape::Kind traced = kind == ArcKind::Chord ? DevShape::Kind::Chord
                                : kind == ArcKind::Pie ? DevShape::Kind::Pie
                                                       : DevShape::Kind::Arc;
  TracedShape shape{traced, box, {}, start, end, {}};
  if (arcTo) shape.from = from;
  DrawTraced(shape, std::move(path));
}

void Core::DrawTraced(const TracedShape& shape, Path logical) {
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  Path device = std::move(logical);
  device.MapInPlace(t);
  if (recording_) {
    path_.Append(device);
    return;
  }
  const bool closed = shape.kind != DevShape::Kind::Arc;
  // GDI traces a shape itself on the box's corners in device points, which a turn or a
  // shear of the mapping would not keep: it draws those as a path, as the curves are.
  if (mode_ == Mode::Paint && t.m12 == 0 && t.m21 == 0) {
    // Mapped and rounded as GDI maps points, within what an int holds.
    auto point = [&](PointF p) {
      const PointF d = t.Map(p);
      return DevShape::Point{static_cast<int>(std::floor(std::clamp(d.x, -1e9, 1e9) + 0.5)),
                             static_cast<int>(std::floor(std::clamp(d.y, -1e9, 1e9) + 0.5))};
    };
    DevShape s;
    s.kind = shape.kind;
    const DevShape::Point a = point({shape.box.left, shape.box.top});
    const DevShape::Point b = point({shape.box.right, shape.box.bottom});
    s.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const DevShape::Point origin = point({0, 0}), corner = point(shape.corner);
    s.cornerWidth = std::abs(corner.x - origin.x);
    s.cornerHeight = std::abs(corner.y - origin.y);
    s.start = point(shape.start);
    s.end = point(shape.end);
    if (shape.from) s.from = point(*shape.from);
    s.clockwise = dc_.state.clockwise;
    // GDI draws nothing in a box without area, and an inside-frame pen's shape in the box
    // moved in by half the pen.
    if (s.box.left == s.box.right || s.box.top == s.box.bottom) return;
    const DevPen pen = MakePen();
    s.box = InsideFrame(s.box, pen);
    const int w = s.box.right - s.box.left, h = s.box.bottom - s.box.top;
    const bool round = s.kind == DevShape::Kind::Ellipse || s.kind == DevShape::Kind::RoundRect;
    const int cornerW = s.kind == DevShape::Kind::Ellipse ? w : std::min(w, s.cornerWidth);
    const int cornerH = s.kind == DevShape::Kind::Ellipse ? h : std::min(h, s.cornerHeight);
    // Corners of two pixels or less round nothing: GDI draws the rectangle.
    if (round && (cornerW <= 2 || cornerH <= 2)) return Rectangle(shape.box);
    // An arc in a box the pen has turned inside out has no points.
    if (w <= 0 || h <= 0) return;
    const DevBrush brush = MakeBrush();
    bool strokes = pen.style != PenStyle::Null;
    bool fills = closed && brush.style != BrushStyle::Null;
    // GDI's points cost in proportion to the shape's size: one that reaches the output and
    // is not far larger than any output is traced (also where it runs out of a part of the
    // picture, which must meet the next part's pixels); others go as curves, cut to the
    // output.
    constexpr int kTraced = 1 << 17;
    const double reach = std::min(pen.width, 2.0 * (outputRect_.right + outputRect_.bottom)) + 4;
    const PixelRect& box = s.box;
    const bool small =
        box.left > -kTraced && box.top > -kTraced && box.right < kTraced && box.bottom < kTraced;
    const bool meets = box.left < outputRect_.right + reach && box.right > -reach &&
                       box.top < outputRect_.bottom + reach && box.bottom > -reach;
    if (small && meets) {
      if (fills && !ChargeFill(device, brush.style != BrushStyle::Solid, brush.mix)) fills = false;
      if (strokes && !ChargeStroke(device, pen)) strokes = false;
      if (!fills && !strokes) return;
      s.path = std::move(device);
      device_.Shape(s, fills ? &brush : nullptr, strokes ? &pen : nullptr);
      return;
    }
  }
  if (closed) FillDevice(device);
  StrokeDevice(device);
}

void Core::AngleArc(PointF c, double radius, double startDegrees, double sweepDegrees) {
  const double a0 = startDegrees * std::numbers::pi / 180;
  const double sweep = sweepDegrees * std::numbers::pi / 180;
  if (!std::isfinite(a0) || !std::isfinite(sweep) || sweep == 0) return;
  const RectF box{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
  const PointF start{c.x + radius * std::cos(a0), c.y - radius * std::sin(a0)};
  const PointF end{c.x + radius * std::cos(a0 + sweep), c.y - radius * std::sin(a0 + sweep)};
  Path path;
  path.MoveTo(dc_.state.current);
  AddArc(path, box, start, end, sweep < 0, ArcKind::Open, true);
  dc_.state.current = end;
  Shape(path, false, true);
}

void Core::PolyDraw(const PointView& points, std::span<const std::uint8_t> types) {
  const std::size_t count = points.size();
  Path path;
  PointF current = dc_.state.current, figureStart = current;
  if (count == 0 || (types[0] & pt::kMoveTo) != pt::kMoveTo) path.MoveTo(current);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t kind = types[i];
    const PointF p = points[i];
    if ((kind & pt::kMoveTo) == pt::kMoveTo) {
      path.MoveTo(p);
      figureStart = p;
    } else if ((kind & pt::kMoveTo) == pt::kLineTo) {
      path.LineTo(p);
    } else if ((kind & pt::kMoveTo) == pt::kBezierTo && i + 2 < count) {
      path.CubicTo(p, points[i + 1], points[i + 2]);
      i += 2;
    } else {
      return;  // GDI draws nothing, and moves nothing, for a list it cannot follow
    }
    current = points[i];
    if (types[i] & pt::kCloseFigure) {
      path.Close();
      current = figureStart;
    }
  }
  dc_.state.current = current;
  Shape(std::move(path), false, true);
}

void Core::SetPixel(PointF logical, Pixel color) {
  const PointF d = ToDevice().Map(logical);
  Path px = RectPath({std::floor(d.x), std::floor(d.y), std::floor(d.x) + 1, std::floor(d.y) + 1});
  DeviceFill(px, SolidBrush(color), false);
}

std::optional<std::vector<RectF>> Core::ChargedRects(const RectView& rects) {
  if (!budget_.ChargePoints(rects.size())) return std::nullopt;
  std::vector<RectF> out(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) out[i] = rects[i];
  return out;
}

}  // namespace vcl::meta
