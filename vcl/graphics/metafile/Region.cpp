/*
 * Builds pixel regions from rectangles and paths and combines them as sorted bands of sorted
 * spans. FromPath flattens a path to edges, finds where they cross each row of pixel centres and
 * adds the row as a band; Combined cuts two regions into common rows and merges their spans. Both
 * hand their bands to AddBand from top to bottom, which drops empty rows and joins equal
 * neighbours, so the form WellFormed checks comes out by construction.
 */
#include "vcl/graphics/metafile/Region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vcl::meta {

namespace {

// The spans where op holds over two sorted span lists.
std::vector<int> CombineSpans(const std::vector<int>& a, const std::vector<int>& b, Region::Op op) {
  // Sweeps both lists from left to right, toggling inside or outside at each coordinate and
  // writing one only where the result changes. With a = {0, 10}, b = {4, 6} and Subtract this
  // gives {0, 4, 6, 10}.
  std::vector<int> out;
  std::size_t i = 0, j = 0;
  bool inA = false, inB = false, inOut = false;
  while (i < a.size() || j < b.size()) {
    const int x = std::min(i < a.size() ? a[i] : std::numeric_limits<int>::max(),
                           j < b.size() ? b[j] : std::numeric_limits<int>::max());
    // Both lists take in every edge at x before the operation is judged, so {0, 5} united with {5,
    // 9} gives {0, 9} and no break at 5.
    while (i < a.size() && a[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < b.size() && b[j] == x) {
      inB = !inB;
      ++j;
    }
    bool now = false;
    switch (op) {
      case Region::Op::Intersect:
        now = inA && inB;
        break;
      case Region::Op::Unite:
        now = inA || inB;
        break;
      case Region::Op::Subtract:
        now = inA && !inB;
        break;
      case Region::Op::Xor:
        now = inA != inB;
        break;
    }
    if (now != inOut) {
      out.push_back(x);
      inOut = now;
    }
  }
  return out;
}

// A non-horizontal line of a flattened path; dir is 1 where y grows along it and -1 where y falls,
// which is what the winding rule adds up.
struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

void Flatten(const Path& path, std::vector<Edge>& edges) {
  PointF start, at;
  bool open = false;
  auto line = [&](PointF to) {
    // Horizontal lines cross no row and would divide by zero in FromPath, so they only move the
    // current point.
    if (at.y != to.y) edges.push_back({at.x, at.y, to.x, to.y, to.y > at.y ? 1 : -1});
    at = to;
  };
  for (const Path::Step e : path) {
    switch (e.op) {
      case Path::Op::Move:
        // Filling treats each figure as closed, so an open one gets its last edge before the next
        // begins.
        if (open) line(start);
        start = at = e.p[0];
        open = true;
        break;
      case Path::Op::Line:
        line(e.p[0]);
        break;
      case Path::Op::Cubic: {
        // The start is copied because line() moves the current point while the curve is still
        // being cut into 16 chords.
        const PointF p0 = at;
        constexpr int kSteps = 16;
        for (int k = 1; k <= kSteps; ++k) {
          const double t = static_cast<double>(k) / kSteps, u = 1 - t;
          const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
          line({w0 * p0.x + w1 * e.p[0].x + w2 * e.p[1].x + w3 * e.p[2].x,
                w0 * p0.y + w1 * e.p[0].y + w2 * e.p[1].y + w3 * e.p[2].y});
        }
        break;
      }
      case Path::Op::Close:
        line(start);
        break;
    }
  }
  if (open) line(start);
}

// First pixel whose centre is at or right of x, within the limit.
int PixelAt(double x, int lo, int hi) {
  // With x = 2.5 this gives 2, whose centre lies exactly there, and with 2.6 it gives 3.
  const double c = std::ceil(x - 0.5);
  // Written as negations so that NaN gives lo, and a value beyond int is clamped before the cast.
  if (!(c > lo)) return lo;
  if (!(c < hi)) return hi;
  return static_cast<int>(c);
}

}  // namespace

Region::Region(const PixelRect& r) {
  // An empty or inverted rectangle adds no band, which is what Empty() looks for.
  if (r.right > r.left && r.bottom > r.top) bands_.push_back({r.top, r.bottom, {r.left, r.right}});
}

std::size_t Region::SpanCount() const {
  std::size_t n = 0;
  for (const Band& b : bands_) n += b.spans.size() / 2;
  return n;
}

PixelRect Region::Bounds() const {
  if (bands_.empty()) return {};
  PixelRect out{std::numeric_limits<int>::max(), bands_.front().top,
                std::numeric_limits<int>::min(), bands_.back().bottom};
  // Bands are sorted, so top and bottom come from the ends, but any band may reach furthest left
  // or right.
  for (const Band& b : bands_) {
    out.left = std::min(out.left, b.spans.front());
    out.right = std::max(out.right, b.spans.back());
  }
  return out;
}

bool Region::WellFormed() const {
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const Band& b = bands_[i];
    if (b.bottom <= b.top || b.spans.empty() || b.spans.size() % 2 != 0) return false;
    if (i > 0) {
      const Band& above = bands_[i - 1];
      // A gap between bands is allowed; bands that touch must have different spans.
      if (b.top < above.bottom || (b.top == above.bottom && b.spans == above.spans)) return false;
    }
    for (std::size_t k = 0; k + 1 < b.spans.size(); ++k)
      if (b.spans[k] >= b.spans[k + 1]) return false;
  }
  return true;
}

