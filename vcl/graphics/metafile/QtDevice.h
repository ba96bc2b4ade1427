#pragma once

#include <QImage>
#include <QPainter>

#include "vcl/graphics/metafile/Device.h"

namespace vcl::meta {

// Rasterises through QPainter. Painting happens on a premultiplied image (QPainter's fast
// path, and the only format its raster operations work on); Result() hands back straight
// alpha. Text needs a QGuiApplication for fonts and is skipped without one.
class QtDevice final : public Device {
 public:
  QtDevice(int width, int height);
  ~QtDevice() override;

  void SetClip(const std::vector<ClipStep>& steps) override;
  void Fill(const Path& path, const DevBrush& brush, bool winding) override;
  void Stroke(const Path& path, const DevPen& pen) override;
  bool CanDrawText() const override;
  void Text(const TextRun& run) override;
  void Image(const Surface& image, const Affine& srcToDevice, BlitOp op,
             int constantAlpha) override;

  Surface Result();

 private:
  QImage image_;
  QPainter painter_;
};

}  // namespace vcl::meta
