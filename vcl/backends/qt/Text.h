#pragma once

#include <string>
#include <vector>

#include "vcl/controls/Backend.h"
#include "vcl/graphics/Surface.h"

namespace vcl::qt {

// One line of UTF-8 text drawn by Qt into box (clipped to clip and to dst) in the
// application's font. On a surface of ratio device pixels to a layout pixel, box and clip
// are in device pixels and the letters are drawn at the device's resolution.
void DrawTextOn(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip, double ratio = 1.0);

// Text the library draws into a window's frame while the window is shown at a device pixel
// ratio other than 1. It is kept and drawn afterwards onto the scaled frame at the device's
// resolution, so that letters stay sharp instead of being enlarged pixel by pixel.
struct PendingText {
  struct Run {
    TRect box;
    std::string text;
    TAlignment alignment;
    Pixel color;
    TRect clip;
  };
  const Surface* target = nullptr;  // the frame being painted, while one is
  std::vector<Run> runs;
};

}  // namespace vcl::qt
