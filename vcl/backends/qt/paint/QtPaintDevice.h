#pragma once

#include <QImage>
#include <QPainter>
#include <memory>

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
  Surface pixels_;
  QImage image_;  // a view of pixels_
  QPainter painter_;
};

// The factory the library's metafile pictures use once installed with
// vcl::SetMetafileDeviceFactory(&vcl::qt::MakeQtPaintDevice).
std::unique_ptr<meta::RasterDevice> MakeQtPaintDevice(int width, int height);

}  // namespace vcl::qt
