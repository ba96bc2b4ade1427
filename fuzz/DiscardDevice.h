#pragma once

#include <memory>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Region.h"

// The fuzzers play every record but paint nothing: the parser and player are what they
// test, and the toolkit's rasteriser is not built with their instrumentation. What the
// devices pass on to a toolkit is checked: a clip region in banded form within the raster.
class DiscardDevice final : public vcl::meta::RasterDevice {
 public:
  DiscardDevice(int width, int height) : width_(width), height_(height) {}
  void SetClip(const vcl::meta::Region* clip) override {
    if (!clip || clip->Empty()) return;
    const vcl::meta::PixelRect b = clip->Bounds();
    if (!clip->WellFormed() || b.left < 0 || b.top < 0 || b.right > width_ || b.bottom > height_)
      __builtin_trap();
  }
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const vcl::meta::TextRun&) override {}
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return vcl::Surface(width_, height_); }

 private:
  int width_;
  int height_;
};

inline const vcl::MetafileDeviceFactory& DiscardDevices() {
  static const vcl::MetafileDeviceFactory devices(
      [](int w, int h) -> std::unique_ptr<vcl::meta::RasterDevice> {
        return std::make_unique<DiscardDevice>(w, h);
      });
  return devices;
}
