#pragma once

#include <vector>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Device.h"

namespace rastertest {

// The text runs a play hands its device, drawing nothing.
std::vector<vcl::meta::TextRun> RunsOf(const vcl::TMetafile& m, int width, int height);

}  // namespace rastertest
