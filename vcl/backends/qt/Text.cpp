#include "vcl/backends/qt/Text.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace vcl::qt {

namespace {

Qt::Alignment AlignmentOf(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft;
}

QRectF InLayout(const TRect& device, double ratio) {
  return QRectF(device.Left / ratio, device.Top / ratio, device.Width() / ratio,
                device.Height() / ratio);
}

}  // namespace

void DrawTextOn(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip, double ratio) {
  if (dst.Empty() || text.empty()) return;
  const TRect area = clip.Intersect(Bounds(0, 0, dst.Width(), dst.Height()));
  if (area.Empty()) return;
  QImage image(reinterpret_cast<uchar*>(dst.Data().data()), dst.Width(), dst.Height(),
               dst.Width() * 4, QImage::Format_ARGB32);
  // Qt then lays the text out in layout pixels and renders the font at the device's size,
  // as it does for the native buttons' captions beside it.
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  // A device rectangle in layout units lands on whole device pixels again.
  painter.setClipRect(InLayout(area, ratio));
  painter.setFont(QApplication::font());
  painter.setPen(QColor::fromRgba(color));
  painter.drawText(InLayout(box, ratio),
                   int(AlignmentOf(alignment) | Qt::AlignTop | Qt::TextSingleLine),
                   QString::fromUtf8(text));
}

}  // namespace vcl::qt
