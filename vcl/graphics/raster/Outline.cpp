#include "vcl/graphics/raster/Outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vcl/graphics/raster/Raster.h"

// GDI widens a pen of W whole pixels piece by piece, each piece already in integer device
// points: a band per segment (its two sides rounded apart, the wider half on one side), a
// bevel, mitre or disc per join, a disc per round end, and the union of the pieces' pixels
// is painted. The pieces go out here as figures that all turn the same way, so that the
// non-zero fill paints that union; a piece GDI fills by the alternate rule that is not a
// convex polygon goes out as the rows of pixels it covers.
namespace vcl::raster {

using meta::PointF;

namespace {

using I64 = std::int64_t;
using SpanSink = std::function<void(int, int, int)>;

struct P {
  I64 x = 0, y = 0;
};

// Where a band's end lies: its two corners and the segment's direction.
struct Face {
  P start, end;
  I64 dx = 0, dy = 0;
};

// Device pixels left .. right - 1, top .. bottom - 1.
struct Box {
  I64 left, top, right, bottom;
};

// GDI's rounding of a half pixel away from zero.
I64 RoundAway(double v) {
  return static_cast<I64>(v > 0 ? v + 0.5 : v - 0.5);
}

// A disc's pixels as GDI's elliptic region of a W x W box gives them: one span per row,
// relative to the disc's point (rows -(W/2) .. , columns left .. right - 1).
struct Disc {
  int top = 0;
  std::vector<std::pair<int, int>> rows;
};

Disc MakeDisc(int w) {
  Disc d;
  const int left = -(w / 2), right = (w + 1) / 2;  // right already the last column plus one
  d.top = -(w / 2);
  const int n = w;  // rows and columns of the ellipse
  d.rows.assign(static_cast<std::size_t>(std::max(n, 1)), {left, right});
  if (n < 2) return d;
  // Bresenham's ellipse (after A. Zingl), walking the lower right quarter from the middle
  // row down; the upper half mirrors it.
  const I64 a = n - 1, b = n - 1;
  const I64 a8 = 8 * a * a, b8 = 8 * b * b;
  I64 stepX = 4 * b * b * (1 - a), stepY = 4 * a * a * (1 + (b % 2));
  I64 err = stepX + stepY + a * a * (b % 2);
  int x = 0, y = n / 2;
  while (x <= n / 2) {
    const I64 e2 = 2 * err;
    if (e2 >= stepX) {
      ++x;
      stepX += b8;
      err += stepX;
    }
    if (e2 <= stepY) {
      ++y;
      stepY += a8;
      err += stepY;
      if (y < n) d.rows[static_cast<std::size_t>(y)] = {left + x, right - x};
    }
  }
  for (int i = 0; i < n / 2; ++i)
    d.rows[static_cast<std::size_t>(i)] = d.rows[static_cast<std::size_t>(n - 1 - i)];
  return d;
}

// The union of the small pieces, as the runs of pixels each row holds. A polyline of a
// million short segments paints few runs per row however many pieces cover them, so they
// go out as a handful of rectangles instead of a figure per piece.
class Spans {
 public:
  // Pixels outside the limit are left out.
  explicit Spans(const Box& limit) : limit_(limit) {}

  // Runs kept beyond this many (a hostile polyline's pieces side by side far apart) and the
  // pieces go out as figures again.
  bool Full() const { return kept_ > kMaxRuns; }

  void Add(I64 y, I64 x0, I64 x1) {
    if (y < limit_.top || y >= limit_.bottom) return;
    x0 = std::max(x0, limit_.left);
    x1 = std::min(x1, limit_.right);
    if (x0 >= x1) return;
    ++kept_;
    Row& row = rows_[y];
    row.runs.emplace_back(x0, x1);
    // Kept merged once it doubles: its size stays within twice the union's.
    if (row.runs.size() >= 2 * std::max<std::size_t>(row.merged, 8)) Merge(row);
  }

