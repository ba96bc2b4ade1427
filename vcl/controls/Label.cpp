/*
 * Draws a caption through the backend's text renderer, or nothing when the caption is empty or no
 * backend is found.
 */
#include "vcl/controls/Label.h"

#include "vcl/controls/Backend.h"

namespace vcl {

void TLabel::Paint(Surface& dst, TPoint origin, const TRect& clip) {
  IBackend* backend = Backend();
  if (caption_.empty() || !backend) return;
  backend->DrawText(dst, Bounds(origin.X, origin.Y, Width(), Height()), caption_, alignment_,
                    clBlack, clip);
}

}  // namespace vcl
