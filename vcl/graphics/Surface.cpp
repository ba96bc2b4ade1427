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

void Surface::Fill(Pixel p) {
  std::fill(data_.begin(), data_.end(), p);
}

void Surface::FillRect(const TRect& r, Pixel p) {
  const int left = std::max(r.Left, 0);
  const int top = std::max(r.Top, 0);
  const int right = std::min(r.Right, width_);
  const int bottom = std::min(r.Bottom, height_);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, p);
}

}  // namespace vcl
