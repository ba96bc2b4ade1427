#include "vcl/controls/Bevel.h"

#include "vcl/controls/PaintHelpers.h"

namespace vcl {

void TBevel::Paint(Surface& dst, TPoint origin, const TRect& clip) {
  const bool lowered = style_ == TBevelStyle::bsLowered;
  const Pixel first = lowered ? detail::kShadowColor : detail::kHighlightColor;
  const Pixel second = lowered ? detail::kHighlightColor : detail::kShadowColor;
  const TRect r = Bounds(origin.X, origin.Y, Width(), Height());
  if (shape_ == TBevelShape::bsBox) {
    detail::Frame3D(dst, r, first, second, clip);
    return;
  }
  // A frame is an etched double line: one outline in each colour, a pixel apart.
  detail::Frame3D(dst, Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom), second, second, clip);
  detail::Frame3D(dst, Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), first, first, clip);
}

}  // namespace vcl
