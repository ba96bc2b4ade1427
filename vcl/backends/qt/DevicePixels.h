#pragma once

#include <cmath>

#include "vcl/graphics/Types.h"

namespace vcl::qt {

// The library lays out in layout pixels; a window shown at a device pixel ratio shows each
// layout pixel x on device pixels ToDevice(x) .. ToDevice(x + 1) - 1, the rule the Win32
// backend keeps too, so that pictures scaled nearest-neighbour stay where the layout puts
// them. The small allowance keeps a product that is whole in exact arithmetic whole.
inline int ToDevice(int layout, double ratio) {
  return static_cast<int>(std::floor(layout * ratio + 1e-9));
}

// The layout pixel that covers this device pixel.
inline int ToLayout(int device, double ratio) {
  int layout = static_cast<int>(std::floor(device / ratio));
  while (ToDevice(layout, ratio) > device) --layout;
  while (ToDevice(layout + 1, ratio) <= device) ++layout;
  return layout;
}

inline TRect ToDevice(const TRect& layout, double ratio) {
  return Rect(ToDevice(layout.Left, ratio), ToDevice(layout.Top, ratio),
              ToDevice(layout.Right, ratio), ToDevice(layout.Bottom, ratio));
}

}  // namespace vcl::qt
