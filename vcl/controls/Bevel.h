#pragma once

#include "vcl/controls/Control.h"

namespace vcl {

enum class TBevelShape { bsBox, bsFrame };
enum class TBevelStyle { bsLowered, bsRaised };

// A sunken or raised rectangular frame. Its setters ask for a repaint.
class TBevel : public TGraphicControl {
 public:
  explicit TBevel(TComponent* owner) : TGraphicControl(owner) {}
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape s) { SetAndRepaint(shape_, s); }
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle s) { SetAndRepaint(style_, s); }
  void Paint(Surface& dst, TPoint origin, const TRect& clip) override;

 private:
  TBevelShape shape_ = TBevelShape::bsBox;
  TBevelStyle style_ = TBevelStyle::bsLowered;
};

}  // namespace vcl
