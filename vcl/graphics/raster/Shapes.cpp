#include "vcl/graphics/raster/Shapes.h"

#include <algorithm>
#include <cstdint>

namespace vcl::raster {

using meta::DevShape;
using I64 = std::int64_t;

namespace {

// A quarter of a w x h ellipse's outline by Bresenham's ellipse after A. Zingl, in the box's
// own pixels: from the middle of the right side (w - 1, h / 2) down to the middle of the
// bottom. The other three quarters are its mirror images.
std::vector<IPoint> Quarter(int w, int h) {
  const I64 a = w - 1, b = h - 1;
  const I64 growA = 8 * a * a, growB = 8 * b * b;
  I64 dx = 4 * b * b * (1 - a), dy = 4 * a * a * (1 + b % 2);
  I64 err = dx + dy + a * a * (b % 2);
  std::vector<IPoint> out;
  out.reserve(static_cast<std::size_t>(w / 2 + h / 2 + 2));
  int x = w - 1, y = h / 2;
  while (x >= w / 2) {
    out.push_back({x, y});
    const I64 twice = 2 * err;
    if (twice >= dx) {
      --x;
      dx += growB;
      err += dx;
    }
    if (twice <= dy) {
      ++y;
      dy += growA;
      err += dy;
    }
  }
  return out;
}

// Where the ray from the centre towards (x, y) (y growing the way the arc turns first)
// meets the outline, as an index into the four quarters' points laid end to end: the first
// point at or past the ray. q holds the first quarter's points relative to the centre.
I64 RayIndex(const std::vector<IPoint>& q, I64 x, I64 y) {
  const I64 n = static_cast<I64>(q.size());
  auto first = [&](auto&& past) {
    I64 i = 0;
    while (i < n &&
           !past(I64{q[static_cast<std::size_t>(i)].x}, I64{q[static_cast<std::size_t>(i)].y}))
      ++i;
    return i;
  };
  if (y >= 0) {
    if (x >= 0) return first([&](I64 px, I64 py) { return px * y <= py * x; });
    return 2 * n - first([&](I64 px, I64 py) { return px * y < py * -x; });
  }
  if (x >= 0) return 4 * n - first([&](I64 px, I64 py) { return px * -y <= py * x; });
  return 2 * n + first([&](I64 px, I64 py) { return px * -y < py * -x; });
}

std::vector<IPoint> ArcPoints(const DevShape& s) {
  const meta::PixelRect& r = s.box;
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<IPoint> q = Quarter(w, h);
  for (IPoint& p : q) {
    p.x -= w / 2;
    p.y -= h / 2;
  }
  const I64 n = static_cast<I64>(q.size());
  std::vector<IPoint> out;
  if (n == 0) return out;
  // The centre as the quarters are laid out from each side of the box.
  const int left = r.left + w / 2, right = r.right - 1 - w / 2;
  const int top = r.top + h / 2, bottom = r.bottom - 1 - h / 2;
  const I64 sx = I64{s.start.x} - left, ex = I64{s.end.x} - left;
  I64 sy = I64{s.start.y} - top, ey = I64{s.end.y} - top;
  if (!s.clockwise) {
    sy = -sy;
    ey = -ey;
  }
  const I64 from = RayIndex(q, sx, sy);
  I64 to = RayIndex(q, ex, ey);
  if (to <= from) to += 4 * n;
  out.reserve(static_cast<std::size_t>(to - from + 2));
  for (I64 i = from; i < to; ++i) {
    const auto k = static_cast<std::size_t>(i % n);
    const IPoint a = q[k], b = q[static_cast<std::size_t>(n - 1) - k];
    // Clockwise on the screen: the right side down to the bottom, on to the left side, the
    // top and back; counter-clockwise the same upside down.
    const int y0 = s.clockwise ? top : bottom, y1 = s.clockwise ? bottom : top;
    const int sign = s.clockwise ? 1 : -1;
    IPoint p;
    switch ((i / n) % 4) {
      case 0:
        p = {left + a.x, y0 + sign * a.y};
        break;
      case 1:
        p = {right - b.x, y0 + sign * b.y};
        break;
      case 2:
        p = {right - a.x, y1 - sign * a.y};
        break;
      default:
        p = {left + b.x, y1 - sign * b.y};
        break;
    }
    out.push_back(p);
  }
  return out;
}

std::vector<IPoint> RoundRectPoints(const DevShape& s, int cw, int ch) {
  const meta::PixelRect& r = s.box;
  std::vector<IPoint> p = Quarter(cw, ch);
  std::size_t count = p.size();
  // The lower right corner (the upper right one when turning counter-clockwise)...
  for (IPoint& q : p) {
    q.x += r.right - cw;
    q.y = s.clockwise ? r.bottom - ch + q.y : r.top + ch - 1 - q.y;
  }
  // ... mirrored to the left, then the pair mirrored top to bottom, each time without
  // doubling the middle point where an odd ellipse spans the whole side.
  auto mirror = [&](bool across, bool skipMiddle) {
    const std::size_t end = 2 * count - 1 - (skipMiddle ? 1 : 0);
    p.resize(end + 1);
    for (std::size_t i = 0; i < count; ++i) {
      IPoint m = p[i];
      if (across)
        m.x = r.left + r.right - 1 - m.x;
      else
        m.y = r.top + r.bottom - 1 - m.y;
      p[end - i] = m;
    }
    count = end + 1;
  };
  mirror(true, cw % 2 == 1 && cw == r.right - r.left);
  mirror(false, ch % 2 == 1 && ch == r.bottom - r.top);
  return p;
}

}  // namespace

bool ShapeCorners(const DevShape& shape, int* cornerW, int* cornerH) {
  const int w = shape.box.right - shape.box.left, h = shape.box.bottom - shape.box.top;
  if (shape.kind == DevShape::Kind::Ellipse) {
    *cornerW = w;
    *cornerH = h;
  } else {
    *cornerW = std::min(w, std::abs(shape.cornerWidth));
    *cornerH = std::min(h, std::abs(shape.cornerHeight));
  }
  return *cornerW > 2 && *cornerH > 2;
}

std::vector<IPoint> ShapeOutline(const DevShape& shape) {
  const meta::PixelRect& r = shape.box;
  if (r.left >= r.right || r.top >= r.bottom) return {};
  switch (shape.kind) {
    case DevShape::Kind::Ellipse:
    case DevShape::Kind::RoundRect: {
      int cw = 0, ch = 0;
      if (!ShapeCorners(shape, &cw, &ch)) return {};
      return RoundRectPoints(shape, cw, ch);
    }
    case DevShape::Kind::Arc:
    case DevShape::Kind::Chord:
    case DevShape::Kind::Pie:
      break;
  }
  std::vector<IPoint> points = ArcPoints(shape);
  if (shape.from) points.insert(points.begin(), IPoint{shape.from->x, shape.from->y});
  if (shape.kind == DevShape::Kind::Pie)
    points.push_back({r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2});
  if (points.size() < 2) return {};
  return points;
}

std::vector<Row> RoundRectRows(const meta::PixelRect& box, int cornerW, int cornerH) {
  const int left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  std::vector<Row> rows;
  if (left >= right || top >= bottom) return rows;
  const int cw = std::min(right - left, cornerW), ch = std::min(bottom - top, cornerH);
  if (cw < 2 || ch < 2) {
    for (int y = top; y < bottom; ++y) rows.push_back({y, left, right});
    return rows;
  }
  // How far in each of the corners' ch rows starts, walking the lower half from the middle
  // row down; the upper half mirrors it.
  std::vector<int> inset(static_cast<std::size_t>(ch), 0);
  const I64 a = cw - 1, b = ch - 1;
  const I64 growA = 8 * a * a, growB = 8 * b * b;
  I64 dx = 4 * b * b * (1 - a), dy = 4 * a * a * (1 + b % 2);
  I64 err = dx + dy + a * a * (b % 2);
  int x = 0, y = ch / 2;
  while (x <= cw / 2) {
    const I64 twice = 2 * err;
    if (twice >= dx) {
      ++x;
      dx += growB;
      err += dx;
    }
    if (twice <= dy) {
      ++y;
      dy += growA;
      err += dy;
      if (y < ch) inset[static_cast<std::size_t>(y)] = x;
    }
  }
  for (int i = 0; i < ch / 2; ++i)
    inset[static_cast<std::size_t>(i)] = inset[static_cast<std::size_t>(b - i)];
  rows.reserve(static_cast<std::size_t>(bottom - top));
  for (int i = 0; i < ch / 2; ++i) {
    const int in = inset[static_cast<std::size_t>(i)];
    rows.push_back({top + i, left + in, right - in});
  }
  // The middle row of the corners stretches over the straight sides.
  for (int row = top + ch / 2; row <= bottom - ch + ch / 2; ++row)
    rows.push_back({row, left, right});
  for (int i = ch / 2 + 1; i < ch; ++i) {
    const int in = inset[static_cast<std::size_t>(i)];
    rows.push_back({bottom - ch + i, left + in, right - in});
  }
  return rows;
}

}  // namespace vcl::raster
