#include "vcl/graphics/Surface.h"

#include <algorithm>

namespace vcl {

Surface::Surface(int width, int height, Pixel fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // A negative size becomes an empty raster, never a wrapped-around allocation.
  data_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

Surface::Surface(int width, int height, Uninitialized)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // The allocator's argument-free construct leaves these pixels indeterminate, so write each
  // before reading it.
  data_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

void Surface::Crop(const TRect& r) {
  const int x0 = std::clamp(r.Left, 0, width_), x1 = std::clamp(r.Right, x0, width_);
  const int y0 = std::clamp(r.Top, 0, height_), y1 = std::clamp(r.Bottom, y0, height_);
  const int w = x1 - x0, h = y1 - y0;
  // Each row moves to a place at or before its own, so rows not yet moved stay whole.
  for (int y = 0; y < h; ++y) {
    const Pixel* from = Row(y0 + y) + x0;
    Pixel* to = data_.data() + static_cast<std::size_t>(y) * w;
    if (to != from) std::copy(from, from + w, to);
  }
  width_ = w;
  height_ = h;
  data_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
}

void Surface::FillRect(const TRect& r, Pixel p) {
  // Row checks nothing, so clip first: on a 10-wide surface, columns -5 to 20 become 0 to 10,
  // right edge excluded.
  const TRect area = r.Intersect(Bounds(0, 0, width_, height_));
  if (area.Empty()) return;
  for (int y = area.Top; y < area.Bottom; ++y)
    std::fill(Row(y) + area.Left, Row(y) + area.Right, p);
}

}  // namespace vcl
