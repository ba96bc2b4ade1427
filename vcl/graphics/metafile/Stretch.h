#pragma once

#include <optional>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/Geometry.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::meta {

// How a blit that shrinks a bitmap treats the source pixels that fall on one output pixel
// (GDI's stretch modes, by their numbers). Stretching up is the same in every mode.
enum class StretchMode {
  BlackOnWhite = 1,  // bitwise AND: dark lines survive
  WhiteOnBlack = 2,  // bitwise OR: light lines survive
  ColorOnColor = 3,  // one pixel is kept, the others dropped
  Halftone = 4,      // the colours averaged over the source area
};

// An image that lands on whole output pixels one to one along the axes it was reduced on.
struct ReducedImage {
  Surface image;
  Affine srcToDevice;
};

// The output pixels a shrinking blit of image through srcToDevice covers on output, with the
// source pixels that fall on each combined as mode says. Nothing to do (an upright transform
// that shrinks no axis, a turned or sheared one, or ColorOnColor, which the devices' nearest
// pixel already gives): nullopt. An image that covers no output pixel comes back empty.
// Only opaque pixels are combined; alpha is taken as 255.
std::optional<ReducedImage> ReduceShrinking(const Surface& image, const Affine& srcToDevice,
                                            StretchMode mode, const PixelRect& output);

// The source pixels ReduceShrinking reads for these arguments, to charge before it runs.
double ReductionReads(const Surface& image, const Affine& srcToDevice, StretchMode mode,
                      const PixelRect& output);

}  // namespace vcl::meta
