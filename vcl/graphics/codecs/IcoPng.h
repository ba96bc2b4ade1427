#pragma once

#include <cstdint>
#include <span>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/codecs/Result.h"

namespace vcl::codec {

inline bool IsPng(std::span<const std::uint8_t> data) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return ByteReader(data).Matches(0, kSignature);
}

struct PngInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // bit depth times channels
  // The most bytes the decoder may inflate for this picture (and the largest buffer it may
  // grow to): about twice what its rows need, whatever the deflate stream holds.
  std::uint64_t inflateLimit = 0;
};

// Reads the IHDR chunk only, for choosing between icon entries.
Result<PngInfo> PeekPng(std::span<const std::uint8_t> data);

// Decodes a PNG of at most maxSide x maxSide pixels to straight-alpha pixels.
Result<Surface> DecodePng(std::span<const std::uint8_t> data, int maxSide);

}  // namespace vcl::codec
