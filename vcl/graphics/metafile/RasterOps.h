#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "vcl/graphics/Surface.h"

// GDI's raster model, shared by the devices: a picture is drawn over black and over white
// (both opaque), and its colour and coverage are read back from the two.
namespace vcl::meta {

// A straight-alpha pixel's premultiplied form: what it leaves over black, its alpha kept.
Pixel Premultiply(Pixel straight);
// The same pixel over white, from its premultiplied form (alpha kept as coverage): coverage a
// leaves 255 - a of the white showing. Inline, as the raster runs it over whole layers.
inline Pixel OverWhite(Pixel premultiplied) {
  const auto rest = static_cast<std::uint8_t>(255 - PixelA(premultiplied));
  auto add = [rest](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, c + rest)); };
  return MakePixel(add(PixelR(premultiplied)), add(PixelG(premultiplied)),
                   add(PixelB(premultiplied)), 255);
}
// The straight-alpha pixel that shows as black over black and as white over white: the
// channel that lets the most background through gives the coverage.
inline Pixel FromLayers(Pixel b, Pixel w) {
  const int through =
      std::max({PixelR(w) - PixelR(b), PixelG(w) - PixelG(b), PixelB(w) - PixelB(b), 0});
  const int a = 255 - std::min(through, 255);
  if (a == 0) return 0;
  if (a == 255) return b | 0xFF000000u;
  auto straight = [a](int c) {
    return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
  };
  return MakePixel(straight(PixelR(b)), straight(PixelG(b)), straight(PixelB(b)),
                   static_cast<std::uint8_t>(a));
}
// FromLayers over n pixels, written over black.
void ComposeLayers(Pixel* black, const Pixel* white, std::size_t n);

// GDI's anti-aliased text does not blend its 17 levels of coverage (sixteenths) linearly.
// A channel of text colour t at level l shows ramp(l) * t / 255 over a black background and
// ramp(16 - l) + (255 - ramp(16 - l)) * t / 255 over white, where ramp(l) is what white text
// shows over black (about 77 * l^0.43); over any other background it lies in proportion
// between t and the nearer of the two. The result is opaque. One blender serves one text
// colour, from a table made once for it.
class GdiTextBlender {
 public:
  explicit GdiTextBlender(Pixel text);
  Pixel Text() const { return text_; }
  Pixel operator()(Pixel below, int level) const {
    const auto& t = table_[static_cast<std::size_t>(level)];
    return MakePixel(t[0][PixelR(below)], t[1][PixelG(below)], t[2][PixelB(below)], 255);
  }

 private:
  Pixel text_;
  std::array<std::array<std::array<std::uint8_t, 256>, 3>, 17> table_;
};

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
