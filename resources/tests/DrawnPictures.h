#pragma once

#include <cstdint>
#include <span>

// The stored pictures as the generator drew them, before encoding: what a correct decoder
// must give back.
namespace resources::drawn {

struct DrawnPicture {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> indices;   // palette index per pixel, rows top-down
  std::span<const std::uint32_t> palette;  // 0x00RRGGBB, 256 entries
};

DrawnPicture TemplateFigure();
DrawnPicture DefaultScene();

}  // namespace resources::drawn
