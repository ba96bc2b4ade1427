#include "vcl/controls/Label.h"

#include "vcl/controls/Application.h"

namespace vcl {

void TLabel::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Invalidate();
}

void TLabel::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Invalidate();
}

void TLabel::Paint(Surface& dst, TPoint origin, const TRect& clip) {
  if (caption_.empty() || !Application) return;
  Application->Backend().DrawText(dst, Bounds(origin.X, origin.Y, Width(), Height()), caption_,
                                  alignment_, clBlack, clip);
}

}  // namespace vcl
