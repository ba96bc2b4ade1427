#pragma once

#include <algorithm>

#include "vcl/graphics/Surface.h"

// Rectangle offsets and the classic 3-D outline shared by the controls' painting.
namespace vcl::detail {

inline constexpr Pixel kShadowColor = MakePixel(0x80, 0x80, 0x80);
inline constexpr Pixel kHighlightColor = clWhite;

inline TRect Offset(const TRect& r, TPoint by) {
  return TRect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

// One-pixel outline of r: top and left lines in topLeft, then right and bottom lines in
// bottomRight, which therefore own the top-right and bottom-left corners.
inline void Frame3D(Surface& dst, const TRect& r, Pixel topLeft, Pixel bottomRight,
                    const TRect& clip) {
  if (r.Empty()) return;
  auto line = [&](const TRect& l, Pixel c) { dst.FillRect(l.Intersect(clip), c); };
  line(Rect(r.Left, r.Top, r.Right - 1, r.Top + 1), topLeft);
  line(Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1), topLeft);
  line(Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
  line(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
}

}  // namespace vcl::detail
