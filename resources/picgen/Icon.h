#pragma once

// The program's icon: a picture card with a sky, a sun, a hill and the stored figure's
// person in front, drawn at any size with soft (coverage) edges and a transparent outside.
#include <cstdint>
#include <vector>

namespace picgen {

using Bytes = std::vector<std::uint8_t>;

// Straight (not premultiplied) RGBA, rows top-down.
struct RgbaImage {
  int size = 0;
  Bytes rgba;
};

// The sizes a Windows icon file carries: the small and large icons at 100 % to 200 % and the
// one Explorer shows for large views.
inline constexpr int kIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

RgbaImage AppIcon(int size);

// A PNG file of the image (libpng, default compression).
Bytes Png(const RgbaImage& img);

// A .ico file with one 32-bit entry per image, in the order given: entries of 256 pixels are
// stored as PNG (as Windows Vista and later read them), the others as DIBs with an AND mask.
Bytes Ico(const std::vector<RgbaImage>& images);

}  // namespace picgen
