#include "vcl/graphics/metafile/RasterOps.h"

#include <algorithm>

namespace vcl::meta {

Pixel Premultiply(Pixel p) {
  const unsigned a = PixelA(p);
  // Adding 127 before dividing rounds to nearest: c = 200 at a = 128 gives 25727 / 255 = 100.
  auto mul = [a](unsigned c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
  return MakePixel(mul(PixelR(p)), mul(PixelG(p)), mul(PixelB(p)), static_cast<std::uint8_t>(a));
}

void ComposeLayers(Pixel* black, const Pixel* white, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) black[i] = FromLayers(black[i], white[i]);
}

namespace {

// What GDI shows for white text over black at each level of coverage, as measured through
// GDI itself: the text ends up lighter than a linear blend would draw it.
constexpr std::uint8_t kTextRamp[17] = {0,   77,  104, 124, 140, 154, 167, 178, 189,
                                        199, 208, 217, 225, 233, 240, 248, 255};

unsigned TextChannel(unsigned below, unsigned text, int level) {
  if (below == text) return below;
  if (below > text) {
    const unsigned overWhite = kTextRamp[16 - level] + (255u - kTextRamp[16 - level]) * text / 255u;
    return text + (below - text) * (overWhite - text) / (255u - text);
  }
  const unsigned overBlack = kTextRamp[level] * text / 255u;
  return text - (text - below) * (text - overBlack) / text;
}

}  // namespace

GdiTextBlender::GdiTextBlender(Pixel text) : text_(text) {
  const unsigned channels[3] = {PixelR(text), PixelG(text), PixelB(text)};
  for (int level = 0; level <= 16; ++level)
    for (std::size_t c = 0; c < 3; ++c)
      for (unsigned below = 0; below < 256; ++below)
        table_[static_cast<std::size_t>(level)][c][below] =
            static_cast<std::uint8_t>(TextChannel(below, channels[c], level));
}

void Rop3Row(std::uint8_t code, const Pixel* p, const Pixel* s, Pixel* d, std::size_t n) {
  // The truth table as eight all-or-nothing masks, then chosen by D, S and P in turn: no
  // branch in the loop, so it vectorises.
  Pixel b[8];
  for (unsigned i = 0; i < 8; ++i) b[i] = (code >> i) & 1 ? ~Pixel{0} : Pixel{0};
  constexpr Pixel kOpaque = 0xFF000000u;
  auto pick = [](Pixel zero, Pixel one, Pixel by) { return (zero & ~by) | (one & by); };
  for (std::size_t i = 0; i < n; ++i) {
    // A null row reads as zeros, harmless when the code ignores that operand because both choices
    // are then equal.
    const Pixel pv = p ? p[i] : 0, sv = s ? s[i] : 0, dv = d[i];
    const Pixel ps00 = pick(b[0], b[1], dv), ps01 = pick(b[2], b[3], dv);
    const Pixel ps10 = pick(b[4], b[5], dv), ps11 = pick(b[6], b[7], dv);
    // The operation also mixed the alpha bits, so they are forced back on.
    d[i] = pick(pick(ps00, ps01, sv), pick(ps10, ps11, sv), pv) | kOpaque;
  }
}

}  // namespace vcl::meta
