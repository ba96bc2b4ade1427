#pragma once

#include <string>

#include "vcl/controls/Backend.h"
#include "vcl/controls/Control.h"

namespace vcl {

// One line of text (UTF-8), drawn by the backend's text renderer into a box of fixed size.
// Every setter that changes what it shows asks for a repaint.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner) : TGraphicControl(owner) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { SetAndRepaint(caption_, std::move(caption)); }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { SetAndRepaint(alignment_, a); }
  void Paint(Surface& dst, TPoint origin, const TRect& clip) override;

 private:
  std::string caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

}  // namespace vcl
