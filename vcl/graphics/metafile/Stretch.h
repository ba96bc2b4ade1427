#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/Geometry.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::meta {

// How a blit that shrinks a bitmap treats the source pixels that fall on one output pixel
// (GDI's stretch modes, by their numbers). Stretching up is the same in every mode but
// HALFTONE, which interpolates both ways.
enum class StretchMode {
  BlackOnWhite = 1,  // bitwise AND: dark lines survive
  WhiteOnBlack = 2,  // bitwise OR: light lines survive
  ColorOnColor = 3,  // one pixel is kept (the last across, the first down)
  Halftone = 4,      // the colours interpolated between the nearest source pixels
};

// An image that lands on whole output pixels one to one along the axes it was reduced on.
struct ReducedImage {
  Surface image;
  Affine srcToDevice;
};

// GDI draws a stretch whose destination runs backwards along an axis from its first point
// inclusive to its last exclusive: one output pixel further on than the upright rectangle
// it covers. An upright srcToDevice with that shift; a turned one as it is.
Affine MirroredAsGdi(const Affine& srcToDevice);

// The output pixels a shrinking blit of image through srcToDevice covers on output, with the
// source pixels that fall on each combined as mode says; for Halftone any upright blit that
// changes the size, growing ones too. The source pixels of an output pixel are those GDI's
// stretch gives it, walking the whole destination like a line. Nothing to do (an upright
// transform that shrinks no axis, or a turned or sheared one): nullopt. An image that covers no
// output pixel comes back empty. Only opaque pixels are combined; alpha is taken as 255.
std::optional<ReducedImage> ReduceShrinking(const Surface& image, const Affine& srcToDevice,
                                            StretchMode mode, const PixelRect& output);

// The same, handed to band a part of at most bandPixels pixels (whole rows, at least one) at a
// time, top to bottom, where HALFTONE makes the image; the other modes give it whole. False
// when there is nothing to do.
bool ReduceShrinking(const Surface& image, const Affine& srcToDevice, StretchMode mode,
                     const PixelRect& output, std::int64_t bandPixels,
                     const std::function<void(const ReducedImage&)>& band);
// The most pixels that one holds at a time while it runs.
double ReductionPixels(const Surface& image, const Affine& srcToDevice, StretchMode mode,
                       const PixelRect& output, std::int64_t bandPixels);

// The source pixels ReduceShrinking reads for these arguments, to charge before it runs.
double ReductionReads(const Surface& image, const Affine& srcToDevice, StretchMode mode,
                      const PixelRect& output);

}  // namespace vcl::meta
