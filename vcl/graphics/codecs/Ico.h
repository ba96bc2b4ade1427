#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "vcl/graphics/Surface.h"

namespace vcl::codec {

// Icon entries larger than this on either side are refused (DIB and PNG alike), so a
// hostile directory cannot make us allocate more than 4 MiB of pixels.
inline constexpr int kMaxIconSide = 1024;

// Decodes the entry of a .ico (or .cur) file a user would expect to see: the largest,
// then the deepest colour, then the first in the file. Transparency comes from the alpha
// channel of 32-bit and PNG entries, otherwise from the AND mask. Returns nothing when the
// file is not a valid icon.
std::optional<Surface> DecodeIco(std::span<const std::uint8_t> file);

}  // namespace vcl::codec