std::vector<PixelRect> Region::Rects() const {
  std::vector<PixelRect> out;
  out.reserve(SpanCount());
  for (const Band& b : bands_)
    for (std::size_t k = 0; k + 1 < b.spans.size(); k += 2)
      out.push_back({b.spans[k], b.top, b.spans[k + 1], b.bottom});
  return out;
}

// Bands must arrive from top to bottom, since only the last one is looked at for merging.
void Region::AddBand(int top, int bottom, std::vector<int> spans) {
  if (spans.empty() || bottom <= top) return;
  // Rows alike merge into one band, so a rectangle stays one band however it was built.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

Region Region::Combined(const Region& other, Op op) const {
  // Every top and bottom of either region becomes a cut, so between two neighbouring cuts each
  // region has one fixed span list or none. The indices i and j only move forward.
  std::vector<int> ys;
  ys.reserve((bands_.size() + other.bands_.size()) * 2);
  for (const Band& b : bands_) ys.insert(ys.end(), {b.top, b.bottom});
  for (const Band& b : other.bands_) ys.insert(ys.end(), {b.top, b.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  static const std::vector<int> none;
  Region out;
  std::size_t i = 0, j = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    while (i < bands_.size() && bands_[i].bottom <= y0) ++i;
    while (j < other.bands_.size() && other.bands_[j].bottom <= y0) ++j;
    const bool hasA = i < bands_.size() && bands_[i].top <= y0;
    const bool hasB = j < other.bands_.size() && other.bands_[j].top <= y0;
    out.AddBand(
        y0, y1,
        CombineSpans(hasA ? bands_[i].spans : none, hasB ? other.bands_[j].spans : none, op));
  }
  return out;
}

Region Region::Offset(int dx, int dy) const {
  Region out = *this;
  for (Band& b : out.bands_) {
    b.top += dy;
    b.bottom += dy;
    for (int& x : b.spans) x += dx;
  }
  return out;
}

// For a span 0 to 10 with w = 2, the shifted copies share 2 to 8, leaving 0 to 2 and 8 to 10 as
// the frame.
Region Region::Frame(int w, int h) const {
  // What is left after moving the region each way and keeping only what all four share.
  const Region inner = Offset(-w, 0)
                           .Combined(Offset(w, 0), Op::Intersect)
                           .Combined(Offset(0, -h), Op::Intersect)
                           .Combined(Offset(0, h), Op::Intersect);
  return Combined(inner, Op::Subtract);
}

Region Region::FromPath(const Path& path, bool winding, const PixelRect& limit, std::size_t& work,
                        std::size_t budget) {
  std::vector<Edge> edges;
  Flatten(path, edges);
  double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
  double left = top, right = bottom;
  for (const Edge& e : edges) {
    top = std::min({top, e.y0, e.y1});
    bottom = std::max({bottom, e.y0, e.y1});
    left = std::min({left, e.x0, e.x1});
    right = std::max({right, e.x0, e.x1});
  }
  // A path with no edges covers no centre, and an infinite coordinate makes the sum infinite or
  // NaN.
  if (edges.empty() || !std::isfinite(top + bottom + left + right)) return Region();
  // Rows whose centres lie inside the path's extent.
  const int row0 = PixelAt(top, limit.top, limit.bottom);
  const int row1 = PixelAt(bottom, limit.top, limit.bottom);
  const std::size_t cost = static_cast<std::size_t>(std::max(0, row1 - row0)) * edges.size();
  // A scan that does not fit in what is left is not made, whatever was spent before.
  if (work > budget || cost > budget - work) {
    // Pushes the counter past the budget, so later paths sharing it get their boxes too. With a
    // budget of 1000, 900 spent and a cost of 200, it becomes 1001.
    work = std::max(work, budget) + 1;
    return Region(PixelRect{PixelAt(left, limit.left, limit.right), row0,
                            PixelAt(right, limit.left, limit.right), row1});
  }
  work += cost;
  Region out;
  std::vector<std::pair<double, int>> crossings;
  for (int y = row0; y < row1; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (const Edge& e : edges) {
      const double lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
      // The lower end is excluded, so a vertex on a row centre where one edge ends and the next
      // goes on is counted once.
      if (cy < lo || cy >= hi) continue;
      crossings.emplace_back(e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir);
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<int> spans;
    int count = 0;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
      // Only crossings that change inside to outside or back matter; under the winding rule a
      // count going from 1 to 2 adds no boundary.
      const bool wasIn = winding ? count != 0 : (count & 1) != 0;
      count += winding ? crossings[k].second : 1;
      const bool isIn = winding ? count != 0 : (count & 1) != 0;
      if (wasIn == isIn) continue;
      const int x = PixelAt(crossings[k].first, limit.left, limit.right);
      if (!spans.empty() && spans.back() == x) {
        // Crossings at 2.6 and 3.2 both map to pixel 3, so a sliver that covers no centre
        // vanishes.
        spans.pop_back();  // an empty span, or two that touch
      } else {
        spans.push_back(x);
      }
    }
    // Spans are pairs, so a left edge without a right one is dropped.
    if (spans.size() % 2 != 0) spans.pop_back();
    out.AddBand(y, y + 1, std::move(spans));
  }
  return out;
}

}  // namespace vcl::meta
