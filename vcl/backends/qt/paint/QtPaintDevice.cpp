#include "vcl/backends/qt/paint/QtPaintDevice.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QRegion>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vcl::qt {

using namespace vcl::meta;

namespace {

// Qt's raster engine turns a clip region into one span list per pixel row, allocated for
// rows x rectangles at once and counted in int: a region of a few thousand rectangles over a
// few thousand rows asks for gigabytes, or wraps the count and overruns the heap. Regions
// up to this many row-rectangles go to Qt; larger ones are applied by hand.
constexpr std::int64_t kMaxQtRegionSpans = std::int64_t{1} << 20;
// Clipping by hand saves and restores one strip of this many pixels at a time.
constexpr std::int64_t kHandClipStripPixels = std::int64_t{1} << 22;

// r grown by margin on every side; none when it is not finite (draw anywhere, then).
std::optional<QRectF> Grown(const QRectF& r, double margin) {
  const QRectF out = r.adjusted(-margin, -margin, margin, margin);
  if (!std::isfinite(out.left()) || !std::isfinite(out.top()) || !std::isfinite(out.right()) ||
      !std::isfinite(out.bottom()))
    return std::nullopt;
  return out;
}

QColor ToQColor(Pixel p) {
  return QColor(PixelR(p), PixelG(p), PixelB(p), PixelA(p));
}

// GDI draws on whole device units: it rounds every point, fills the pixels whose corner
// (x, y) lies inside (left and top edges in, right and bottom out) and draws one-pixel lines
// on the pixels the rounded points name. Qt without anti-aliasing samples pixel centres and
// takes an edge's tie to the right, so fills move by just under half a pixel: abutting
// figures share every edge pixel exactly once, as in GDI. Strokes stay on the points.
constexpr double kFillShift = 0.5 - 1.0 / 64;

QPainterPath ToQPath(const Path& path, bool winding, double shift) {
  QPainterPath out;
  out.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
  auto at = [shift](const PointF& p) {
    return QPointF(std::round(p.x) + shift, std::round(p.y) + shift);
  };
  for (const Path::Step e : path) {
    switch (e.op) {
      case Path::Op::Move:
        out.moveTo(at(e.p[0]));
        break;
      case Path::Op::Line:
        out.lineTo(at(e.p[0]));
        break;
      case Path::Op::Cubic:
        out.cubicTo(at(e.p[0]), at(e.p[1]), at(e.p[2]));
        break;
      case Path::Op::Close:
        out.closeSubpath();
        break;
    }
  }
  return out;
}

// A read-only view of the pixels, not a copy: embedded bitmaps may be large, and the view
// lives only while one drawing call uses it.
QImage ToQImage(const Surface& s) {
  return QImage(reinterpret_cast<const uchar*>(s.Data().data()), s.Width(), s.Height(),
                static_cast<qsizetype>(s.Width()) * 4, QImage::Format_ARGB32);
}

QBrush ToQBrush(const DevBrush& b) {
  switch (b.style) {
    case BrushStyle::Null:
      return Qt::NoBrush;
    case BrushStyle::Hatched: {
      static constexpr Qt::BrushStyle kHatch[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(ToQColor(b.color), kHatch[b.hatch >= 0 && b.hatch < 6 ? b.hatch : 0]);
    }
    case BrushStyle::Pattern:
      if (b.pattern && !b.pattern->Empty()) return QBrush(ToQImage(*b.pattern));
      return QBrush(ToQColor(b.color));
    case BrushStyle::Solid:
      break;
  }
  return QBrush(ToQColor(b.color));
}

}  // namespace

QtPaintDevice::QtPaintDevice(int width, int height)
    : pixels_(width, height, 0),
      image_(reinterpret_cast<uchar*>(pixels_.Data().data()), width, height,
             static_cast<qsizetype>(width) * 4, QImage::Format_ARGB32_Premultiplied) {
  painter_.begin(&image_);
  // Shapes are aliased as GDI draws them; text keeps its own anti-aliasing.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
}

QtPaintDevice::~QtPaintDevice() {
  if (painter_.isActive()) painter_.end();
}

void QtPaintDevice::SetClip(const Region* clip) {
  handClip_ = nullptr;
  if (!clip) {
    painter_.setClipping(false);
    return;
  }
  const PixelRect bounds = clip->Bounds();
  const std::int64_t rows = bounds.bottom - bounds.top;
  if (rows * static_cast<std::int64_t>(clip->SpanCount()) > kMaxQtRegionSpans) {
    handClip_ = clip;
    handBounds_ =
        QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top) &
        image_.rect();
    return;
  }
  const std::vector<PixelRect> rects = clip->Rects();
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  for (const PixelRect& r : rects)
    qrects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  QRegion region;
  region.setRects(qrects.data(), static_cast<int>(qrects.size()));
  // An empty region must still clip everything away, which setClipRegion does.
  painter_.setClipRegion(region);
}

