#pragma once

#include <string>

#include "vcl/controls/Backend.h"
#include "vcl/controls/PendingText.h"
#include "vcl/graphics/Surface.h"

namespace vcl::qt {

// One line of UTF-8 text drawn by Qt into box (clipped to clip and to dst) in the
// application's font. On a surface of ratio device pixels to a layout pixel, box and clip
// are in device pixels and the letters are drawn at the device's resolution.
void DrawTextOn(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip, double ratio = 1.0);

}  // namespace vcl::qt
