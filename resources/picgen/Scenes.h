#pragma once

// Whole scenes, 320 x 190.
#include "resources/picgen/Raster.h"

namespace picgen {

// The stored default scene: a summer meadow with a path, trees, sun and clouds.
Canvas DefaultScene();

// Samples.
Canvas Winter();
Canvas Night();
Canvas Beach();
Canvas City();

}  // namespace picgen
