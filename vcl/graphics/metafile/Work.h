#pragma once

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::meta {

// What one play may still spend, in the work units of Limits.h. Work is charged before it
// is done; the first charge that does not fit spends everything, so every later one fails
// too and the play ends there.
class WorkBudget {
 public:
  explicit WorkBudget(double limit) : left_(limit) {}
  bool Charge(double units) {
    if (units >= 0 && units <= left_) {
      left_ -= units;
      return true;
    }
    left_ = -1;  // NaN lands here too
    return false;
  }
  bool Exhausted() const { return left_ < 0; }
  double Left() const { return left_; }

 private:
  double left_;
};

// What handing a shape to a raster device of the given output costs, estimated from its
// outline in output pixels (cubics by their control polygons, which hold them). Only what
// falls on the output counts: the device draws nothing beyond it.
double FillWork(const Path& path, const PixelRect& output, bool patterned);
double StrokeWork(const Path& path, const DevPen& pen, const PixelRect& output);
// Pixels of the output inside box (which need not be ordered).
double CoveredPixels(const RectF& box, const PixelRect& output);

}  // namespace vcl::meta
