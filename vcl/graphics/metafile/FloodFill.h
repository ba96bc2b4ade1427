#pragma once

#include <vector>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/RasterOps.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::meta {

// One row's run of pixels, x1 exclusive.
struct FloodSpan {
  int y = 0;
  int x0 = 0;
  int x1 = 0;
};

// The pixels a flood fill from (x, y) reaches, as GDI's: 4-connected, inside the raster and
// the clip (null: no clip), and of color (surface) or of any other colour (up to a border of
// color); only the colour bits count. Each pixel is in one span; nothing when the start
// itself does not qualify. A scan-line walk whose memory stays in proportion to the raster.
std::vector<FloodSpan> FloodSpans(const Surface& pixels, int x, int y, Pixel color, bool surface,
                                  const Region* clip);

}  // namespace vcl::meta
