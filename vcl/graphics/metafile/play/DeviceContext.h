#pragma once

#include <memory>
#include <vector>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/Region.h"
#include "vcl/graphics/metafile/Stretch.h"
#include "vcl/graphics/metafile/play/ObjectTable.h"

// The device context a metafile's records set up: modes, colours, selected objects,
// mapping and transforms, with the stack SaveDC keeps.
namespace vcl::meta {

// Everything SaveDC keeps.
struct DcState {
  int mapMode = mapmode::kText;
  PointF windowOrg{0, 0};
  PointF windowExt{1, 1};
  PointF viewportOrg{0, 0};
  PointF viewportExt{1, 1};
  Affine world;
  LogPen pen;
  LogBrush brush;
  LogFont font;
  Pixel textColor = clBlack;
  Pixel backColor = clWhite;
  bool backOpaque = true;
  bool winding = false;
  Mix mix = Mix::CopyPen;
  bool clockwise = false;
  unsigned textAlign = 0;
  double miterLimit = 10;
  StretchMode stretchMode = StretchMode::BlackOnWhite;
  PointF current;
  // The clip as it stands, shared and never changed in place, so SaveDC copies a pointer;
  // null: no clip.
  std::shared_ptr<const Region> clip;
};

class DeviceContext {
 public:
  DcState state;

  // Keeps the state, up to limits::kMaxSavedStates of them.
  void Save();
  // Goes back to a kept state: negative counts back from the newest, positive names an
  // absolute level (1 the first); false, and nothing changes, when there is no such level.
  bool Restore(int which);

  // Logical units to the reference device's pixels by the mapping mode, window and
  // viewport; the metric modes at the reference device's pixels per millimetre.
  Affine PageTransform(double pixelsPerMmX, double pixelsPerMmY) const;
  // MWT_IDENTITY, MWT_LEFTMULTIPLY, MWT_RIGHTMULTIPLY or MWT_SET (what SetWorldTransform
  // does); any other mode leaves the transform.
  void ModifyWorld(const Affine& x, std::uint32_t mode);
  // A mode GDI does not know leaves the one in force, as SetStretchBltMode fails.
  void SetStretchMode(std::uint32_t mode);
  // Likewise a binary raster operation, a background mode, a polygon fill mode, an arc
  // direction and a mapping mode.
  void SetMix(std::uint32_t mix);
  void SetBkMode(std::uint32_t mode);
  void SetPolyFillMode(std::uint32_t mode);
  void SetArcDirection(std::uint32_t direction);
  void SetMapMode(std::uint32_t mode);
  // Scales an extent by two fractions; a zero denominator leaves it.
  static void ScaleExtent(PointF& ext, double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0) ext = {ext.x * xNum / xDenom, ext.y * yNum / yDenom};
  }

 private:
  std::vector<DcState> saved_;
};

}  // namespace vcl::meta
