#pragma once

#include <cstdint>
#include <span>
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
// A bitmap picture read from a BMP file's bytes (the stored pictures), and one mirrored left
// to right as the program mirrors a figure.
vcl::TPicture BmpPicture(std::span<const std::uint8_t> bmp);
vcl::TPicture MirroredPicture(const vcl::TPicture& p);
// Pixels differing in colour (alpha ignored); -1 when the sizes differ.
int Differences(const vcl::Surface& a, const vcl::Surface& b);

}  // namespace test_support
