#pragma once

#include <vector>

#include "vcl/graphics/Picture.h"

// What an exported picture must hold, computed independently of the program.
namespace test_support {

struct PlacedFigure {
  vcl::TPicture picture;
  vcl::TPoint at;
};

// The scene with figures drawn transparently in order, cut to 320 x 190.
vcl::Surface ComposeExport(const vcl::TPicture& scene, const std::vector<PlacedFigure>& figures);
vcl::Surface Mirrored(const vcl::Surface& s);
// Pixels differing in colour (alpha ignored); -1 when the sizes differ.
int Differences(const vcl::Surface& a, const vcl::Surface& b);

}  // namespace test_support
