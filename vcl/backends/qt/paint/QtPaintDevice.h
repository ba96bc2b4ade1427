#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/RasterOps.h"

namespace vcl::qt {

// Rasterises metafile records through QPainter, straight into the result's memory (a
// premultiplied view of it: QPainter's fast path and the only format its raster operations
// work on); TakeResult() turns it into straight alpha in place. Text needs fonts, so a
// QGuiApplication must exist while it draws (the program's, or an offscreen one in tools
// and tests).
//
// While every call only copies or blends, one premultiplied layer is exact. A mix mode or
// raster operation that reads what lies below would act on transparent black there, so at
// the first one the picture becomes two opaque layers, over black and over white (as GDI
// would draw it over either), every later call draws on both, and the result is read back
// from the two.
class QtPaintDevice final : public meta::RasterDevice {
 public:
  QtPaintDevice(int width, int height);
  ~QtPaintDevice() override;

  void SetClip(const meta::Region* clip) override;
  void Fill(const meta::Path& path, const meta::DevBrush& brush, bool winding) override;
  void Stroke(const meta::Path& path, const meta::DevPen& pen) override;
  void Text(const meta::TextRun& run) override;
  void Image(const Surface& image, const meta::Affine& srcToDevice, meta::BlitOp op,
             int constantAlpha) override;
  double DrawCost() const override { return white_ ? 2 : 1; }
  Surface TakeResult() override;
  void FloodFill(int x, int y, Pixel color, bool surface, const meta::DevBrush& brush) override;

 private:
  // Runs draw under the clip: through the painter's own clip, or, for a region too complex
  // to hand to Qt, strip by strip, putting back what draw changed outside the region. reach
  // bounds what draw may touch; none: anywhere.
  // draw(painter) runs once per layer.
  struct Layer;
  template <typename Draw>
  void Clipped(std::optional<QRectF> reach, Draw&& draw);
  void PutBackOutside(Layer& layer, const QRect& strip);
  // Two layers from here on.
  void Split();
  // Sets the painters' composition for a pen or brush mix; false when it draws nothing.
  bool BeginMix(meta::Mix mix);
  void EndMix();
  // A raster operation evaluated per pixel, over the pixels whose centres the transformed
  // image covers, under the clip.
  void Combine(const Surface& image, const QTransform& back, const QRect& area,
               const meta::BlitOp& op);
  // run(y, x0, x1) for each run of the area's rows inside the clip.
  template <typename Run>
  void ForClipRuns(const QRect& area, Run&& run) const;

  struct Layer {
    Layer(Surface pixels);
    ~Layer();
    Surface pixels;
    QImage image;  // a view of pixels
    QPainter painter;
  };
  std::unique_ptr<Layer> black_;  // until the split, the picture over nothing
  std::unique_ptr<Layer> white_;
  const meta::Region* clip_ = nullptr;
  std::optional<QRegion> qtClip_;           // the clip Qt applies, when it does
  const meta::Region* handClip_ = nullptr;  // the clip applied by hand, when not null
  QRect handBounds_;
  std::vector<Pixel> saved_;  // the strip's pixels before draw
  std::vector<Pixel> rowP_, rowS_;
  std::unique_ptr<meta::GdiTextBlender> blend_;  // for the last text colour
};

// Makes the devices of the Qt backend's MetafileDeviceFactory.
std::unique_ptr<meta::RasterDevice> MakeQtPaintDevice(int width, int height);

}  // namespace vcl::qt
