#pragma once

#include <string>

#include "vcl/backends/win32/Win.h"
#include "vcl/controls/Backend.h"
#include "vcl/controls/PendingText.h"
#include "vcl/graphics/Surface.h"

namespace vcl::win32 {

// One line of UTF-8 text drawn by GDI into box (clipped to clip and to dst) in font.
void DrawTextOn(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip, HFONT font);

}  // namespace vcl::win32
