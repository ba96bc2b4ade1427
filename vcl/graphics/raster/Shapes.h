#pragma once

#include <vector>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/raster/Raster.h"

// Ellipses, rounded rectangles and arcs as GDI traces them in integer device points: the
// outline as a polygon of points its pen follows, the inside of an ellipse or rounded
// rectangle as a region of whole rows.
namespace vcl::raster {

// The outline's points in drawing order (the figure closes by itself for the closed kinds;
// ArcTo's line from the current position comes first); empty when nothing is drawn.
std::vector<IPoint> ShapeOutline(const meta::DevShape& shape);

// The rows the brush fills inside an ellipse or a rounded rectangle, each as y, x0 and
// x1 (past the last pixel); the corners' ellipse is cornerW x cornerH pixels.
struct Row {
  int y, x0, x1;
};
std::vector<Row> RoundRectRows(const meta::PixelRect& box, int cornerW, int cornerH);

// The corner ellipse a shape draws with, or none when GDI draws a plain rectangle instead.
bool ShapeCorners(const meta::DevShape& shape, int* cornerW, int* cornerH);

}  // namespace vcl::raster