template <typename Draw>
void QtPaintDevice::Clipped(std::optional<QRectF> reach, Draw&& draw) {
  if (!handClip_) return draw();
  QRect area = handBounds_;
  if (reach) area &= reach->intersected(QRectF(area)).toAlignedRect();
  if (area.isEmpty()) return;
  const int stripRows = static_cast<int>(
      std::clamp<std::int64_t>(kHandClipStripPixels / area.width(), 1, area.height()));
  for (int top = area.top(); top <= area.bottom(); top += stripRows) {
    const QRect strip(area.left(), top, area.width(), std::min(stripRows, area.bottom() + 1 - top));
    saved_.resize(static_cast<std::size_t>(strip.width()) * strip.height());
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
      const Pixel* row = pixels_.Row(y) + strip.left();
      std::copy(row, row + strip.width(),
                saved_.begin() + static_cast<std::ptrdiff_t>(y - strip.top()) * strip.width());
    }
    painter_.setClipRect(strip);
    draw();
    PutBackOutside(strip);
  }
  painter_.setClipping(false);
}

void QtPaintDevice::PutBackOutside(const QRect& strip) {
  const std::vector<Region::Band>& bands = handClip_->Bands();
  auto band = std::upper_bound(bands.begin(), bands.end(), strip.top(),
                               [](int y, const Region::Band& b) { return y < b.bottom; });
  const int left = strip.left(), right = strip.right() + 1;
  for (int y = strip.top(); y <= strip.bottom(); ++y) {
    while (band != bands.end() && band->bottom <= y) ++band;
    const Pixel* before =
        saved_.data() + static_cast<std::ptrdiff_t>(y - strip.top()) * strip.width();
    Pixel* row = pixels_.Row(y);
    auto putBack = [&](int x0, int x1) {
      x0 = std::max(x0, left);
      x1 = std::min(x1, right);
      if (x0 < x1) std::copy(before + (x0 - left), before + (x1 - left), row + x0);
    };
    int x = left;
    if (band != bands.end() && band->top <= y) {
      for (std::size_t k = 0; k + 1 < band->spans.size() && x < right; k += 2) {
        putBack(x, band->spans[k]);
        x = std::max(x, band->spans[k + 1]);
      }
    }
    putBack(x, right);
  }
}

void QtPaintDevice::Fill(const Path& path, const DevBrush& brush, bool winding) {
  if (brush.style == BrushStyle::Null || path.Empty()) return;
  const QPainterPath qpath = ToQPath(path, winding, kFillShift);
  Clipped(Grown(qpath.controlPointRect(), 2), [&] {
    if (brush.style == BrushStyle::Hatched && brush.background)
      painter_.fillPath(qpath, ToQColor(*brush.background));
    painter_.fillPath(qpath, ToQBrush(brush));
  });
}

void QtPaintDevice::Stroke(const Path& path, const DevPen& pen) {
  if (pen.style == PenStyle::Null || path.Empty()) return;
  QPen qpen(ToQColor(pen.color));
  qpen.setWidthF(pen.width);
  switch (pen.style) {
    case PenStyle::Dash:
      qpen.setStyle(Qt::DashLine);
      break;
    case PenStyle::Dot:
      qpen.setStyle(Qt::DotLine);
      break;
    case PenStyle::DashDot:
      qpen.setStyle(Qt::DashDotLine);
      break;
    case PenStyle::DashDotDot:
      qpen.setStyle(Qt::DashDotDotLine);
      break;
    default:
      break;
  }
  // A one-pixel line ends before its last point, as GDI's do; Qt leaves that pixel out
  // only without a cap.
  qpen.setCapStyle(pen.cap == PenCap::Flat || pen.width <= 1 ? Qt::FlatCap
                   : pen.cap == PenCap::Square               ? Qt::SquareCap
                                                             : Qt::RoundCap);
  qpen.setJoinStyle(pen.join == PenJoin::Miter   ? Qt::MiterJoin
                    : pen.join == PenJoin::Bevel ? Qt::BevelJoin
                                                 : Qt::RoundJoin);
  qpen.setMiterLimit(pen.miterLimit);
  const QPainterPath qpath = ToQPath(path, true, 0);
  // A miter reaches out miterLimit pen widths from its corner; caps and joins less.
  const double reach = pen.width * std::max(pen.miterLimit, 1.0) + 2;
  Clipped(Grown(qpath.controlPointRect(), reach), [&] { painter_.strokePath(qpath, qpen); });
}

