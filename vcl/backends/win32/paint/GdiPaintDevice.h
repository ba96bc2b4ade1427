#pragma once

#include <memory>

#include "vcl/backends/win32/Win.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::win32 {

// Replays metafile drawing with GDI pens, brushes, fonts, paths and clip regions onto
// 32-bit DIB sections.
//
// GDI writes colour only and leaves alpha undefined, yet the output must say which pixels
// were drawn (untouched ones stay transparent, as on every device). So each operation is
// drawn twice, once over black and once over white: where the two agree the pixel is
// opaque, where they differ by 255 it is untouched, and anti-aliased text in between gets
// its coverage from the difference. Mix modes and raster operations act on each layer as
// GDI would on a black or a white background, so they treat the untouched area as Windows
// treats any background.
class GdiPaintDevice final : public meta::RasterDevice {
 public:
  GdiPaintDevice(int width, int height);
  ~GdiPaintDevice() override;
  GdiPaintDevice(const GdiPaintDevice&) = delete;
  GdiPaintDevice& operator=(const GdiPaintDevice&) = delete;

  void SetClip(const meta::Region* clip) override;
  void Fill(const meta::Path& path, const meta::DevBrush& brush, bool winding) override;
  void Stroke(const meta::Path& path, const meta::DevPen& pen) override;
  void Shape(const meta::DevShape& shape, const meta::DevBrush* brush,
             const meta::DevPen* pen) override;
  void Text(const meta::TextRun& run) override;
  void Image(const Surface& image, const meta::Affine& srcToDevice, meta::BlitOp op,
             int constantAlpha) override;

  Surface TakeResult() override;
  void FloodFill(int x, int y, Pixel color, bool surface, const meta::DevBrush& brush) override;

 private:
  struct Layer {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    Pixel* bits = nullptr;
  };
  static void Release(Layer& layer);
  // The two kinds of image: blended by its alpha, or put with a raster operation.
  void Blend(const Surface& image, const XFORM& xform, int constantAlpha);
  void Blit(const Surface& image, const XFORM& xform, const meta::BlitOp& op);
  // Runs draw for a w x h image put through xform on dc, once per band of the rows it lands on.
  template <typename Draw>
  void InBands(HDC dc, const XFORM& xform, int w, int h, Draw&& draw) const;
  template <typename F>
  void ForEachLayer(F&& draw) {
    for (Layer* layer : {&black_, &white_})
      if (layer->dc) draw(layer->dc, layer == &white_);
  }

  int width_;
  int height_;
  Layer black_;
  Layer white_;
};

// Makes the devices of the Win32 backend's MetafileDeviceFactory.
std::unique_ptr<meta::RasterDevice> MakeGdiPaintDevice(int width, int height);

}  // namespace vcl::win32
