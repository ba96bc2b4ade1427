#pragma once

#include <cstddef>
#include <vector>

#include "vcl/graphics/Types.h"

namespace vcl {

// A plain 32-bit raster, rows top-down, one Pixel (0xAARRGGBB) per pixel, no padding.
// The common currency between decoders, pictures, canvases and backends.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, Pixel fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  Pixel* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * width_; }
  const Pixel* Row(int y) const { return data_.data() + static_cast<std::size_t>(y) * width_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, Pixel p) { Row(y)[x] = p; }

  std::vector<Pixel>& Data() { return data_; }
  const std::vector<Pixel>& Data() const { return data_; }

  void Fill(Pixel p);
  void FillRect(const TRect& r, Pixel p);  // clipped to the surface

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> data_;
};

}  // namespace vcl
