// Icon reader: any bytes either decode to a bounded picture or raise EInvalidGraphic.
#include <cstddef>
#include <cstdint>
#include <span>

#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const vcl::TIcon icon = vcl::TIcon::FromIco(std::span(data, size));
    if (icon.Image().Data().size() != static_cast<std::size_t>(icon.Width()) * icon.Height())
      __builtin_trap();
  } catch (const vcl::EInvalidGraphic&) {
  }
  return 0;
}
