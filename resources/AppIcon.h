#pragma once

#include <cstdint>
#include <span>

// The program's icon as PNG files, one per size, drawn by our own generator (picgen) at
// build time; the Windows program carries the same images in its icon resource.
namespace resources {

struct IconImage {
  int size;  // width and height in pixels
  std::span<const std::uint8_t> png;
};

// Smallest first, 16 to 256 pixels.
std::span<const IconImage> AppIconImages();

}  // namespace resources
