#pragma once

#include <algorithm>
#include <cstdint>

namespace vcl {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and bottom edges are exclusive. A rectangle whose Left lies right of its Right
// is meaningful to CopyRect (it mirrors), so nothing here normalises.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  // Covers no pixel (inverted rectangles included).
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  // The part both cover; Empty when they do not meet.
  TRect Intersect(const TRect& o) const {
    return TRect{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
                 std::min(Bottom, o.Bottom)};
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int x, int y) {
  return TPoint{x, y};
}
inline TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// One pixel as 0xAARRGGBB, straight (not premultiplied) alpha.
using Pixel = std::uint32_t;

constexpr Pixel MakePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return (Pixel{a} << 24) | (Pixel{r} << 16) | (Pixel{g} << 8) | Pixel{b};
}
constexpr std::uint8_t PixelA(Pixel p) {
  return static_cast<std::uint8_t>(p >> 24);
}
constexpr std::uint8_t PixelR(Pixel p) {
  return static_cast<std::uint8_t>(p >> 16);
}
constexpr std::uint8_t PixelG(Pixel p) {
  return static_cast<std::uint8_t>(p >> 8);
}
constexpr std::uint8_t PixelB(Pixel p) {
  return static_cast<std::uint8_t>(p);
}
constexpr Pixel Opaque(Pixel p) {
  return p | 0xFF000000u;
}

constexpr Pixel clWhite = 0xFFFFFFFFu;
constexpr Pixel clBlack = 0xFF000000u;
// The button-face colour of the desktop theme we imitate.
constexpr Pixel clBtnFace = 0xFFF0F0F0u;

}  // namespace vcl
