#include "vcl/graphics/metafile/FloodFill.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vcl::meta {

namespace {

// The spans of the clip (or the whole row) that a row may be filled in.
class RowLimits {
 public:
  RowLimits(int width, const Region* clip) : width_(width), clip_(clip), whole_{0, width} {}
  // Sorted x0, x1 pairs within the raster; empty when the row is clipped away.
  const std::vector<int>& Row(int y) {
    if (!clip_) return whole_;
    const auto& bands = clip_->Bands();
    const auto band =
        std::upper_bound(bands.begin(), bands.end(), y,
                         [](int row, const Region::Band& b) { return row < b.bottom; });
    if (band == bands.end() || band->top > y) return none_;
    const auto at = band - bands.begin();
    if (at == last_) return clamped_;
    last_ = at;
    clamped_.clear();
    for (std::size_t k = 0; k + 1 < band->spans.size(); k += 2) {
      const int x0 = std::max(band->spans[k], 0), x1 = std::min(band->spans[k + 1], width_);
      if (x0 < x1) clamped_.insert(clamped_.end(), {x0, x1});
    }
    return clamped_;
  }

 private:
  int width_;
  const Region* clip_;
  std::vector<int> whole_, none_, clamped_;
  std::ptrdiff_t last_ = -1;  // the band clamped_ holds
};

}  // namespace

std::vector<FloodSpan> FloodSpans(const Surface& pixels, int x, int y, Pixel color, bool surface,
                                  const Region* clip) {
  std::vector<FloodSpan> spans;
  const int w = pixels.Width(), h = pixels.Height();
  if (x < 0 || y < 0 || x >= w || y >= h) return spans;
  auto matches = [&](Pixel p) { return (((p ^ color) & 0x00FFFFFFu) == 0) == surface; };
  RowLimits limits(w, clip);
  // Filled pixels are marked apart from the raster: the brush may leave a pixel that still
  // qualifies, and the walk must not come back to it.
  std::vector<bool> done(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  auto index = [w](int px, int py) {
    return static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(px);
  };
  // The clip span holding px in row py, or none.
  auto limit = [&](int px, int py) -> std::pair<int, int> {
    const std::vector<int>& row = limits.Row(py);
    for (std::size_t k = 0; k + 1 < row.size(); k += 2)
      if (row[k] <= px && px < row[k + 1]) return {row[k], row[k + 1]};
    return {0, 0};
  };
  auto open = [&](int px, int py, int from, int to) {
    return px >= from && px < to && !done[index(px, py)] && matches(pixels.At(px, py));
  };
  std::vector<std::pair<int, int>> seeds;
  const auto [from, to] = limit(x, y);
  if (open(x, y, from, to)) seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (done[index(sx, sy)]) continue;
    const auto [lo, hi] = limit(sx, sy);
    int x0 = sx, x1 = sx + 1;
    while (open(x0 - 1, sy, lo, hi)) --x0;
    while (open(x1, sy, lo, hi)) ++x1;
    for (int px = x0; px < x1; ++px) done[index(px, sy)] = true;
    spans.push_back({sy, x0, x1});
    // One seed per run of open pixels above and below the span.
    for (const int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      const std::vector<int>& row = limits.Row(ny);
      for (std::size_t k = 0; k + 1 < row.size(); k += 2) {
        const int a = std::max(row[k], x0), b = std::min(row[k + 1], x1);
        bool inRun = false;
        for (int px = a; px < b; ++px) {
          const bool isOpen = open(px, ny, a, b);
          if (isOpen && !inRun) seeds.emplace_back(px, ny);
          inRun = isOpen;
        }
      }
    }
  }
  return spans;
}

}  // namespace vcl::meta
