#pragma once

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Region.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

// The fuzzers draw every record on the library's own raster, as every play on Linux does,
// built with their instrumentation. What the player hands the raster is checked on the way:
// a clip region in banded form within the raster.
class CheckedRaster final : public vcl::meta::RasterDevice {
 public:
  CheckedRaster(int width, int height) : raster_(width, height), width_(width), height_(height) {}
  void SetClip(const vcl::meta::Region* clip) override {
    if (clip && !clip->Empty()) {
      const vcl::meta::PixelRect b = clip->Bounds();
      if (!clip->WellFormed() || b.left < 0 || b.top < 0 || b.right > width_ || b.bottom > height_)
        __builtin_trap();
    }
    raster_.SetClip(clip);
  }
  void Fill(const vcl::meta::Path& path, const vcl::meta::DevBrush& brush, bool winding) override {
    raster_.Fill(path, brush, winding);
  }
  void Stroke(const vcl::meta::Path& path, const vcl::meta::DevPen& pen) override {
    raster_.Stroke(path, pen);
  }
  void Text(const vcl::meta::TextRun& run) override { raster_.Text(run); }
  void Image(const vcl::Surface& image, const vcl::meta::Affine& srcToDevice, vcl::meta::BlitOp op,
             int constantAlpha) override {
    raster_.Image(image, srcToDevice, op, constantAlpha);
  }
  double DrawCost() const override { return raster_.DrawCost(); }
  void FloodFill(int x, int y, vcl::Pixel color, bool surface,
                 const vcl::meta::DevBrush& brush) override {
    raster_.FloodFill(x, y, color, surface, brush);
  }
  vcl::Surface TakeResult() override { return raster_.TakeResult(); }

 private:
  vcl::raster::RasterPaintDevice raster_;
  int width_;
  int height_;
};
