#pragma once

#include <string>
#include <vector>

#include "vcl/backends/win32/Win.h"
#include "vcl/controls/Backend.h"
#include "vcl/graphics/Surface.h"

namespace vcl::win32 {

// One line of UTF-8 text drawn by GDI into box (clipped to clip and to dst) in font.
void DrawTextOn(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip, HFONT font);

// Text the library draws into a window's frame while the window is painted at another DPI.
// It is kept and drawn afterwards onto the scaled frame at the device's resolution, so that
// letters stay sharp and take the font of the window's DPI.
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

}  // namespace vcl::win32
