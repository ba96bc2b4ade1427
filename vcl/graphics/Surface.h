#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "vcl/graphics/Types.h"

namespace vcl {

// Value-initialises nothing a caller does not ask for: resize(n) leaves new pixels as they
// were allocated, so a writer that covers every pixel does not pay for a fill first.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), p,
                                                        std::forward<Args>(args)...);
  }
};

using PixelVector = std::vector<Pixel, DefaultInitAllocator<Pixel>>;

// A plain 32-bit raster, rows top-down, one Pixel (0xAARRGGBB) per pixel, no padding.
// The common currency between decoders, pictures, canvases and backends.
class Surface {
 public:
  // Asks for a raster whose pixels hold whatever the allocation held; for writers that go on
  // to set every pixel.
  struct Uninitialized {
    explicit Uninitialized() = default;
  };

  Surface() = default;
  Surface(int width, int height, Pixel fill = 0);
  Surface(int width, int height, Uninitialized);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  Pixel* Row(int y) { return data_.data() + static_cast<std::size_t>(y) * width_; }
  const Pixel* Row(int y) const { return data_.data() + static_cast<std::size_t>(y) * width_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, Pixel p) { Row(y)[x] = p; }

  PixelVector& Data() { return data_; }
  const PixelVector& Data() const { return data_; }

  void FillRect(const TRect& r, Pixel p);  // clipped to the surface
  // Keeps only the part in r (clipped to the surface), in the memory the whole one took:
  // cutting a part from a large picture needs no second copy of it.
  void Crop(const TRect& r);

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  int width_ = 0;
  int height_ = 0;
  PixelVector data_;
};

}  // namespace vcl
