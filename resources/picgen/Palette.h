#pragma once

// Turns a drawing into palette indices. Drawings meant for 8-bit files are banded into 256
// colours or fewer, so the palette is exact and nothing is dithered away.
#include <cstdint>
#include <vector>

#include "resources/picgen/Raster.h"

namespace picgen {

struct Indexed {
  int width = 0, height = 0;
  std::vector<Rgb> palette;           // always 256 entries
  std::vector<std::uint8_t> indices;  // top-down
};

Indexed Quantise(const Canvas& canvas);

}  // namespace picgen
