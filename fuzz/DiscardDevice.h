#pragma once

#include <memory>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Device.h"

// The fuzzers play every record but paint nothing: the parser and player are what they
// test, and the toolkit's rasteriser is not built with their instrumentation.
class DiscardDevice final : public vcl::meta::RasterDevice {
 public:
  DiscardDevice(int width, int height) : width_(width), height_(height) {}
  void SetClip(const vcl::meta::Region*) override {}
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const vcl::meta::TextRun&) override {}
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return vcl::Surface(width_, height_); }

 private:
  int width_;
  int height_;
};

inline void InstallDiscardDevice() {
  vcl::SetMetafileDeviceFactory([](int w, int h) -> std::unique_ptr<vcl::meta::RasterDevice> {
    return std::make_unique<DiscardDevice>(w, h);
  });
}
