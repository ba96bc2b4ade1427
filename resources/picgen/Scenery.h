#pragma once

// Pieces of landscape shared by the scenes and the sample figures.
#include <functional>

#include "resources/picgen/Raster.h"

namespace picgen {

// A cloud of overlapping puffs, white on top and shaded underneath.
void Cloud(Canvas& c, double cx, double cy, double s, Rgb top, Rgb under);
// A broad-leaved tree standing on (x, baseY), about 80 * s pixels tall.
void Tree(Canvas& c, double x, double baseY, double s);
// A fir tree: stacked triangles, optionally with snow on each tier.
void Fir(Canvas& c, double x, double baseY, double h, Rgb dark, Rgb light, bool snow);
// A rolling horizon: the sum of two waves.
std::function<double(double)> Hills(double base, double a1, double f1, double p1, double a2,
                                    double f2);

}  // namespace picgen
