#include "vcl/graphics/metafile/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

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
  ops_.insert(ops_.end(), other.ops_.begin(), other.ops_.end());
  points_.insert(points_.end(), other.points_.begin(), other.points_.end());
}

Path Path::Mapped(const Affine& t) const {
  Path out;
  out.ops_ = ops_;
  out.points_.reserve(points_.size());
  for (PointF p : points_) out.points_.push_back(t.Map(p));
  return out;
}

void Path::MapInPlace(const Affine& t) {
  for (PointF& p : points_) p = t.Map(p);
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

namespace vcl::meta {

namespace {

bool Inside(PointF p, const RectF& b) {
  return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

// Lines enough to follow a cubic within a quarter pixel: its flattening error with n lines
// is at most an eighth of its largest second derivative (six times the control points'
// largest second difference) over n squared.
int CubicSteps(PointF p0, PointF c1, PointF c2, PointF p3) {
  const double d1 = std::hypot(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y);
  const double d2 = std::hypot(c1.x - 2 * c2.x + p3.x, c1.y - 2 * c2.y + p3.y);
  const double n = std::ceil(std::sqrt(3 * std::max(d1, d2)));
  return n >= 1 && n <= 32 ? static_cast<int>(n) : n > 32 ? 32 : 1;
}

// The figures of a path as point lists (cubics reaching outside box flattened), each with
// whether it was closed.
struct Figure {
  std::vector<PointF> points;
  bool closed = false;
};

std::vector<Figure> Figures(const Path& path) {
  std::vector<Figure> out;
  PointF at;
  for (const Path::Step e : path) {
    switch (e.op) {
      case Path::Op::Move:
        out.push_back({{e.p[0]}, false});
        at = e.p[0];
        break;
      case Path::Op::Line:
        if (out.empty()) out.push_back({{at}, false});
        out.back().points.push_back(e.p[0]);
        at = e.p[0];
        break;
      case Path::Op::Cubic: {
        if (out.empty()) out.push_back({{at}, false});
        const PointF p0 = at;
        const int steps = CubicSteps(p0, e.p[0], e.p[1], e.p[2]);
        for (int k = 1; k <= steps; ++k) {
          const double t = static_cast<double>(k) / steps, u = 1 - t;
          const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
          out.back().points.push_back({w0 * p0.x + w1 * e.p[0].x + w2 * e.p[1].x + w3 * e.p[2].x,
                                       w0 * p0.y + w1 * e.p[0].y + w2 * e.p[1].y + w3 * e.p[2].y});
        }
        at = e.p[2];
        break;
      }
      case Path::Op::Close:
        if (!out.empty()) {
          out.back().closed = true;
          at = out.back().points.front();
          out.push_back({{at}, false});
        }
        break;
    }
  }
  // A point at infinity has no place on any raster.
  for (Figure& f : out)
    std::erase_if(f.points, [](PointF p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
  std::erase_if(out, [](const Figure& f) { return f.points.size() < 2; });
  return out;
}

// One Sutherland-Hodgman pass: the polygon's part on the inside of one box edge.
template <typename In, typename Cross>
std::vector<PointF> CutEdge(const std::vector<PointF>& poly, In inside, Cross cross) {
  std::vector<PointF> out;
  if (poly.empty()) return out;
  out.reserve(poly.size() + 4);
  PointF prev = poly.back();
  bool prevIn = inside(prev);
  for (PointF p : poly) {
    const bool in = inside(p);
    if (in != prevIn) out.push_back(cross(prev, p));
    if (in) out.push_back(p);
    prev = p;
    prevIn = in;
  }
  return out;
}

std::vector<PointF> CutPolygon(std::vector<PointF> poly, const RectF& b) {
  auto atX = [](PointF a, PointF c, double x) {
    return PointF{x, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x)};
  };
  auto atY = [](PointF a, PointF c, double y) {
    return PointF{a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y};
  };
  poly = CutEdge(
      poly, [&](PointF p) { return p.x >= b.left; },
      [&](PointF a, PointF c) { return atX(a, c, b.left); });
  poly = CutEdge(
      poly, [&](PointF p) { return p.x <= b.right; },
      [&](PointF a, PointF c) { return atX(a, c, b.right); });
  poly = CutEdge(
      poly, [&](PointF p) { return p.y >= b.top; },
      [&](PointF a, PointF c) { return atY(a, c, b.top); });
  poly = CutEdge(
      poly, [&](PointF p) { return p.y <= b.bottom; },
      [&](PointF a, PointF c) { return atY(a, c, b.bottom); });
  return poly;
}

// Liang-Barsky: the part of segment a-c inside the box, if any.
bool CutSegment(PointF& a, PointF& c, const RectF& b) {
  double t0 = 0, t1 = 1;
  const double dx = c.x - a.x, dy = c.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - b.left, b.right - a.x, a.y - b.top, b.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  const PointF start{a.x + t0 * dx, a.y + t0 * dy};
  c = {a.x + t1 * dx, a.y + t1 * dy};
  a = start;
  return true;
}

}  // namespace

double CutPoints(const Path& path, double most) {
  double points = 0;
  PointF at;
  for (const Path::Step e : path) {
    if (points > most) break;
    if (e.op == Path::Op::Cubic) {
      points += CubicSteps(at, e.p[0], e.p[1], e.p[2]);
      at = e.p[2];
    } else if (e.op != Path::Op::Close) {
      points += 1;
      at = e.p[0];
    }
  }
  return points;
}

bool PathInside(const Path& path, const RectF& box) {
  for (PointF p : path.Points())
    if (!Inside(p, box)) return false;
  return true;
}

namespace {

// The path's figures that lie in reach of box (the box grown by its own size), as they are;
// the rest as one path, to be cut. A rasteriser handles coordinates that near at no extra
// cost, and a curve passed on whole is flattened by the device as finely as it needs.
std::pair<Path, Path> SplitNear(const Path& path, const RectF& box) {
  const double gx = box.right - box.left, gy = box.bottom - box.top;
  const RectF near{box.left - gx, box.top - gy, box.right + gx, box.bottom + gy};
  std::pair<Path, Path> out;
  Path::Iterator start = path.begin();
  auto flush = [&](Path::Iterator end) {
    if (end == start) return;
    // A figure not starting with a move starts where the last one ended: keep it whole.
    bool keep = (*start).op == Path::Op::Move;
    for (auto i = start; keep && i != end; ++i) {
      const Path::Step s = *i;
      for (std::size_t k = 0; k < Path::PointsOf(s.op); ++k) keep = keep && Inside(s.p[k], near);
    }
    Path& to = keep ? out.first : out.second;
    for (auto i = start; i != end; ++i) to.Add(*i);
    start = end;
  };
  for (auto i = path.begin(); i != path.end(); ++i)
    if ((*i).op == Path::Op::Move) flush(i);
  flush(path.end());
  return out;
}

}  // namespace

Path CutForFill(const Path& path, const RectF& box) {
  if (PathInside(path, box)) return path;
  auto [out, far] = SplitNear(path, box);
  for (Figure& f : Figures(far)) {
    const std::vector<PointF> poly = CutPolygon(std::move(f.points), box);
    if (poly.size() < 3) continue;
    out.MoveTo(poly[0]);
    for (std::size_t i = 1; i < poly.size(); ++i) out.LineTo(poly[i]);
    out.Close();
  }
  return out;
}

Path CutForStroke(const Path& path, const RectF& box) {
  if (PathInside(path, box)) return path;
  auto [out, far] = SplitNear(path, box);
  for (Figure& f : Figures(far)) {
    if (f.closed) f.points.push_back(f.points.front());
    bool joined = false;  // the last segment ended where this one starts, inside
    for (std::size_t i = 1; i < f.points.size(); ++i) {
      PointF a = f.points[i - 1], c = f.points[i];
      if (!CutSegment(a, c, box)) {
        joined = false;
        continue;
      }
      if (!joined) out.MoveTo(a);
      out.LineTo(c);
      joined = c.x == f.points[i].x && c.y == f.points[i].y;
    }
  }
  return out;
}

}  // namespace vcl::meta
