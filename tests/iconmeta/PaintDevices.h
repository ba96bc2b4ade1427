#pragma once

#include "vcl/graphics/Graphic.h"

namespace iconmeta {

// The devices the program paints metafiles with on this system: GDI on Windows, QPainter
// elsewhere.
const vcl::MetafileDeviceFactory& PaintDevices();

}  // namespace iconmeta
