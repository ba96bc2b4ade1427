#pragma once

#include <cstdint>
#include <span>
#include <stop_token>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/codecs/Result.h"

namespace vcl::codec {

// A decoded entry, straight alpha. When its transparency comes from the AND mask, Windows
// draws a masked pixel by XORing its colour into what lies below (black leaves it as it
// was, white inverts it); invertsBelow says some masked pixel has a colour other than black,
// which such a pixel then keeps under an alpha of 0.
struct IconImage {
  Surface pixels;
  bool invertsBelow = false;
};

// Decodes the entry of a .ico (or .cur) file a user would expect to see: the largest,
// then the deepest colour, then the first in the file. An entry that turns out damaged
// (out of the file, cut short, undecodable) gives way to the next one in that order, so
// one bad image does not make a whole icon unreadable; the file is refused when no entry
// decodes. Transparency comes from the alpha channel of 32-bit and PNG entries, otherwise
// from the AND mask. Fails with DecodeError::Invalid, also when stop is requested before
// an entry decodes (a preview nobody waits for any longer).
Result<IconImage> DecodeIco(std::span<const std::uint8_t> file, std::stop_token stop = {});

}  // namespace vcl::codec
