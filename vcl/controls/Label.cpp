#include "vcl/controls/Label.h"

#include "vcl/controls/Application.h"

namespace vcl {

void TLabel::Paint(Surface& dst, TPoint origin, const TRect& clip) {
  if (caption_.empty() || !Application) return;
  Application->Backend().DrawText(dst, Bounds(origin.X, origin.Y, Width(), Height()), caption_,
                                  alignment_, clBlack, clip);
}

}  // namespace vcl
