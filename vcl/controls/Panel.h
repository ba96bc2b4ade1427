#pragma once

#include <string>

#include "vcl/controls/Control.h"

namespace vcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A plain container that clips its children. Its setters ask for a repaint.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner) : TWinControl(owner) {}

  Pixel Color() const { return color_; }
  void SetColor(Pixel c) { SetAndRepaint(color_, c); }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b) { SetAndRepaint(bevelOuter_, b); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string c) { SetAndRepaint(caption_, std::move(c)); }

  // The background fills the whole panel.
  TRect OpaqueArea() const override { return Bounds(0, 0, Width(), Height()); }

 protected:
  void PaintBackground(Surface& dst, TPoint origin, const TRect& clip) override;

 private:
  Pixel color_ = clBtnFace;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  std::string caption_;
};

}  // namespace vcl
