#pragma once

// Figures, each on a flat ground of its own that fills the bottom-left pixel: the ground is
// the colour left out when a figure is drawn, so nothing on the figure may match it.
#include "resources/picgen/Raster.h"

namespace picgen {

inline constexpr Rgb kFigureGround = Hex(0x8787E9);

// The stored template figure, 17 x 46: a person in a red jumper and jeans.
Canvas TemplateFigure();

// Samples of various sizes.
Canvas Girl();        // 17 x 46
Canvas SampleTree();  // 40 x 60
Canvas House();       // 40 x 36
Canvas Dog();         // 32 x 24
Canvas Flower();      // 24 x 40

}  // namespace picgen
