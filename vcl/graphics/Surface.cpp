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
  data_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

void Surface::FillRect(const TRect& r, Pixel p) {
  const TRect area = r.Intersect(Bounds(0, 0, width_, height_));
  if (area.Empty()) return;
  for (int y = area.Top; y < area.Bottom; ++y)
    std::fill(Row(y) + area.Left, Row(y) + area.Right, p);
}

}  // namespace vcl
