#pragma once

#include <string>
#include <vector>

#include "vcl/controls/Backend.h"
#include "vcl/graphics/Surface.h"

namespace vcl {

// Text the library draws into a window's frame while the window is shown at a device pixel
// ratio other than 1 (another DPI). A backend keeps it and draws it afterwards onto the
// scaled frame at the device's resolution, so that letters stay sharp instead of being
// enlarged pixel by pixel, in the font of the device's resolution.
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

}  // namespace vcl
