// EMF reader and player: parse, then play every record into a small raster.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "DiscardDevice.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const vcl::TMetafile meta = vcl::TMetafile::FromEmf(std::span(data, size));
    const vcl::Surface out =
        meta.Render(std::min(meta.Width(), 256), std::min(meta.Height(), 256), DiscardDevices());
    if (out.Width() != std::min(meta.Width(), 256)) __builtin_trap();
  } catch (const vcl::EInvalidGraphic&) {
  }
  return 0;
}
