#pragma once

#include <functional>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::raster {

// The area a geometric pen covers along a path in device pixels, as GDI widens it: closed
// figures of integer points, each turning the same way, to fill with the non-zero rule so
// that overlapping pieces are painted once. Caps, joins, the miter limit and the pen's dashes
// as GDI draws them, for a width rounded to whole pixels (at least 2: thinner pens draw
// GDI's one-pixel lines instead).
meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen);
// The same without what lies outside limit (the pixels that may be drawn at all), so that
// its cost stays with what the output holds.
meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen,
                      const meta::PixelRect& limit);
// The same, but when every piece went to rows, the pixels themselves go to spans(y, x0, x1)
// row by row, top to bottom, each once, and the path returned is empty: no figure to
// flatten and fill.
meta::Path PenOutline(const meta::Path& devicePath, const meta::DevPen& pen,
                      const meta::PixelRect& limit,
                      const std::function<void(int, int, int)>& spans);

}  // namespace vcl::raster
