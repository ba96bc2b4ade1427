#pragma once

#include <algorithm>

namespace vcl {

// v as an int within lo .. hi, clamped while still a double: converting a double beyond an
// int's range is undefined, and metafile geometry may land trillions of pixels away. NaN
// gives lo.
inline int ClampToInt(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(v);
}

}  // namespace vcl
