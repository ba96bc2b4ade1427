#include "vcl/graphics/metafile/Geometry.h"

#include <cmath>
#include <numbers>

namespace vcl::meta {

Affine Affine::Then(const Affine& n) const {
  return {m11 * n.m11 + m12 * n.m21,      m11 * n.m12 + m12 * n.m22,
          m21 * n.m11 + m22 * n.m21,      m21 * n.m12 + m22 * n.m22,
          dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
}

double Affine::Scale() const {
  return std::sqrt(std::abs(Determinant()));
}

bool Affine::Invertible() const {
  const double det = Determinant();
  return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(dx) && std::isfinite(dy);
}

Affine Translate(double x, double y) {
  return {1, 0, 0, 1, x, y};
}
Affine ScaleBy(double sx, double sy) {
  return {sx, 0, 0, sy, 0, 0};
}

void Path::Append(const Path& other) {
  elements.insert(elements.end(), other.elements.begin(), other.elements.end());
}

Path Path::Mapped(const Affine& t) const {
  Path out;
  out.elements.reserve(elements.size());
  for (auto e : elements) {
    for (auto& p : e.p) p = t.Map(p);
    out.elements.push_back(e);
  }
  return out;
}

Path RectPath(const RectF& r) {
  Path p;
  p.MoveTo({r.left, r.top});
  p.LineTo({r.right, r.top});
  p.LineTo({r.right, r.bottom});
  p.LineTo({r.left, r.bottom});
  p.Close();
  return p;
}

namespace {

constexpr double kPi = std::numbers::pi;

struct Ellipse {
  double cx, cy, rx, ry;
  explicit Ellipse(const RectF& r)
      : cx((r.left + r.right) / 2),
        cy((r.top + r.bottom) / 2),
        rx(std::abs(r.right - r.left) / 2),
        ry(std::abs(r.bottom - r.top) / 2) {}
  // Angles run counter-clockwise on a y-down screen, hence the minus on y.
  PointF At(double t) const { return {cx + rx * std::cos(t), cy - ry * std::sin(t)}; }
  PointF Tangent(double t) const { return {-rx * std::sin(t), -ry * std::cos(t)}; }
  double AngleOf(PointF p) const {
    const double ux = rx > 0 ? (p.x - cx) / rx : p.x - cx;
    const double uy = ry > 0 ? (cy - p.y) / ry : cy - p.y;
    return (ux == 0 && uy == 0) ? 0 : std::atan2(uy, ux);
  }
};

// Cubic pieces of at most a quarter turn each, from t0 through sweep (signed).
void AddSweep(Path& path, const Ellipse& e, double t0, double sweep) {
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double t = t0;
  for (int i = 0; i < pieces; ++i) {
    const PointF a = e.At(t), ta = e.Tangent(t);
    const PointF b = e.At(t + step), tb = e.Tangent(t + step);
    path.CubicTo({a.x + k * ta.x, a.y + k * ta.y}, {b.x - k * tb.x, b.y - k * tb.y}, b);
    t += step;
  }
}

}  // namespace

Path EllipsePath(const RectF& r) {
  Path p;
  const Ellipse e(r);
  p.MoveTo(e.At(0));
  AddSweep(p, e, 0, 2 * kPi);
  p.Close();
  return p;
}

Path RoundRectPath(const RectF& r, double cornerW, double cornerH) {
  const double w = std::abs(r.right - r.left), h = std::abs(r.bottom - r.top);
  const double rx = std::min(std::abs(cornerW), w) / 2, ry = std::min(std::abs(cornerH), h) / 2;
  if (rx <= 0 || ry <= 0) return RectPath(r);
  const double l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
  const double rr = l + w, b = t + h;
  Path p;
  p.MoveTo({rr - rx, t});
  AddSweep(p, Ellipse({rr - 2 * rx, t, rr, t + 2 * ry}), kPi / 2, -kPi / 2);
  p.LineTo({rr, b - ry});
  AddSweep(p, Ellipse({rr - 2 * rx, b - 2 * ry, rr, b}), 0, -kPi / 2);
  p.LineTo({l + rx, b});
  AddSweep(p, Ellipse({l, b - 2 * ry, l + 2 * rx, b}), -kPi / 2, -kPi / 2);
  p.LineTo({l, t + ry});
  AddSweep(p, Ellipse({l, t, l + 2 * rx, t + 2 * ry}), kPi, -kPi / 2);
  p.Close();
  return p;
}

void AddArc(Path& path, const RectF& r, PointF start, PointF end, bool clockwise, ArcKind kind,
            bool connect) {
  const Ellipse e(r);
  const double t0 = e.AngleOf(start);
  double sweep = e.AngleOf(end) - t0;
  // Equal rays draw the whole ellipse.
  if (clockwise) {
    while (sweep >= 0) sweep -= 2 * kPi;
  } else {
    while (sweep <= 0) sweep += 2 * kPi;
  }
  if (connect && !path.Empty())
    path.LineTo(e.At(t0));
  else
    path.MoveTo(e.At(t0));
  AddSweep(path, e, t0, sweep);
  if (kind == ArcKind::Pie) path.LineTo({e.cx, e.cy});
  if (kind != ArcKind::Open) path.Close();
}

PointF ArcEndPoint(const RectF& r, PointF end) {
  const Ellipse e(r);
  return e.At(e.AngleOf(end));
}

}  // namespace vcl::meta
