/*
 * Measures drawing calls instead of painting them: fills, strokes and images pass their points to
 * Add, which widens one box that Found and Bounds then report. Clips and text leave that box as it
 * is. Ask Found first, since Bounds returns an inverted box until a point has arrived.
 */
#pragma once

#include <algorithm>
#include <limits>

#include "vcl/graphics/metafile/Device.h"

namespace vcl::meta {

// Draws nothing; collects the bounding box of everything the records would draw.
class BoundsDevice final : public Device {
 public:
  void SetClip(const Region*) override {}
  void Fill(const Path& path, const DevBrush& brush, bool) override {
    if (brush.style != BrushStyle::Null) Add(path, 0);
  }
  void Stroke(const Path& path, const DevPen& pen) override {
    if (pen.style != PenStyle::Null) Add(path, pen.width / 2);
  }
  void Text(const TextRun&) override {}
  void Image(const Surface& image, const Affine& t, BlitOp, int) override {
    const double w = image.Width(), h = image.Height();
    // All four corners are mapped, since a rotation or shear can make any of them the outermost.
    for (PointF p : {PointF{0, 0}, PointF{w, 0}, PointF{0, h}, PointF{w, h}}) Add(t.Map(p), 0);
  }

  // The box starts with left above right, so a single point is enough: x = 5 with margin 0 gives 5
  // <= 5.
  bool Found() const { return bounds_.left <= bounds_.right; }
  const RectF& Bounds() const { return bounds_; }

 private:
  void Add(const Path& path, double margin) {
    for (PointF p : path.Points()) Add(p, margin);
  }
  void Add(PointF p, double margin) {
    bounds_.left = std::min(bounds_.left, p.x - margin);
    bounds_.top = std::min(bounds_.top, p.y - margin);
    bounds_.right = std::max(bounds_.right, p.x + margin);
    bounds_.bottom = std::max(bounds_.bottom, p.y + margin);
  }

  RectF bounds_{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
};

}  // namespace vcl::meta
