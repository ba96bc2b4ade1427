#include <cmath>
#include <numbers>

#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// The drawing core's shapes, paths and clip steps that both formats' records come to.
namespace vcl::meta {

void Player::ModifyWorld(const Affine& x, std::uint32_t mode) {
  DcState& s = state_;
  if (mode == mwt::kIdentity)
    s.world = Affine{};
  else if (mode == mwt::kLeftMultiply)
    s.world = x.Then(s.world);
  else if (mode == mwt::kRightMultiply)
    s.world = s.world.Then(x);
  else if (mode == mwt::kSet)
    s.world = x;
}

void Player::BeginPath() {
  recording_ = true;
  path_ = Path{};
}

void Player::AbortPath() {
  recording_ = false;
  path_ = Path{};
}

void Player::DrawPath(bool fill, bool stroke) {
  recording_ = false;
  if (fill) FillDevice(path_);
  if (stroke) StrokeDevice(path_);
  path_ = Path{};
}

void Player::SelectClipPath(std::uint32_t mode) {
  recording_ = false;
  // RGN_XOR is taken as RGN_AND, as is any mode GDI does not know.
  if (mode == rgn::kCopy) AddClip({ClipStep::Kind::Reset, {}});
  const auto kind = mode == rgn::kOr     ? ClipStep::Kind::Unite
                    : mode == rgn::kDiff ? ClipStep::Kind::Exclude
                                         : ClipStep::Kind::Intersect;
  AddClip({kind, std::move(path_)});
  path_ = Path{};
}

void Player::ClipRect(RectF logical, ClipStep::Kind kind) {
  AddClip({kind, RectPath(logical).Mapped(ToDevice())});
}

void Player::PolyPolyline(const CountView& counts, const PointView& points) {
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

void Player::Arc(RectF box, PointF start, PointF end, ArcKind kind, bool arcTo) {
  // ArcTo also draws from and moves the current position.
  Path path;
  if (arcTo) path.MoveTo(state_.current);
  AddArc(path, box, start, end, state_.clockwise, kind, arcTo);
  if (arcTo) state_.current = ArcEndPoint(box, end);
  if (arcTo && recording_) {
    // Without its move: the arc continues the figure under construction.
    Path joined;
    for (auto step = ++path.begin(); step != path.end(); ++step) joined.Add(*step);
    path_.Append(joined.Mapped(ToDevice()));
    return;
  }
  Shape(path, kind != ArcKind::Open, true);
}

void Player::AngleArc(PointF c, double radius, double startDegrees, double sweepDegrees) {
  const double a0 = startDegrees * std::numbers::pi / 180;
  const double sweep = sweepDegrees * std::numbers::pi / 180;
  if (!std::isfinite(a0) || !std::isfinite(sweep) || sweep == 0) return;
  const RectF box{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
  const PointF start{c.x + radius * std::cos(a0), c.y - radius * std::sin(a0)};
  const PointF end{c.x + radius * std::cos(a0 + sweep), c.y - radius * std::sin(a0 + sweep)};
  Path path;
  path.MoveTo(state_.current);
  AddArc(path, box, start, end, sweep < 0, ArcKind::Open, true);
  state_.current = end;
  Shape(path, false, true);
}

void Player::PolyDraw(const PointView& points, std::span<const std::uint8_t> types) {
  const std::size_t count = points.size();
  Path path;
  PointF current = state_.current, figureStart = current;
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
  state_.current = current;
  Shape(std::move(path), false, true);
}

void Player::SetPixel(PointF logical, Pixel color) {
  const PointF d = ToDevice().Map(logical);
  Path px = RectPath({std::floor(d.x), std::floor(d.y), std::floor(d.x) + 1, std::floor(d.y) + 1});
  DeviceFill(px, SolidBrush(color), false);
}

std::optional<std::vector<RectF>> Player::ChargedRects(const RectView& rects) {
  if (!ChargePoints(rects.size())) return std::nullopt;
  std::vector<RectF> out(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) out[i] = rects[i];
  return out;
}

}  // namespace vcl::meta
