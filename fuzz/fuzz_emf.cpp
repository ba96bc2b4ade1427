// EMF reader and player: parse, then play every record into a small raster, keeping
// the inputs that reach a budget.
#include <cstddef>
#include <cstdint>
#include <span>

#include "PlayBudget.h"
#include "vcl/graphics/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const auto parsed = vcl::meta::ParseEmf(input);
  if (!parsed) return 0;
  try {
    PlayForFuzzing(input, **parsed);
  } catch (const vcl::EInvalidGraphic&) {
  }
  return 0;
}
