#pragma once

#include "vcl/graphics/metafile/Device.h"

namespace vcl::raster {

// The area a geometric pen covers along a path in device pixels: closed figures, each turning
// the same way, to fill with the non-zero rule so that overlapping pieces are painted once.
// Caps and joins as the pen asks (a miter past its limit is bevelled), each dash of a styled
// pen with its own caps.
meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen);

}  // namespace vcl::raster
