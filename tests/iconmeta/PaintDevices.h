#pragma once

#include <cstdio>
#include <string>

#include "vcl/graphics/Graphic.h"

namespace iconmeta {

// The devices the program paints metafiles with on this system: GDI on Windows, the
// library's own raster elsewhere.
const vcl::MetafileDeviceFactory& PaintDevices();

// A pixel as AARRGGBB, so a failed comparison reads as colours.
inline std::string Hex(vcl::Pixel p) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(p));
  return text;
}

}  // namespace iconmeta
