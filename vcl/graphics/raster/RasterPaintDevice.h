#pragma once

#include <memory>
#include <vector>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/raster/Raster.h"
#include "vcl/graphics/raster/RasterText.h"

namespace vcl::raster {

// Plays metafile drawing onto the library's own GDI raster, no toolkit involved: points are
// rounded to device points as GDI rounds them, and every call becomes spans of the raster.
// The result is the raster itself, taken without a copy.
class RasterPaintDevice final : public meta::RasterDevice {
 public:
  RasterPaintDevice(int width, int height);

  void SetClip(const meta::Region* clip) override;
  void Fill(const meta::Path& path, const meta::DevBrush& brush, bool winding) override;
  void Stroke(const meta::Path& path, const meta::DevPen& pen) override;
  void Shape(const meta::DevShape& shape, const meta::DevBrush* brush,
             const meta::DevPen* pen) override;
  void Text(const meta::TextRun& run) override;
  void Image(const Surface& image, const meta::Affine& srcToDevice, meta::BlitOp op,
             int constantAlpha) override;
  double DrawCost() const override { return raster_.IsSplit() ? 2 : 1; }
  double WorkDone() const override;
  Surface TakeResult() override;
  void FloodFill(int x, int y, Pixel color, bool surface, const meta::DevBrush& brush) override;

  // What the drawing has touched so far, its text included.
  Touched Cost() const;

 private:
  void FillFigures(std::vector<Figure> figures, bool winding, const Ink& ink);

  Raster raster_;
  RasterText text_{raster_};
  std::vector<Pixel> rowS_, rowP_, saved_;
};

std::unique_ptr<meta::RasterDevice> MakeRasterPaintDevice(int width, int height);

}  // namespace vcl::raster
