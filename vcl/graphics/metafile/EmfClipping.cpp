#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// EMF clipping records (the clip path is with the path records).
namespace vcl::meta {

using namespace emf;

bool Player::EmfClipping(Bytes r, std::uint32_t type) {
  switch (type) {
    case emr::kExcludeClipRect:
      AddClip({ClipStep::Kind::Exclude, RectPath(Rect32(r, kEmfParams)).Mapped(ToDevice())});
      return true;
    case emr::kIntersectClipRect:
      AddClip({ClipStep::Kind::Intersect, RectPath(Rect32(r, kEmfParams)).Mapped(ToDevice())});
      return true;
    case emr::kExtSelectClipRgn:
      EmfClipRegion(r);
      return true;
    default:
      return false;
  }
}

void Player::EmfClipRegion(Bytes r) {
  // Region size, mode, then the region: a 32-byte header and rectangles in the reference
  // device's pixels, untouched by any mapping or world transform.
  const std::uint32_t size = r.U32(kEmfParams);
  const std::uint32_t mode = r.U32(kEmfParams + 4);
  if (mode == 5 && size == 0) return AddClip({ClipStep::Kind::Reset, {}});
  const std::size_t count = r.U32(kEmfParams + 16);
  if (size < 32 || !r.HasArray(kEmfParams + 40, count, 16) || !ChargePoints(count)) return;
  Path area;
  for (std::size_t i = 0; i < count; ++i)
    area.Append(RectPath(Rect32(r, kEmfParams + 40 + i * 16)));
  area = area.Mapped(ReferenceToDevice());
  switch (mode) {
    case 1:  // AND
      return AddClip({ClipStep::Kind::Intersect, std::move(area)});
    case 2:  // OR
      return AddClip({ClipStep::Kind::Unite, std::move(area)});
    case 4:  // DIFF
      return AddClip({ClipStep::Kind::Exclude, std::move(area)});
    case 5:  // COPY
      AddClip({ClipStep::Kind::Reset, {}});
      return AddClip({ClipStep::Kind::Intersect, std::move(area)});
    default:
      return;
  }
}

}  // namespace vcl::meta
