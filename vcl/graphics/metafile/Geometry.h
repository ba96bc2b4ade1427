#pragma once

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

// A path of straight and cubic segments, in whatever space its user says.
struct Path {
  enum class Op { Move, Line, Cubic, Close };
  struct Element {
    Op op;
    PointF p[3];
  };
  std::vector<Element> elements;

  void MoveTo(PointF p) { elements.push_back({Op::Move, {p, {}, {}}}); }
  void LineTo(PointF p) { elements.push_back({Op::Line, {p, {}, {}}}); }
  void CubicTo(PointF c1, PointF c2, PointF p) { elements.push_back({Op::Cubic, {c1, c2, p}}); }
  void Close() { elements.push_back({Op::Close, {}}); }
  bool Empty() const { return elements.empty(); }
  void Append(const Path& other);
  Path Mapped(const Affine& t) const;
  void MapInPlace(const Affine& t);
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
double CutPoints(const Path& path);
Path CutForFill(const Path& path, const RectF& box);
Path CutForStroke(const Path& path, const RectF& box);

}  // namespace vcl::meta
