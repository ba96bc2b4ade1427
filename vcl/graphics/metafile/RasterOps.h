#pragma once

#include <cstddef>
#include <cstdint>

#include "vcl/graphics/Surface.h"

// GDI's raster model, shared by the devices: a picture is drawn over black and over white
// (both opaque), and its colour and coverage are read back from the two.
namespace vcl::meta {

// A straight-alpha pixel's premultiplied form: what it leaves over black, its alpha kept.
Pixel Premultiply(Pixel straight);
// The same pixel over white, from its premultiplied form (alpha kept as coverage): coverage a
// leaves 255 - a of the white showing.
Pixel OverWhite(Pixel premultiplied);
// The straight-alpha pixel that shows as black over black and as white over white: the
// channel that lets the most background through gives the coverage.
Pixel FromLayers(Pixel black, Pixel white);
// FromLayers over n pixels, written over black.
void ComposeLayers(Pixel* black, const Pixel* white, std::size_t n);

// A ternary raster operation's index byte: result bit = bit ((P << 2) | (S << 1) | D) of code,
// for pattern P, source S and destination D. Whether the result depends on each.
constexpr bool Rop3ReadsDestination(std::uint8_t code) {
  return ((code >> 1) & 0x55) != (code & 0x55);
}
constexpr bool Rop3ReadsSource(std::uint8_t code) {
  return ((code >> 2) & 0x33) != (code & 0x33);
}
constexpr bool Rop3ReadsPattern(std::uint8_t code) {
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}
// d[i] = code(p[i], s[i], d[i]) on the colour bits of n pixels; the result is opaque. p or s
// may be null when the code does not read it.
void Rop3Row(std::uint8_t code, const Pixel* p, const Pixel* s, Pixel* d, std::size_t n);

// The sixteen mix modes of pens and brushes (GDI's R2_ numbering): result bit = bit
// ((P << 1) | D) of mode - 1.
enum class Mix : std::uint8_t {
  Black = 1,
  NotMergePen,
  MaskNotPen,
  NotCopyPen,
  MaskPenNot,
  Not,
  XorPen,
  NotMaskPen,
  MaskPen,
  NotXorPen,
  Nop,
  MergeNotPen,
  CopyPen,
  MergePenNot,
  MergePen,
  White,
};
constexpr bool MixReadsDestination(Mix mix) {
  const unsigned table = static_cast<unsigned>(mix) - 1;
  return ((table >> 1) & 5) != (table & 5);
}

}  // namespace vcl::meta
