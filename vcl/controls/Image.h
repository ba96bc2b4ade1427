#pragma once

#include <memory>

#include "vcl/controls/Control.h"
#include "vcl/graphics/Canvas.h"
#include "vcl/graphics/Picture.h"

namespace vcl {

// Shows a picture. With AutoSize the control's size follows every change to a picture of
// non-zero size (top-left kept) and is applied again whenever the control is moved (also
// to a zero size). With Transparent a bitmap is drawn without its TransparentColor.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Assigns a copy (same as Picture().Assign(p)).
  void SetPicture(const TPicture& picture) { picture_.Assign(picture); }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { SetAndRepaint(transparent_, on); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on) { SetAndRepaint(stretch_, on); }
  bool Center() const { return center_; }
  void SetCenter(bool on) { SetAndRepaint(center_, on); }
  bool Proportional() const { return proportional_; }
  void SetProportional(bool on) { SetAndRepaint(proportional_, on); }

  // The canvas of the picture's bitmap. With no picture, first gives the image a new
  // bitmap of its own size in the display's format, filled white. Throws
  // EInvalidOperation("Can only modify an image if it contains a bitmap") for an icon or
  // metafile.
  TCanvas& Canvas();

  // Where the picture lands inside the control (Stretch, Center, Proportional applied).
  TRect DestRect() const;

  void SetBounds(int left, int top, int width, int height) override;
  void Paint(Surface& dst, TPoint origin, const TRect& clip) override;
  TRect OpaqueArea() const override;

 private:
  void PictureChanged();
  TPicture picture_;
  bool autoSize_ = false, transparent_ = false, stretch_ = false, center_ = false,
       proportional_ = false;
  std::unique_ptr<TBitmapCanvas> canvas_;
};

}  // namespace vcl
