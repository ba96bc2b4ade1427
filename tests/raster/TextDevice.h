#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/raster/text/DrawText.h"

namespace rastertest {

// A raster device that draws only text, through the FreeType text renderer and its
// reference blend; shapes and bitmaps are left out. Each play has its own font cache.
class TextDevice final : public vcl::meta::RasterDevice {
 public:
  TextDevice(int width, int height) : surface_(width, height), sink_(surface_) {}
  void SetClip(const vcl::meta::Region*) override {}
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const vcl::meta::TextRun& run) override {
    vcl::raster::text::DrawTextRun(run, sink_, fonts_);
  }
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return std::move(surface_); }

 private:
  vcl::Surface surface_;
  vcl::raster::text::SurfaceTextSink sink_;
  vcl::raster::text::FontCache fonts_;
};

const vcl::MetafileDeviceFactory& TextDevices();

// The text runs a play hands its device, drawing nothing.
std::vector<vcl::meta::TextRun> RunsOf(const vcl::TMetafile& m, int width, int height);

}  // namespace rastertest
