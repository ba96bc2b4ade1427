#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vcl::meta {

struct PointF {
  double x = 0;
  double y = 0;
};

// x' = x*m11 + y*m21 + dx, y' = x*m12 + y*m22 + dy (the metafile XFORM layout).
struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  PointF Map(PointF p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  // First this, then next.
  Affine Then(const Affine& next) const;
  double Determinant() const { return m11 * m22 - m12 * m21; }
  // How much the transform stretches lengths on average (for pen widths and font sizes).
  double Scale() const;
  bool Invertible() const;
};

Affine Translate(double x, double y);
Affine ScaleBy(double sx, double sy);

// A path of straight and cubic segments, in whatever space its user says. Paths may hold
// millions of points, so they are kept as one array of points and one byte per step; walk
// them with a range for, whose steps name their points in place.
class Path {
 public:
  enum class Op : std::uint8_t { Move, Line, Cubic, Close };
  // Points each op takes: the end for a move or line; two controls and the end for a cubic.
  static constexpr std::size_t PointsOf(Op op) {
    return op == Op::Cubic ? 3 : op == Op::Close ? 0 : 1;
  }
  struct Step {
    Op op;
    const PointF* p;  // PointsOf(op) points
  };
  class Iterator {
   public:
    using value_type = Step;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const Op* op, const PointF* p) : op_(op), p_(p) {}
    Step operator*() const { return {*op_, p_}; }
    Iterator& operator++() {
      p_ += PointsOf(*op_++);
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iterator& o) const { return op_ == o.op_; }

   private:
    const Op* op_ = nullptr;
    const PointF* p_ = nullptr;
  };

  void MoveTo(PointF p) { Add(Op::Move, p); }
  void LineTo(PointF p) { Add(Op::Line, p); }
  void CubicTo(PointF c1, PointF c2, PointF p) {
    ops_.push_back(Op::Cubic);
    points_.insert(points_.end(), {c1, c2, p});
  }
  void Close() { ops_.push_back(Op::Close); }
  // Adds a step of another path.
  void Add(const Step& s) {
    ops_.push_back(s.op);
    points_.insert(points_.end(), s.p, s.p + PointsOf(s.op));
  }
  void Reserve(std::size_t steps, std::size_t points) {
    ops_.reserve(steps);
    points_.reserve(points);
  }
  // Room for this many more, growing by at least half again: one long record is then stored
  // once instead of copied through every doubling, and many short ones stay amortised.
  void Grow(std::size_t steps, std::size_t points) {
    GrowVector(ops_, steps);
    GrowVector(points_, points);
  }

  bool Empty() const { return ops_.empty(); }
  std::size_t Steps() const { return ops_.size(); }
  Op LastOp() const { return ops_.back(); }
  std::span<const Op> Ops() const { return ops_; }
  std::span<const PointF> Points() const { return points_; }
  Iterator begin() const { return {ops_.data(), points_.data()}; }
  Iterator end() const { return {ops_.data() + ops_.size(), points_.data() + points_.size()}; }

  void Append(const Path& other);
  Path Mapped(const Affine& t) const;
  void MapInPlace(const Affine& t);

 private:
  template <typename T>
  static void GrowVector(std::vector<T>& v, std::size_t more) {
    const std::size_t need = v.size() + more;
    if (need > v.capacity()) v.reserve(std::max(need, v.capacity() + v.capacity() / 2));
  }
  void Add(Op op, PointF p) {
    ops_.push_back(op);
    points_.push_back(p);
  }

  // Doubles, not floats, even in output pixels: until a path is cut to the output a point may
  // lie billions of pixels away, where a float is hundreds of pixels coarse and the cut would
  // move edges that cross the output; after it, a float still moves points that lie near a
  // half pixel to the other pixel when the devices round them.
  std::vector<PointF> points_;
  std::vector<Op> ops_;
};

struct RectF {
  double left = 0, top = 0, right = 0, bottom = 0;
};

Path RectPath(const RectF& r);
Path EllipsePath(const RectF& r);
Path RoundRectPath(const RectF& r, double cornerW, double cornerH);

enum class ArcKind { Open, Chord, Pie };
// An elliptic arc inside r from the ray towards start to the ray towards end, drawn
// counter-clockwise as seen on screen unless clockwise is set. With connect, the arc's
// start joins the path's current figure by a line instead of starting a new one.
void AddArc(Path& path, const RectF& r, PointF start, PointF end, bool clockwise, ArcKind kind,
            bool connect = false);
// The end point of such an arc, where the current position goes after ArcTo.
PointF ArcEndPoint(const RectF& r, PointF end);

}  // namespace vcl::meta

namespace vcl::meta {

// Geometry cut to box before it reaches a rasteriser: a point far outside costs the
// rasteriser time for nothing drawn. Inside box the result covers the same pixels (filled
// figures are cut edge by edge, so winding counts inside stay; strokes lose only segments
// outside). Figures within the box grown by its own size come back as they are; cubics of
// the others become lines, as many as each needs.

// Whether every point of the path lies in box: such a path needs no cutting.
bool PathInside(const Path& path, const RectF& box);
// At most how many points cutting the path makes (curves flattened), for charging it first.
// Counting stops once the count passes most: the caller cannot afford it either way.
double CutPoints(const Path& path, double most = 1e300);
Path CutForFill(const Path& path, const RectF& box);
Path CutForStroke(const Path& path, const RectF& box);

}  // namespace vcl::meta
