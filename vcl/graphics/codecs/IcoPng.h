#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "vcl/graphics/Surface.h"

namespace vcl::codec {

inline bool IsPng(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (data[i] != kSignature[i]) return false;
  return true;
}

struct PngInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // bit depth times channels
};

// Reads the IHDR chunk only, for choosing between icon entries.
std::optional<PngInfo> PeekPng(std::span<const std::uint8_t> data);

// Decodes a PNG of at most maxSide x maxSide pixels to straight-alpha pixels.
std::optional<Surface> DecodePng(std::span<const std::uint8_t> data, int maxSide);

}  // namespace vcl::codec
