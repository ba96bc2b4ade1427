#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "vcl/graphics/metafile/Device.h"

namespace vcl::qt {

// Rasterises metafile records through QPainter, straight into the result's memory (a
// premultiplied view of it: QPainter's fast path and the only format its raster operations
// work on); TakeResult() turns it into straight alpha in place. Text needs fonts, so a
// QGuiApplication must exist while it draws (the program's, or an offscreen one in tools
// and tests).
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
  Surface TakeResult() override;

 private:
  // Runs draw under the clip: through the painter's own clip, or, for a region too complex
  // to hand to Qt, strip by strip, putting back what draw changed outside the region. reach
  // bounds what draw may touch; none: anywhere.
  template <typename Draw>
  void Clipped(std::optional<QRectF> reach, Draw&& draw);
  void PutBackOutside(const QRect& strip);
  void DrawImage(const QImage& src, const QRectF& part, const QTransform& transform,
                 meta::BlitOp op, int constantAlpha);

  Surface pixels_;
  QImage image_;  // a view of pixels_
  QPainter painter_;
  const meta::Region* handClip_ = nullptr;  // the clip applied by hand, when not null
  QRect handBounds_;
  std::vector<Pixel> saved_;  // the strip's pixels before draw
};

// Makes the devices of the Qt backend's MetafileDeviceFactory.
std::unique_ptr<meta::RasterDevice> MakeQtPaintDevice(int width, int height);

}  // namespace vcl::qt
