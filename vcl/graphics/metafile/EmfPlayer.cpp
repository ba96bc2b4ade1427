#include "vcl/graphics/metafile/Player.h"

// EMF records: 32-bit coordinates (16-bit in the ...16 variants), world transforms, paths,
// objects at the index each creating record names. Each group of records lives in its own
// file (EmfState, EmfObjects, EmfDrawing, EmfPaths, EmfClipping, EmfBitmaps, EmfFills); a group
// answers whether the record was one of its own.
namespace vcl::meta {

void Player::PlayEmf(Bytes r, std::uint32_t type) {
  // Comments (EMF+ included), palettes and the rest draw nothing and belong to no group.
  if (EmfState(r, type) || EmfObjects(r, type) || EmfDrawing(r, type) || EmfPaths(r, type) ||
      EmfClipping(r, type) || EmfBitmaps(r, type) || EmfFills(r, type))
    return;
}

}  // namespace vcl::meta
