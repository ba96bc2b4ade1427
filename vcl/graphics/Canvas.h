#pragma once

#include <functional>

#include "vcl/graphics/Bitmap.h"

namespace vcl {

// A drawing surface. A copy from a canvas reads what it shows; a copy onto a canvas
// draws into its bitmap.
class TCanvas {
 public:
  virtual ~TCanvas() = default;

  // Copies sourceRect of source onto dest of this canvas, stretching when the sizes differ
  // (plain copy mode: no blending). A sourceRect whose Left lies right of its Right gives a
  // left-right mirrored copy (likewise Top below Bottom, upside down). Source pixels
  // outside the source canvas read as black; writes are clipped to this canvas.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  // What a copy from this canvas reads.
  virtual const Surface& Pixels() = 0;
  // The same, for a reader that looks only inside area: a canvas that makes its pixels on
  // demand need only make those. Pixels outside area are left as they happen to be.
  virtual const Surface& PixelsToRead(const TRect& /*area*/) { return Pixels(); }
  // For a canvas that makes its pixels on demand: makes them straight into dst instead,
  // each canvas pixel (x, y) landing at (x + offset.X, y + offset.Y) and only inside target
  // (black where the canvas has no pixel). Returns false where it is not done this way.
  virtual bool PaintOnto(Surface& /*dst*/, TPoint /*offset*/, const TRect& /*target*/) {
    return false;
  }

 protected:
  // The surface to draw on (private copy taken where shared).
  virtual Surface& BeginDraw() = 0;
  // Called once the drawing is done (palette snapping, change notification).
  virtual void EndDraw() = 0;
};

// The canvas of a bitmap. The bitmap must outlive the canvas; onChange runs after each draw.
class TBitmapCanvas : public TCanvas {
 public:
  TBitmapCanvas(TBitmap& target, std::function<void()> onChange = {})
      : target_(&target), onChange_(std::move(onChange)) {}
  void Retarget(TBitmap& target) { target_ = &target; }

  const Surface& Pixels() override { return target_->Pixels(); }

 protected:
  Surface& BeginDraw() override { return target_->MutablePixels(); }
  void EndDraw() override;

 private:
  TBitmap* target_;
  std::function<void()> onChange_;
};

}  // namespace vcl
