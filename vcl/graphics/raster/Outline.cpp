#include "vcl/graphics/raster/Outline.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "vcl/graphics/raster/Raster.h"

namespace vcl::raster {

using meta::PointF;

namespace {

// A stand-in built from simple pieces (a quadrilateral per segment, a disc or a wedge per
// join and cap) until the outliner that traces GDI's own widening replaces it.
class PieceOutline {
 public:
  explicit PieceOutline(double halfWidth) : hw_(halfWidth) {}

  void Polygon(std::vector<PointF> points) {
    if (points.size() < 3) return;
    double area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointF& a = points[i];
      const PointF& b = points[(i + 1) % points.size()];
      area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) return;
    if (area < 0) std::reverse(points.begin(), points.end());
    out_.MoveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) out_.LineTo(points[i]);
    out_.Close();
  }

  void Disc(PointF c) {
    // Enough sides that no side strays more than a quarter pixel inside the circle.
    const double step = hw_ > 0.25 ? 2 * std::acos(1 - 0.25 / hw_) : std::numbers::pi / 4;
    const int n = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / step)), 8, 1024);
    std::vector<PointF> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      points.push_back({c.x + hw_ * std::cos(a), c.y + hw_ * std::sin(a)});
    }
    Polygon(std::move(points));
  }

  meta::Path Take() { return std::move(out_); }

 private:
  double hw_;
  meta::Path out_;
};

// GDI's dashes for a geometric pen, in multiples of its width: on, off, on, ...
const std::vector<double>& GeometricDashes(meta::PenStyle style) {
  static const std::vector<double> kSolid, kDash{3, 1}, kDot{1, 1}, kDashDot{3, 1, 1, 1},
      kDashDotDot{3, 1, 1, 1, 1, 1};
  switch (style) {
    case meta::PenStyle::Dash:
      return kDash;
    case meta::PenStyle::Dot:
      return kDot;
    case meta::PenStyle::DashDot:
      return kDashDot;
    case meta::PenStyle::DashDotDot:
      return kDashDotDot;
    default:
      return kSolid;
  }
}

PointF Normal(PointF a, PointF b, double length) {
  const double dx = b.x - a.x, dy = b.y - a.y, d = std::hypot(dx, dy);
  return {-dy / d * length, dx / d * length};
}

}  // namespace

meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen) {
  const double hw = pen.width / 2;
  PieceOutline outline(hw);
  // Figures of distinct device points, curves flattened.
  std::vector<PointF> points;
  auto figure = [&](bool closed) {
    if (closed && points.size() > 1 && points.front().x == points.back().x &&
        points.front().y == points.back().y)
      points.pop_back();
    if (points.empty()) return;
    if (points.size() == 1) {
      if (pen.cap == meta::PenCap::Round) outline.Disc(points[0]);
      if (pen.cap == meta::PenCap::Square)
        outline.Polygon({{points[0].x - hw, points[0].y - hw},
                         {points[0].x + hw, points[0].y - hw},
                         {points[0].x + hw, points[0].y + hw},
                         {points[0].x - hw, points[0].y + hw}});
      points.clear();
      return;
    }
    const std::size_t n = points.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      PointF a = points[i], b = points[(i + 1) % n];
      const PointF nv = Normal(a, b, hw);
      if (!closed && pen.cap == meta::PenCap::Square) {
        const PointF along{nv.y, -nv.x};  // hw along the segment
        if (i == 0) a = {a.x - along.x, a.y - along.y};
        if (i + 1 == segments) b = {b.x + along.x, b.y + along.y};
      }
      outline.Polygon({{a.x + nv.x, a.y + nv.y},
                       {b.x + nv.x, b.y + nv.y},
                       {b.x - nv.x, b.y - nv.y},
                       {a.x - nv.x, a.y - nv.y}});
    }
    for (std::size_t i = 0; i < n; ++i) {
      const bool end = !closed && (i == 0 || i + 1 == n);
      const PointF v = points[i];
      if (end) {
        if (pen.cap == meta::PenCap::Round) outline.Disc(v);
        continue;
      }
      if (pen.join == meta::PenJoin::Round) {
        outline.Disc(v);
        continue;
      }
      const PointF prev = points[(i + n - 1) % n], next = points[(i + 1) % n];
      const PointF n1 = Normal(prev, v, hw), n2 = Normal(v, next, hw);
      // The outer side is where the turn opens.
      const double turn = (v.x - prev.x) * (next.y - v.y) - (v.y - prev.y) * (next.x - v.x);
      const double side = turn > 0 ? -1 : 1;
      const PointF o1{v.x + side * n1.x, v.y + side * n1.y},
          o2{v.x + side * n2.x, v.y + side * n2.y};
      if (pen.join == meta::PenJoin::Miter) {
        const double cosTheta = (n1.x * n2.x + n1.y * n2.y) / (hw * hw);
        const double half = std::sqrt(std::max(0.0, (1 + cosTheta) / 2));  // cos of half the turn
        if (half > 0 && 1 / half <= pen.miterLimit) {
          const PointF mid{n1.x + n2.x, n1.y + n2.y};
          const double len = std::hypot(mid.x, mid.y);
          if (len > 0) {
            const double reach = hw / half;
            const PointF tip{v.x + side * mid.x / len * reach, v.y + side * mid.y / len * reach};
            outline.Polygon({v, o1, tip, o2});
            continue;
          }
        }
      }
      outline.Polygon({v, o1, o2});
    }
    points.clear();
  };
  // A styled pen's dashes, in pen widths, each outlined as an open figure of its own.
  const std::vector<double>& dashes = GeometricDashes(pen.style);
  std::vector<PointF> whole;
  auto dashed = [&](bool closed) {
    if (closed && !whole.empty()) whole.push_back(whole.front());
    std::size_t index = 0;
    double left = dashes[0] * pen.width;
    bool on = true;
    points.assign(1, whole.front());
    for (std::size_t i = 1; i < whole.size(); ++i) {
      PointF a = whole[i - 1];
      const PointF b = whole[i];
      double length = std::hypot(b.x - a.x, b.y - a.y);
      while (length > left) {
        const double t = left / length;
        a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        length -= left;
        if (on) {
          points.push_back(a);
          figure(false);
        } else {
          points.assign(1, a);
        }
        on = !on;
        index = (index + 1) % dashes.size();
        left = dashes[index] * pen.width;
      }
      left -= length;
      if (on) points.push_back(b);
    }
    if (on && points.size() > 1) figure(false);
    points.clear();
  };
  // Widened as GDI widens: on the figures of device points it flattens the path into.
  for (const Figure& f : Flatten(devicePath)) {
    std::vector<PointF>& into = dashes.empty() ? points : whole;
    for (const IPoint& p : f.points) {
      const PointF q{static_cast<double>(p.x), static_cast<double>(p.y)};
      if (into.empty() || into.back().x != q.x || into.back().y != q.y) into.push_back(q);
    }
    if (dashes.empty() || pen.width <= 0) {
      if (!dashes.empty()) points.swap(whole);
      figure(f.closed);
    } else if (!whole.empty()) {
      dashed(f.closed);
    }
    whole.clear();
  }
  return outline.Take();
}

}  // namespace vcl::raster
