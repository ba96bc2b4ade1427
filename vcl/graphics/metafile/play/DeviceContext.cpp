#include "vcl/graphics/metafile/play/DeviceContext.h"

#include <algorithm>
#include <cmath>

#include "vcl/graphics/Limits.h"

namespace vcl::meta {

void DeviceContext::Save() {
  if (saved_.size() < limits::kMaxSavedStates) saved_.push_back(state);
}

bool DeviceContext::Restore(int which) {
  std::size_t target;
  if (which < 0) {
    if (static_cast<std::size_t>(-static_cast<long long>(which)) > saved_.size()) return false;
    target = saved_.size() - static_cast<std::size_t>(-static_cast<long long>(which));
  } else {
    if (which < 1 || static_cast<std::size_t>(which) > saved_.size()) return false;
    target = static_cast<std::size_t>(which) - 1;
  }
  state = std::move(saved_[target]);
  saved_.resize(target);
  return true;
}

Affine DeviceContext::PageTransform(double pixelsPerMmX, double pixelsPerMmY) const {
  const DcState& s = state;
  double sx = 1, sy = 1;
  auto metric = [&](double mmPerUnit, bool flipY) {
    sx = pixelsPerMmX * mmPerUnit;
    sy = pixelsPerMmY * mmPerUnit * (flipY ? -1 : 1);
  };
  switch (s.mapMode) {
    case mapmode::kLoMetric:
      metric(0.1, true);
      break;
    case mapmode::kHiMetric:
      metric(0.01, true);
      break;
    case mapmode::kLoEnglish:
      metric(0.254, true);
      break;
    case mapmode::kHiEnglish:
      metric(0.0254, true);
      break;
    case mapmode::kTwips:
      metric(25.4 / 1440, true);
      break;
    case mapmode::kIsotropic:
    case mapmode::kAnisotropic: {
      if (s.windowExt.x == 0 || s.windowExt.y == 0) break;
      sx = s.viewportExt.x / s.windowExt.x;
      sy = s.viewportExt.y / s.windowExt.y;
      if (s.mapMode == mapmode::kIsotropic) {
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    }
    default:  // MM_TEXT: a logical unit is a pixel and the origins still apply
      break;
  }
  return Translate(-s.windowOrg.x, -s.windowOrg.y)
      .Then(ScaleBy(sx, sy))
      .Then(Translate(s.viewportOrg.x, s.viewportOrg.y));
}

void DeviceContext::ModifyWorld(const Affine& x, std::uint32_t mode) {
  if (mode == mwt::kIdentity)
    state.world = Affine{};
  else if (mode == mwt::kLeftMultiply)
    state.world = x.Then(state.world);
  else if (mode == mwt::kRightMultiply)
    state.world = state.world.Then(x);
  else if (mode == mwt::kSet)
    state.world = x;
}

void DeviceContext::SetStretchMode(std::uint32_t mode) {
  if (mode >= stretchmode::kBlackOnWhite && mode <= stretchmode::kHalftone)
    state.stretchMode = static_cast<StretchMode>(mode);
}

void DeviceContext::SetMix(std::uint32_t mix) {
  if (mix >= rop2::kFirst && mix <= rop2::kLast) state.mix = static_cast<Mix>(mix);
}

void DeviceContext::SetBkMode(std::uint32_t mode) {
  if (mode == kTransparentBackground || mode == kOpaqueBackground)
    state.backOpaque = mode == kOpaqueBackground;
}

void DeviceContext::SetPolyFillMode(std::uint32_t mode) {
  if (mode == kAlternateFill || mode == kWindingFill) state.winding = mode == kWindingFill;
}

void DeviceContext::SetArcDirection(std::uint32_t direction) {
  if (direction == arcdir::kCounterClockwise || direction == arcdir::kClockwise)
    state.clockwise = direction == arcdir::kClockwise;
}

void DeviceContext::SetMapMode(std::uint32_t mode) {
  if (mode >= static_cast<std::uint32_t>(mapmode::kText) &&
      mode <= static_cast<std::uint32_t>(mapmode::kAnisotropic))
    state.mapMode = static_cast<int>(mode);
}

}  // namespace vcl::meta
