#pragma once

// Reduces a drawing to a 256-entry palette: exact when it has 256 colours or
// fewer, median cut otherwise.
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
