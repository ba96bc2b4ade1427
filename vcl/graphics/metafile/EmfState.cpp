#include <algorithm>

#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// EMF records that set the device context: mapping, colours, modes, transforms, SaveDC.
namespace vcl::meta {

using namespace emf;

bool Player::EmfState(Bytes r, std::uint32_t type) {
  DcState& s = state_;
  switch (type) {
    case emr::kSetWindowExtEx:
      s.windowExt = Point32(r, kEmfParams);
      return true;
    case emr::kSetWindowOrgEx:
      s.windowOrg = Point32(r, kEmfParams);
      return true;
    case emr::kSetViewportExtEx:
      s.viewportExt = Point32(r, kEmfParams);
      return true;
    case emr::kSetViewportOrgEx:
      s.viewportOrg = Point32(r, kEmfParams);
      return true;
    case emr::kScaleViewportExtEx:
    case emr::kScaleWindowExtEx: {  // xNum, xDenom, yNum, yDenom
      const double xn = r.S32(kEmfParams), xd = r.S32(kEmfParams + 4), yn = r.S32(kEmfParams + 8),
                   yd = r.S32(kEmfParams + 12);
      if (xd == 0 || yd == 0) return true;
      PointF& ext = type == emr::kScaleViewportExtEx ? s.viewportExt : s.windowExt;
      ext = {ext.x * xn / xd, ext.y * yn / yd};
      return true;
    }
    case emr::kSetMapMode:
      s.mapMode = static_cast<int>(r.U32(kEmfParams));
      return true;
    case emr::kSetBkMode:
      s.backOpaque = r.U32(kEmfParams) == kOpaqueBackground;
      return true;
    case emr::kSetPolyFillMode:
      s.winding = r.U32(kEmfParams) == kWindingFill;
      return true;
    case emr::kSetRop2:
      if (const std::uint32_t mix = r.U32(kEmfParams); mix >= 1 && mix <= 16)
        s.mix = static_cast<Mix>(mix);
      return true;
    case emr::kSetStretchBltMode:
      SetStretchMode(r.U32(kEmfParams));
      return true;
    case emr::kSetTextAlign:
      s.textAlign = r.U32(kEmfParams);
      return true;
    case emr::kSetTextColor:
      s.textColor = ColorRef(r.U32(kEmfParams));
      return true;
    case emr::kSetBkColor:
      s.backColor = ColorRef(r.U32(kEmfParams));
      return true;
    case emr::kSetArcDirection:
      s.clockwise = r.U32(kEmfParams) == 2;
      return true;
    case emr::kSetMiterLimit:
      s.miterLimit = std::clamp<double>(r.U32(kEmfParams), 1, 100);
      return true;
    case emr::kSaveDc:
      Save();
      return true;
    case emr::kRestoreDc:
      Restore(r.S32(kEmfParams));
      return true;
    case emr::kSetWorldTransform:
    case emr::kModifyWorldTransform:
      EmfWorldTransform(r, type);
      return true;
    default:
      return false;
  }
}

void Player::EmfWorldTransform(Bytes r, std::uint32_t type) {
  DcState& s = state_;
  const Affine x = Xform(r, kEmfParams);
  // MWT_IDENTITY, MWT_LEFTMULTIPLY, MWT_RIGHTMULTIPLY, MWT_SET (what SetWorldTransform does)
  const std::uint32_t mode = type == emr::kSetWorldTransform ? 4 : r.U32(kEmfParams + 24);
  if (mode == 1)
    s.world = Affine{};
  else if (mode == 2)
    s.world = x.Then(s.world);
  else if (mode == 3)
    s.world = s.world.Then(x);
  else if (mode == 4)
    s.world = x;
}

}  // namespace vcl::meta