  // The runs themselves, top to bottom and left to right in each row.
  void Runs(const SpanSink& sink) {
    std::vector<I64> ys;
    ys.reserve(rows_.size());
    for (auto& [y, row] : rows_) {
      Merge(row);
      ys.push_back(y);
    }
    std::sort(ys.begin(), ys.end());
    for (const I64 y : ys)
      for (const auto& [x0, x1] : rows_[y].runs)
        sink(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    rows_.clear();
    kept_ = 0;
  }

  // As rectangles, rows of equal runs stacked into one.
  void Emit(meta::Path& out) {
    std::vector<I64> ys;
    ys.reserve(rows_.size());
    for (auto& [y, row] : rows_) {
      Merge(row);
      ys.push_back(y);
    }
    std::sort(ys.begin(), ys.end());
    struct Open {
      I64 x0, x1, top;
    };
    std::vector<Open> open, next;
    I64 last = 0;
    auto close = [&](const Open& o, I64 bottom) {
      out.MoveTo({double(o.x0), double(o.top)});
      out.LineTo({double(o.x1), double(o.top)});
      out.LineTo({double(o.x1), double(bottom)});
      out.LineTo({double(o.x0), double(bottom)});
      out.Close();
    };
    for (const I64 y : ys) {
      const auto& runs = rows_[y].runs;
      next.clear();
      std::size_t k = 0;
      const bool adjacent = !open.empty() && last + 1 == y;
      for (const auto& [x0, x1] : runs) {
        while (k < open.size() && (!adjacent || open[k].x0 < x0)) close(open[k++], last + 1);
        if (k < open.size() && open[k].x0 == x0 && open[k].x1 == x1) {
          next.push_back(open[k++]);
        } else {
          next.push_back({x0, x1, y});
        }
      }
      for (; k < open.size(); ++k) close(open[k], last + 1);
      open.swap(next);
      last = y;
    }
    for (const Open& o : open) close(o, last + 1);
    rows_.clear();
    kept_ = 0;
  }

 private:
  static constexpr std::size_t kMaxRuns = std::size_t{1} << 24;
  struct Row {
    std::vector<std::pair<I64, I64>> runs;
    std::size_t merged = 0;
  };

  void Merge(Row& row) {
    auto& r = row.runs;
    kept_ -= std::min(kept_, r.size());
    std::sort(r.begin(), r.end());
    std::size_t n = 0;
    for (const auto& run : r) {
      if (n > 0 && run.first <= r[n - 1].second)
        r[n - 1].second = std::max(r[n - 1].second, run.second);
      else
        r[n++] = run;
    }
    r.resize(n);
    row.merged = n;
    kept_ += n;
  }

  std::unordered_map<I64, Row> rows_;
  Box limit_;
  std::size_t kept_ = 0;
};

class Widener {
 public:
  Widener(const meta::DevPen& pen, int width, const Box& limit)
      : limit_(limit),
        pen_(pen),
        w_(width),
        round_(pen.join == meta::PenJoin::Round || pen.cap == meta::PenCap::Round),
        rows_(limit) {
    if (round_) disc_ = MakeDisc(width);
  }

  meta::Path Take() {
    rows_.Emit(out_);
    return std::move(out_);
  }

  // With no figure to fill beside them, the rows are the pen's pixels as they are: they go
  // to the sink and the path is empty.
  meta::Path Take(const SpanSink& sink) {
    if (!out_.Empty()) return Take();
    rows_.Runs(sink);
    return {};
  }