void QtPaintDevice::Text(const TextRun& run) {
  if (run.text.empty()) return;
  QFont font(QString::fromStdString(run.font.family));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(run.font.pixelSize))));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(run.font.weight, 100, 900)));
  font.setItalic(run.font.italic);
  font.setUnderline(run.font.underline);
  font.setStrikeOut(run.font.strikeOut);
  const QString text = QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size()));
  const QFontMetricsF metrics(font);

  double width = 0;
  if (run.advances.size() == run.text.size()) {
    for (double a : run.advances) width += a;
  } else {
    width = metrics.horizontalAdvance(text);
  }
  double x = 0;
  if (run.hAlign == TextHAlign::Center) x = -width / 2;
  if (run.hAlign == TextHAlign::Right) x = -width;
  double baseline = 0;
  if (run.vAlign == TextVAlign::Top) baseline = metrics.ascent();
  if (run.vAlign == TextVAlign::Bottom) baseline = -metrics.descent();

  Clipped(std::nullopt, [&] {
    painter_.save();
    painter_.translate(run.origin.x, run.origin.y);
    painter_.rotate(-run.angle);
    if (run.background) {
      painter_.fillRect(QRectF(x, baseline - metrics.ascent(), width, metrics.height()),
                        ToQColor(*run.background));
    }
    painter_.setFont(font);
    painter_.setPen(ToQColor(run.color));
    double at = x;
    if (run.advances.size() == run.text.size()) {
      for (qsizetype i = 0; i < text.size(); ++i) {
        painter_.drawText(QPointF(at, baseline), QString(text[i]));
        at += run.advances[static_cast<std::size_t>(i)];
      }
    } else {
      painter_.drawText(QPointF(at, baseline), text);
    }
    painter_.restore();
  });
}

void QtPaintDevice::Image(const Surface& image, const Affine& t, BlitOp op, int constantAlpha) {
  if (image.Empty()) return;
  const QImage src = ToQImage(image);
  const QTransform transform(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
  bool invertible = false;
  const QTransform back = transform.inverted(&invertible);
  if (!invertible) return;
  // Only the part of the bitmap that lands near the raster goes to Qt: one stretched
  // billions of pixels wide overflows Qt's integer rectangles, and Qt draws nothing.
  const QRectF part = back.mapRect(QRectF(image_.rect()).adjusted(-2, -2, 2, 2))
                          .intersected(QRectF(0, 0, image.Width(), image.Height()));
  if (part.isEmpty()) return;
  Clipped(Grown(transform.mapRect(part), 2),
          [&] { DrawImage(src, part, transform, op, constantAlpha); });
}

void QtPaintDevice::DrawImage(const QImage& src, const QRectF& part, const QTransform& transform,
                              BlitOp op, int constantAlpha) {
  painter_.save();
  painter_.setTransform(transform, true);
  switch (op) {
    case BlitOp::Copy:
      painter_.setCompositionMode(QPainter::CompositionMode_Source);
      break;
    case BlitOp::And:
      painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      break;
    case BlitOp::Or:
      painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
      break;
    case BlitOp::Xor:
      painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      break;
    case BlitOp::AlphaBlend:
      painter_.setOpacity(std::clamp(constantAlpha, 0, 255) / 255.0);
      break;
  }
  painter_.drawImage(part, src, part);
  painter_.restore();
}

Surface QtPaintDevice::TakeResult() {
  if (painter_.isActive()) painter_.end();
  // Premultiplied to straight, in place: the result needs no second raster.
  for (Pixel& p : pixels_.Data()) {
    const unsigned a = PixelA(p);
    if (a != 255 && a != 0) p = qUnpremultiply(p);
  }
  image_ = QImage();
  return std::move(pixels_);
}

std::unique_ptr<RasterDevice> MakeQtPaintDevice(int width, int height) {
  return std::make_unique<QtPaintDevice>(width, height);
}

}  // namespace vcl::qt
