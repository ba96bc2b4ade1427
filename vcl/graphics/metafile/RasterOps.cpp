#include "vcl/graphics/metafile/RasterOps.h"

#include <algorithm>

namespace vcl::meta {

Pixel Premultiply(Pixel p) {
  const unsigned a = PixelA(p);
  auto mul = [a](unsigned c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
  return MakePixel(mul(PixelR(p)), mul(PixelG(p)), mul(PixelB(p)), static_cast<std::uint8_t>(a));
}

Pixel OverWhite(Pixel premultiplied) {
  const auto rest = static_cast<std::uint8_t>(255 - PixelA(premultiplied));
  auto add = [rest](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, c + rest)); };
  return MakePixel(add(PixelR(premultiplied)), add(PixelG(premultiplied)),
                   add(PixelB(premultiplied)), 255);
}

Pixel FromLayers(Pixel b, Pixel w) {
  const int through =
      std::max({PixelR(w) - PixelR(b), PixelG(w) - PixelG(b), PixelB(w) - PixelB(b), 0});
  const int a = 255 - std::min(through, 255);
  if (a == 0) return 0;
  auto straight = [a](int c) {
    return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
  };
  return MakePixel(straight(PixelR(b)), straight(PixelG(b)), straight(PixelB(b)),
                   static_cast<std::uint8_t>(a));
}

void ComposeLayers(Pixel* black, const Pixel* white, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) black[i] = FromLayers(black[i], white[i]);
}

void Rop3Row(std::uint8_t code, const Pixel* p, const Pixel* s, Pixel* d, std::size_t n) {
  // The result is the union of the minterms the code sets: at most eight masks a pixel.
  constexpr Pixel kOpaque = 0xFF000000u;
  for (std::size_t i = 0; i < n; ++i) {
    const Pixel pv = p ? p[i] : 0, sv = s ? s[i] : 0, dv = d[i];
    Pixel out = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (!((code >> bit) & 1)) continue;
      out |= ((bit & 4) ? pv : ~pv) & ((bit & 2) ? sv : ~sv) & ((bit & 1) ? dv : ~dv);
    }
    d[i] = out | kOpaque;
  }
}

}  // namespace vcl::meta