  // One figure of device points, as GDI's wide pen draws a polyline or a closed polygon.
  void Figure(std::vector<P> pts, bool closed) {
    if (closed && pts.size() > 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
      pts.pop_back();
    // Repeated points at either end are no segment.
    std::size_t first = 0, num = pts.size();
    while (num - first > 2 && Same(pts[first], pts[first + 1])) ++first;
    while (num - first > 2 && Same(pts[num - 1], pts[num - 2])) --num;
    if (num - first < 2) return;
    std::vector<P> fig(pts.begin() + static_cast<std::ptrdiff_t>(first),
                       pts.begin() + static_cast<std::ptrdiff_t>(num));
    if (closed) {
      Segments(fig, true, 0, fig.size(), fig[0], fig[0]);
    } else if (pen_.style == meta::PenStyle::Solid || pen_.style == meta::PenStyle::Null) {
      Segments(fig, false, 0, fig.size() - 1, fig.front(), fig.back());
    } else {
      Dashed(fig, false);
    }
  }

  void DashedClosed(std::vector<P> pts) {
    if (pts.size() > 2 && Same(pts.front(), pts.back())) pts.pop_back();
    if (pts.size() < 2) return;
    Dashed(pts, true);
  }

 private:
  static bool Same(P a, P b) { return a.x == b.x && a.y == b.y; }

  // count segments from pts[start], the first starting at firstPt and the last ending at
  // lastPt (both on their segments), open ends capped.
  void Segments(const std::vector<P>& pts, bool closed, std::size_t start, std::size_t count,
                P firstPt, P lastPt) {
    const std::size_t num = pts.size();
    auto at = [&](std::size_t i) { return pts[i % num]; };
    if (!closed) {
      Cap(firstPt);
      Cap(lastPt);
    }
    Face f1, f2, prev, firstFace;
    if (count == 1) {
      const P a = at(start), b = at(start + 1);
      Segment(firstPt, lastPt, b.x - a.x, b.y - a.y, true, true, f1, f2);
      return;
    }
    {
      const P a = at(start), b = at(start + 1);
      Segment(firstPt, b, b.x - a.x, b.y - a.y, !closed, false, firstFace, prev);
    }
    for (std::size_t i = 1; i + 1 < count; ++i) {
      const P a = at(start + i), b = at(start + i + 1);
      if (Segment(a, b, b.x - a.x, b.y - a.y, false, false, f1, f2)) {
        Join(a, prev, f1);
        prev = f2;
      }
    }
    const P a = at(start + count - 1), b = at(start + count);
    Segment(a, lastPt, b.x - a.x, b.y - a.y, false, !closed, f1, f2);
    Join(a, prev, f1);
    if (closed) Join(lastPt, f2, firstFace);
  }

  // The band of one segment from p1 to p2 going (dx, dy); its end faces for the joins.
  bool Segment(P p1, P p2, I64 dx, I64 dy, bool cap1, bool cap2, Face& face1, Face& face2) {
    if (dx == 0 && dy == 0) return false;
    const bool sq1 = cap1 && pen_.cap == meta::PenCap::Square;
    const bool sq2 = cap2 && pen_.cap == meta::PenCap::Square;
    const I64 half = w_ / 2;
    if (dy == 0) {
      I64 left = std::min(p1.x, p2.x), right = std::max(p1.x, p2.x);
      const I64 top = p1.y - half, bottom = top + w_;
      if ((sq1 && dx > 0) || (sq2 && dx < 0)) left -= half;
      if ((sq2 && dx > 0) || (sq1 && dx < 0)) right += half;
      Rect(left, top, right, bottom);
      if (dx > 0) {
        face1 = {{left, bottom}, {left, top}};
        face2 = {{right - 1, top}, {right - 1, bottom}};
      } else {
        face1 = {{right, top}, {right, bottom}};
        face2 = {{left + 1, bottom}, {left + 1, top}};
      }
    } else if (dx == 0) {
      I64 top = std::min(p1.y, p2.y), bottom = std::max(p1.y, p2.y);
      const I64 left = p1.x - half, right = left + w_;
      if ((sq1 && dy > 0) || (sq2 && dy < 0)) top -= half;
      if ((sq2 && dy > 0) || (sq1 && dy < 0)) bottom += half;
      Rect(left, top, right, bottom);
      if (dy > 0) {
        face1 = {{left, top}, {right, top}};
        face2 = {{right, bottom - 1}, {left, bottom - 1}};
      } else {
        face1 = {{right, bottom}, {left, bottom}};
        face2 = {{left, top + 1}, {right, top + 1}};
      }
    } else {
      // The band's half widths across x and y, rounded to whole pixels; the side that takes
      // the odd pixel depends on the direction.
      const double len = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
      const double wx = double(w_) * static_cast<double>(std::abs(dy)) / len;
      const double wy = double(w_) * static_cast<double>(std::abs(dx)) / len;
      P narrow{RoundAway(wx / 2), RoundAway(wy / 2)};
      P wide{RoundAway((wx + 1) / 2), RoundAway((wy + 1) / 2)};
      if (dx < 0) {
        wide.y = -wide.y;
        narrow.y = -narrow.y;
      }
      if (dy < 0) {
        std::swap(narrow, wide);
        wide.x = -wide.x;
        narrow.x = -narrow.x;
      }
      P q[4] = {{p1.x - narrow.x, p1.y + narrow.y},
                {p1.x + wide.x, p1.y - wide.y},
                {p2.x + wide.x, p2.y - wide.y},
                {p2.x - narrow.x, p2.y + narrow.y}};
      if (sq1) {
        for (int k : {0, 1}) {
          q[k].x -= narrow.y;
          q[k].y -= narrow.x;
        }
      }
      if (sq2) {
        for (int k : {2, 3}) {
          q[k].x += wide.y;
          q[k].y += wide.x;
        }
      }
      Piece(q, 4);
      face1 = {q[0], q[1]};
      face2 = {q[2], q[3]};
    }
    face1.dx = face2.dx = dx;
    face1.dy = face2.dy = dy;
    return true;
  }

  void Cap(P at) {
    if (pen_.cap == meta::PenCap::Round) PutDisc(at);
  }

  void Join(P at, const Face& a, const Face& b) {
    switch (pen_.join) {
      case meta::PenJoin::Round:
        PutDisc(at);
        return;
      case meta::PenJoin::Miter:
        if (Miter(at, a, b)) return;
        [[fallthrough]];
      case meta::PenJoin::Bevel: {
        const P q[4] = {a.start, b.end, a.end, b.start};
        Piece(q, 4);
        return;
      }
    }
  }

  // The mitre's point where the two bands' outer sides meet, unless it lies further from
  // the joint than the limit allows.
  bool Miter(P at, Face a, Face b) {
    I64 det = a.dx * b.dy - a.dy * b.dx;
    if (det == 0) return false;
    if (det < 0) {
      std::swap(a, b);
      det = -det;
    }
    const P p1 = a.start, p2 = b.end;
    const double s = static_cast<double>(p2.x * b.dy - p2.y * b.dx) / static_cast<double>(det);
    const double t = static_cast<double>(p1.x * a.dy - p1.y * a.dx) / static_cast<double>(det);
    const double x = s * static_cast<double>(a.dx) - t * static_cast<double>(b.dx);
    const double y = s * static_cast<double>(a.dy) - t * static_cast<double>(b.dy);
    const double ex = x - static_cast<double>(at.x), ey = y - static_cast<double>(at.y);
    const double limit = static_cast<float>(pen_.miterLimit);
    if ((ex * ex + ey * ey) * 4 > limit * limit * double(w_) * double(w_)) return false;
    const P q[5] = {b.start, a.start, {RoundAway(x), RoundAway(y)}, b.end, a.end};
    Piece(q, 5);
    return true;
  }

  void Rect(I64 left, I64 top, I64 right, I64 bottom) {
    if (left >= right || top >= bottom || Outside({left, top, right, bottom})) return;
    const I64 from = std::max(top, limit_.top), to = std::min(bottom, limit_.bottom);
    if (to - from <= kRowsKept && !rows_.Full()) {
      for (I64 y = from; y < to; ++y) rows_.Add(y, left, right);
      return;
    }
    const P q[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    Emit(q, 4, false);
  }

  // Whether a box lies wholly where nothing may be drawn.
  bool Outside(const Box& b) const {
    return b.right <= limit_.left || b.left >= limit_.right || b.bottom <= limit_.top ||
           b.top >= limit_.bottom;
  }

  // A polygon GDI fills by the alternate rule. A small one (a join, the band of a short
  // segment) joins the rows; a tall one goes out as it is when it is convex.
  void Piece(const P* q, int n) {
    Box box{q[0].x, q[0].y, q[0].x, q[0].y};
    for (int i = 1; i < n; ++i) {
      box.left = std::min(box.left, q[i].x);
      box.right = std::max(box.right, q[i].x);
      box.top = std::min(box.top, q[i].y);
      box.bottom = std::max(box.bottom, q[i].y);
    }
    // The pixels' top-left corners: one more column in.
    if (Outside({box.left, box.top, box.right + 1, box.bottom})) return;
    const I64 top = std::max(box.top, limit_.top), bottom = std::min(box.bottom, limit_.bottom);
    if (bottom - top <= kRowsKept && !rows_.Full()) return Rows(q, n, top, bottom);
    int sign = 0;
    for (int i = 0; i < n; ++i) {
      const P a = q[i], b = q[(i + 1) % n], c = q[(i + 2) % n];
      const I64 cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
      if (s == 0) continue;
      if (sign == 0) sign = s;
      if (s != sign) return Rows(q, n, top, bottom);
    }
    if (sign == 0) return;  // no area
    // Turning one way at every corner may still wind twice (a pentagram).
    double turned = 0;
    for (int i = 0; i < n; ++i) {
      const P a = q[i], b = q[(i + 1) % n], c = q[(i + 2) % n];
      const double ax = double(b.x - a.x), ay = double(b.y - a.y), bx = double(c.x - b.x),
                   by = double(c.y - b.y);
      turned += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    }
    if (std::abs(turned) > 7) return Rows(q, n, top, bottom);
    Emit(q, n, sign < 0);
  }

  // Its pixels by the alternate rule, a pixel in when its top-left corner is (the rule the
  // raster fills by), row by row.
  void Rows(const P* q, int n, I64 top, I64 bottom) {
    std::vector<I64>& xs = crossings_;
    for (I64 y = top; y < bottom; ++y) {
      xs.clear();
      for (int i = 0; i < n; ++i) {
        P a = q[i], b = q[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (y < a.y || y >= b.y) continue;
        // The first column at or right of the edge.
        const I64 num = (y - a.y) * (b.x - a.x), den = b.y - a.y;
        I64 quot = num / den;
        if (num % den > 0) ++quot;
        xs.push_back(a.x + quot);
      }
      std::sort(xs.begin(), xs.end());
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) rows_.Add(y, xs[k], xs[k + 1]);
    }
  }

  // A figure turning the way every figure here turns.
  void Emit(const P* q, int n, bool reverse) {
    auto pt = [&](int i) {
      const P p = q[reverse ? n - 1 - i : i];
      return PointF{static_cast<double>(p.x), static_cast<double>(p.y)};
    };
    out_.MoveTo(pt(0));
    for (int i = 1; i < n; ++i) out_.LineTo(pt(i));
    out_.Close();
  }

  // The disc's pixels around a point.
  void PutDisc(P at) {
    const I64 y0 = at.y + disc_.top;
    const auto& rows = disc_.rows;
    const std::size_t n = rows.size();
    if (n == 0) return;
    if (Outside({at.x + rows[n / 2].first, y0, at.x + rows[n / 2].second, y0 + I64(n)})) return;
    // The rows within the limit.
    const I64 from = std::max<I64>(0, limit_.top - y0);
    const I64 to = std::min<I64>(static_cast<I64>(n), limit_.bottom - y0);
    if (to - from <= kRowsKept && !rows_.Full()) {
      for (I64 i = from; i < to; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        rows_.Add(y0 + i, at.x + row.first, at.x + row.second);
      }
      return;
    }
    // A disc taller than the rows kept goes out as a figure through the first pixel of each
    // row on the left and past the last on the right: only the rows' own heights decide
    // which pixels a fill takes, so rows whose ends move alike share an edge.
    std::vector<PointF>& side = scratch_;
    side.clear();
    auto push = [&](I64 x, I64 y) {
      const PointF p{static_cast<double>(x), static_cast<double>(y)};
      if (side.size() >= 2) {
        const PointF& a = side[side.size() - 2];
        const PointF& b = side.back();
        if ((b.x - a.x) * (p.y - b.y) == (b.y - a.y) * (p.x - b.x)) {
          side.back() = p;
          return;
        }
      }
      side.push_back(p);
    };
    // Down the right side, back up the left: the way the bands turn.
    for (std::size_t i = 0; i < n; ++i) push(at.x + rows[i].second, y0 + static_cast<I64>(i));
    push(at.x + rows[n - 1].second, y0 + static_cast<I64>(n));
    push(at.x + rows[n - 1].first, y0 + static_cast<I64>(n));
    for (std::size_t i = n; i-- > 0;) push(at.x + rows[i].first, y0 + static_cast<I64>(i));
    out_.MoveTo(side[0]);
    for (std::size_t i = 1; i < side.size(); ++i) out_.LineTo(side[i]);
    out_.Close();
  }

  // A styled pen: GDI's geometric dashes, W times their unit, split along the figure; with
  // round or square ends each dash gives a pen width to the gap, which its ends take back.
  void Dashed(const std::vector<P>& pts, bool closed) {
    std::vector<I64> dashes;
    switch (pen_.style) {
      case meta::PenStyle::Dash:
        dashes = {3, 1};
        break;
      case meta::PenStyle::Dot:
        dashes = {1, 1};
        break;
      case meta::PenStyle::DashDot:
        dashes = {3, 1, 1, 1};
        break;
      case meta::PenStyle::DashDotDot:
        dashes = {3, 1, 1, 1, 1, 1};
        break;
      default:
        dashes = {1, 0};
        break;
    }
    I64 total = 0;
    for (I64& d : dashes) {
      d *= w_;
      total += d;
    }
    if (pen_.cap != meta::PenCap::Flat) {
      for (std::size_t i = 0; i + 1 < dashes.size(); i += 2) {
        dashes[i] -= w_;
        dashes[i + 1] += w_;
      }
    }
    std::size_t cur = 0;
    I64 left = dashes[0];
    bool mark = true;
    auto skip = [&](I64 n) {
      n %= total;
      do {
        if (left > n) {
          left -= n;
          return;
        }
        n -= left;
        cur = (cur + 1) % dashes.size();
        left = dashes[cur];
        mark = !mark;
      } while (n);
    };
    const std::size_t num = pts.size();
    std::size_t start = 0;
    I64 curLen = 0;
    P startPt = pts[0], endPt{};
    std::size_t initialNum = 0;
    bool initialSet = false, noClose = false;
    P initialPt{};
    const std::size_t segs = closed ? num : num - 1;
    for (std::size_t i = 0; i < segs; ++i) {
      const P a = pts[i], b = pts[closed && i == num - 1 ? 0 : i + 1];
      I64 dx = b.x - a.x, dy = b.y - a.y;
      if (dx == 0 && dy == 0) continue;
      if (dy == 0 || dx == 0) {
        const I64 len = std::abs(dx + dy);
        if (len - curLen < left) {
          skip(len - curLen);
          curLen = 0;
          continue;
        }
        curLen += left;
        if (dy == 0)
          dx = dx > 0 ? curLen : -curLen;
        else
          dy = dy > 0 ? curLen : -curLen;
      } else {
        const double len = std::hypot(double(dx), double(dy));
        if (len - double(curLen) < double(left)) {
          skip(static_cast<I64>(len - double(curLen)));
          curLen = 0;
          continue;
        }
        curLen += left;
        dx = static_cast<I64>(double(dx * curLen) / len);
        dy = static_cast<I64>(double(dy * curLen) / len);
      }
      endPt = {a.x + dx, a.y + dy};
      if (mark) {
        if (!initialSet && !noClose && closed) {
          initialSet = true;
          initialNum = i - start + 1;
          initialPt = endPt;
        } else {
          Segments(pts, false, start, i - start + 1, startPt, endPt);
        }
      }
      if (!initialSet) noClose = true;
      skip(left);
      startPt = endPt;
      start = i;
      --i;  // on along the same segment
      if (++guard_ > kGuard) return;
    }
    if (mark) {
      std::size_t count;
      if (initialSet) {
        count = num - start + initialNum;
        endPt = initialPt;
      } else if (closed) {
        count = num - start;
        endPt = pts[0];
      } else {
        count = num - start - 1;
        endPt = pts[num - 1];
      }
      Segments(pts, false, start, count, startPt, endPt);
    } else if (initialSet) {
      Segments(pts, false, 0, initialNum, pts[0], initialPt);
    }
  }

  // Pieces up to this many rows tall are painted as rows; taller ones go out as figures.
  static constexpr I64 kRowsKept = 1024;

  // Dashes a pen width long over an outline billions of pixels long are not drawn to the end.
  static constexpr std::uint64_t kGuard = 1u << 20;
  std::uint64_t guard_ = 0;

  Box limit_;
  const meta::DevPen& pen_;
  I64 w_;
  bool round_;
  Disc disc_;
  meta::Path out_;
  Spans rows_;
  std::vector<PointF> scratch_;
  std::vector<I64> crossings_;
};

meta::Path Outline(const meta::Path& devicePath, const meta::DevPen& pen, const Box& limit,
                   const SpanSink* sink) {
  // GDI's pen width in whole pixels.
  const double rounded = std::isfinite(pen.width) ? std::round(pen.width) : 1;
  const int w = static_cast<int>(std::clamp(rounded, 1.0, 1e6));
  Widener widener(pen, w, limit);
  const bool dashed = pen.style != meta::PenStyle::Solid && pen.style != meta::PenStyle::Null;
  std::vector<P> pts;
  for (const Figure& f : Flatten(devicePath)) {
    pts.clear();
    pts.reserve(f.points.size());
    for (const IPoint& p : f.points) pts.push_back({p.x, p.y});
    if (f.closed && dashed)
      widener.DashedClosed(std::move(pts));
    else
      widener.Figure(std::move(pts), f.closed);
    pts = {};
  }
  return sink ? widener.Take(*sink) : widener.Take();
}

}  // namespace

meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen) {
  constexpr I64 kFar = I64{1} << 60;
  return Outline(devicePath, pen, {-kFar, -kFar, kFar, kFar}, nullptr);
}

meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen,
                      const meta::PixelRect& limit) {
  return Outline(devicePath, pen, {limit.left, limit.top, limit.right, limit.bottom}, nullptr);
}

meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen,
                      const meta::PixelRect& limit,
                      const std::function<void(int, int, int)>& spans) {
  return Outline(devicePath, pen, {limit.left, limit.top, limit.right, limit.bottom}, &spans);
}

}  // namespace vcl::raster
