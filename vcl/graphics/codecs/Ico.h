#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "vcl/graphics/Surface.h"

namespace vcl::codec {

// Decodes the entry of a .ico (or .cur) file a user would expect to see: the largest,
// then the deepest colour, then the first in the file. Transparency comes from the alpha
// channel of 32-bit and PNG entries, otherwise from the AND mask. Returns nothing when the
// file is not a valid icon.
std::optional<Surface> DecodeIco(std::span<const std::uint8_t> file);

}  // namespace vcl::codec
