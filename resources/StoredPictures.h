#pragma once

#include <cstdint>
#include <span>

// The two pictures stored with the main window's layout, as whole .bmp files (file header
// included): 8 bits per pixel, 256-colour palette, RLE8 compressed. They are drawn by our
// own generator (picgen) at build time and embedded in the executable.
namespace resources {

// 17 x 46: a standing figure on a flat ground of 0x87,0x87,0xE9, which fills the
// bottom-left pixel and so is the colour left out when the figure is drawn transparently.
std::span<const std::uint8_t> TemplateFigureBmp();

// 320 x 190: the default outdoor scene.
std::span<const std::uint8_t> DefaultSceneBmp();

}  // namespace resources
