/*
 * Paints a panel back to front: solid colour, then the one-pixel bevel if any, then the centred
 * caption.
 */
#include "vcl/controls/Panel.h"

#include "vcl/controls/Backend.h"
#include "vcl/controls/PaintHelpers.h"

namespace vcl {

void TPanel::PaintBackground(Surface& dst, TPoint origin, const TRect& clip) {
  dst.FillRect(clip, Opaque(ResolveColor(color_)));
  // The frame and caption are placed by the whole panel, not by clip, so partial repaints line up.
  const TRect r = Bounds(origin.X, origin.Y, Width(), Height());
  if (bevelOuter_ == TBevelCut::bvRaised) {
    detail::Frame3D(dst, r, detail::kHighlightColor, detail::kShadowColor, clip);
  } else if (bevelOuter_ == TBevelCut::bvLowered) {
    detail::Frame3D(dst, r, detail::kShadowColor, detail::kHighlightColor, clip);
  }
  if (IBackend* backend = Backend(); backend && !caption_.empty())
    backend->DrawText(dst, r, caption_, TAlignment::taCenter, clBlack, clip);
}

}  // namespace vcl
