#include "vcl/backends/qt/paint/QtPaintDevice.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>
#include <QRgb>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "vcl/graphics/metafile/AverageWidth.h"
#include "vcl/graphics/metafile/FloodFill.h"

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
// A glyph's coverage is drawn apart up to this many pixels (16 MB).
constexpr std::int64_t kMaxCoveragePixels = std::int64_t{1} << 22;

// r grown by margin on every side; none when it is not finite (draw anywhere, then).
std::optional<QRectF> Grown(const QRectF& r, double margin) {
  const QRectF out = r.adjusted(-margin, -margin, margin, margin);
  if (!std::isfinite(out.left()) || !std::isfinite(out.top()) || !std::isfinite(out.right()) ||
      !std::isfinite(out.bottom()))
    return std::nullopt;
  return out;
}

// Text in a symbol font arrives as U+F020-U+F0FF, where Windows' symbol fonts keep their
// glyphs. The stand-ins fontconfig gives for them here (Standard Symbols PS for Symbol) keep
// theirs at the byte codes, as their own encoding has it, so such text is drawn from those.
QString ForSymbolFont(const QString& text, const QFont& font) {
  const auto symbolic = [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0xF020 && c.unicode() <= 0xF0FF);
  };
  if (!std::all_of(text.begin(), text.end(), symbolic)) return text;
  const auto first =
      std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xF020; });
  if (first == text.end()) return text;
  const QRawFont raw = QRawFont::fromFont(font);
  if (raw.supportsCharacter(*first)) return text;
  if (!QFontDatabase::writingSystems(raw.familyName()).contains(QFontDatabase::Symbol)) return text;
  QString bytes = text;
  for (QChar& c : bytes) {
    if (c.unicode() >= 0xF020) c = QChar(static_cast<char16_t>(c.unicode() - 0xF000));
  }
  return bytes;
}

// GDI stretches a font given a width by that width over the font's average character width,
// the figure in its OS/2 table. The Windows fonts metafiles name keep that figure's first
// definition, the weighted average of the lowercase letters and the space; their stand-ins
// here share their advances but not the figure (Liberation Sans gives 1208/2048 em where
// Arial gives 904), so for a stand-in the average is weighed again from its advances.
double AverageCharWidth(const QFont& font, const QFontMetricsF& metrics) {
  QString resolved = QFontInfo(font).family();
  if (const qsizetype foundry = resolved.indexOf(QStringLiteral(" [")); foundry >= 0)
    resolved.truncate(foundry);
  if (resolved.compare(font.family(), Qt::CaseInsensitive) == 0) return metrics.averageCharWidth();
  return WeightedAverageWidth([&](char16_t c) { return metrics.horizontalAdvance(QChar(c)); });
}

// A font table's 16-bit field at byte at (tables are big-endian); the caller checks the size.
int TableU16(const QByteArray& table, qsizetype at) {
  return static_cast<int>(static_cast<std::uint8_t>(table[at]) << 8 |
                          static_cast<std::uint8_t>(table[at + 1]));
}

// The em that gives a character cell (ascent plus descent) of cell pixels, as GDI maps a
// positive height: through the ascent and descent of the font's OS/2 table, or where it has
// none, the ones Qt reports.
int EmForCell(const QFont& font, double cell) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.fontTable("OS/2"), head = raw.fontTable("head");
  double em = 0;
  if (os2.size() >= 78 && head.size() >= 20) {
    const int unitsPerEm = TableU16(head, 18), winAscent = TableU16(os2, 74),
              winDescent = TableU16(os2, 76);
    if (unitsPerEm > 0 && winAscent + winDescent > 0)
      em = std::round(cell) * unitsPerEm / (winAscent + winDescent);
  }
  if (em <= 0) {
    QFont probe(font);
    probe.setPixelSize(1000);
    const QFontMetricsF metrics(probe);
    if (const double tall = metrics.ascent() + metrics.descent(); tall > 0)
      em = std::round(cell) * 1000 / tall;
  }
  return std::max(1, static_cast<int>(std::lround(em > 0 ? em : cell)));
}

// Whether the font's 'gasp' table asks for grey edges at ppem pixels; a font without the
// table has them everywhere.
bool GreyAt(const QFont& font, int ppem) {
  const QByteArray gasp = QRawFont::fromFont(font).fontTable("gasp");
  const auto u16 = [&](qsizetype at) { return TableU16(gasp, at); };
  if (gasp.size() < 4) return true;
  constexpr int kDoGray = 0x0002;
  const int ranges = u16(2);
  for (int i = 0; i < ranges && 4 + 4 * i + 4 <= gasp.size(); ++i) {
    if (ppem <= u16(4 + 4 * i)) return (u16(6 + 4 * i) & kDoGray) != 0;
  }
  return false;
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
  const QTransform origin = QTransform::fromTranslate(b.originX, b.originY);
  switch (b.style) {
    case BrushStyle::Null:
      return Qt::NoBrush;
    case BrushStyle::Hatched: {
      static constexpr Qt::BrushStyle kHatch[] = {Qt::HorPattern,   Qt::VerPattern,
                                                  Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
      QBrush hatch(ToQColor(b.color), kHatch[b.hatch >= 0 && b.hatch < 6 ? b.hatch : 0]);
      hatch.setTransform(origin);
      return hatch;
    }
    case BrushStyle::Pattern:
      if (b.pattern && !b.pattern->Empty()) {
        QBrush pattern(ToQImage(*b.pattern));
        pattern.setTransform(origin);
        return pattern;
      }
      return QBrush(ToQColor(b.color));
    case BrushStyle::Solid:
      break;
  }
  return QBrush(ToQColor(b.color));
}

}  // namespace

QtPaintDevice::Layer::Layer(Surface p)
    : pixels(std::move(p)),
      image(reinterpret_cast<uchar*>(pixels.Data().data()), pixels.Width(), pixels.Height(),
            static_cast<qsizetype>(pixels.Width()) * 4, QImage::Format_ARGB32_Premultiplied) {
  painter.begin(&image);
  // Shapes are aliased as GDI draws them; text keeps its own anti-aliasing. Stretched
  // bitmaps take the nearest source pixel, as GDI's COLORONCOLOR stretch does.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QtPaintDevice::Layer::~Layer() {
  if (painter.isActive()) painter.end();
}

QtPaintDevice::QtPaintDevice(int width, int height)
    : black_(std::make_unique<Layer>(Surface(width, height, 0))) {}

QtPaintDevice::~QtPaintDevice() = default;

void QtPaintDevice::SetClip(const Region* clip) {
  clip_ = clip;
  handClip_ = nullptr;
  qtClip_.reset();
  auto apply = [this] {
    for (Layer* layer : {black_.get(), white_.get()}) {
      if (!layer) continue;
      if (qtClip_)
        layer->painter.setClipRegion(*qtClip_);
      else
        layer->painter.setClipping(false);
    }
  };
  if (!clip) return apply();
  const PixelRect bounds = clip->Bounds();
  const std::int64_t rows = bounds.bottom - bounds.top;
  if (rows * static_cast<std::int64_t>(clip->SpanCount()) > kMaxQtRegionSpans) {
    handClip_ = clip;
    handBounds_ =
        QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top) &
        black_->image.rect();
    return apply();
  }
  const std::vector<PixelRect> rects = clip->Rects();
  std::vector<QRect> qrects;
  qrects.reserve(rects.size());
  for (const PixelRect& r : rects)
    qrects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  QRegion region;
  region.setRects(qrects.data(), static_cast<int>(qrects.size()));
  // An empty region must still clip everything away, which setClipRegion does.
  qtClip_ = region;
  apply();
}

void QtPaintDevice::Split() {
  if (white_) return;
  Surface& black = black_->pixels;
  Surface white(black.Width(), black.Height(), Surface::Uninitialized{});
  Pixel* w = white.Data().data();
  for (Pixel& p : black.Data()) {
    *w++ = OverWhite(p);
    p |= 0xFF000000u;  // premultiplied colour is what shows over black
  }
  white_ = std::make_unique<Layer>(std::move(white));
  if (qtClip_) white_->painter.setClipRegion(*qtClip_);
}

template <typename Draw>
void QtPaintDevice::Clipped(std::optional<QRectF> reach, Draw&& draw) {
  for (Layer* layer : {black_.get(), white_.get()}) {
    if (!layer) continue;
    if (!handClip_) {
      draw(layer->painter);
      continue;
    }
    QRect area = handBounds_;
    if (reach) area &= reach->intersected(QRectF(area)).toAlignedRect();
    if (area.isEmpty()) return;
    const int stripRows = static_cast<int>(
        std::clamp<std::int64_t>(kHandClipStripPixels / area.width(), 1, area.height()));
    for (int top = area.top(); top <= area.bottom(); top += stripRows) {
      const QRect strip(area.left(), top, area.width(),
                        std::min(stripRows, area.bottom() + 1 - top));
      saved_.resize(static_cast<std::size_t>(strip.width()) * strip.height());
      for (int y = strip.top(); y <= strip.bottom(); ++y) {
        const Pixel* row = layer->pixels.Row(y) + strip.left();
        std::copy(row, row + strip.width(),
                  saved_.begin() + static_cast<std::ptrdiff_t>(y - strip.top()) * strip.width());
      }
      layer->painter.setClipRect(strip);
      draw(layer->painter);
      PutBackOutside(*layer, strip);
    }
    layer->painter.setClipping(false);
  }
}

void QtPaintDevice::PutBackOutside(Layer& layer, const QRect& strip) {
  const std::vector<Region::Band>& bands = handClip_->Bands();
  auto band = std::upper_bound(bands.begin(), bands.end(), strip.top(),
                               [](int y, const Region::Band& b) { return y < b.bottom; });
  const int left = strip.left(), right = strip.right() + 1;
  for (int y = strip.top(); y <= strip.bottom(); ++y) {
    while (band != bands.end() && band->bottom <= y) ++band;
    const Pixel* before =
        saved_.data() + static_cast<std::ptrdiff_t>(y - strip.top()) * strip.width();
    Pixel* row = layer.pixels.Row(y);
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

namespace {

// Qt's raster operations for the mixes that read what lies below.
QPainter::CompositionMode MixMode(Mix mix) {
  switch (mix) {
    case Mix::NotMergePen:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case Mix::MaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case Mix::MaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case Mix::Not:
      return QPainter::RasterOp_NotDestination;
    case Mix::XorPen:
      return QPainter::RasterOp_SourceXorDestination;
    case Mix::NotMaskPen:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case Mix::MaskPen:
      return QPainter::RasterOp_SourceAndDestination;
    case Mix::NotXorPen:
      return QPainter::RasterOp_NotSourceXorDestination;
    case Mix::MergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    case Mix::MergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case Mix::MergePen:
      return QPainter::RasterOp_SourceOrDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// The colour a mix that ignores what lies below puts down for c.
Pixel MixedColor(Mix mix, Pixel c) {
  switch (mix) {
    case Mix::Black:
      return clBlack;
    case Mix::White:
      return clWhite;
    case Mix::NotCopyPen:
      return c ^ 0x00FFFFFFu;
    default:
      return c;
  }
}

}  // namespace

bool QtPaintDevice::BeginMix(Mix mix) {
  if (mix == Mix::Nop) return false;
  if (!MixReadsDestination(mix)) return true;
  Split();
  for (Layer* layer : {black_.get(), white_.get()}) layer->painter.setCompositionMode(MixMode(mix));
  return true;
}

void QtPaintDevice::EndMix() {
  for (Layer* layer : {black_.get(), white_.get()})
    if (layer) layer->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtPaintDevice::Fill(const Path& path, const DevBrush& brush, bool winding) {
  if (brush.style == BrushStyle::Null || path.Empty()) return;
  if (!BeginMix(brush.mix)) return;
  DevBrush mixed = brush;
  mixed.color = MixedColor(brush.mix, brush.color);
  if (brush.background) mixed.background = MixedColor(brush.mix, *brush.background);
  const QPainterPath qpath = ToQPath(path, winding, kFillShift);
  Clipped(Grown(qpath.controlPointRect(), 2), [&](QPainter& painter) {
    if (mixed.style == BrushStyle::Hatched && mixed.background)
      painter.fillPath(qpath, ToQColor(*mixed.background));
    painter.fillPath(qpath, ToQBrush(mixed));
  });
  EndMix();
}

void QtPaintDevice::Stroke(const Path& path, const DevPen& pen) {
  if (pen.style == PenStyle::Null || path.Empty()) return;
  if (!BeginMix(pen.mix)) return;
  QPen qpen(ToQColor(MixedColor(pen.mix, pen.color)));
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
  // A pen with a brush fills its stroke's area with it; a hatch's gaps take the background
  // first, as in a fill.
  std::optional<QPen> gaps;
  if (pen.brush) {
    DevBrush brush = *pen.brush;
    brush.color = MixedColor(pen.mix, brush.color);
    if (brush.style == BrushStyle::Hatched && brush.background) {
      gaps = qpen;
      gaps->setColor(ToQColor(MixedColor(pen.mix, *brush.background)));
    }
    qpen.setBrush(ToQBrush(brush));
  }
  Clipped(Grown(qpath.controlPointRect(), reach), [&](QPainter& painter) {
    if (gaps) painter.strokePath(qpath, *gaps);
    painter.strokePath(qpath, qpen);
  });
  EndMix();
}

void QtPaintDevice::Text(const TextRun& run) {
  if (run.text.empty()) return;
  QFont font(QString::fromStdString(run.font.family));
  font.setWeight(static_cast<QFont::Weight>(std::clamp(run.font.weight, 100, 900)));
  font.setItalic(run.font.italic);
  font.setPixelSize(run.font.cellHeight
                        ? EmForCell(font, run.font.pixelSize)
                        : std::max(1, static_cast<int>(std::lround(run.font.pixelSize))));
  font.setUnderline(run.font.underline);
  font.setStrikeOut(run.font.strikeOut);
  // Glyphs as GDI's standard smoothing puts them on a bitmap: fully hinted, with grey edges
  // only at the sizes the font's own table asks for them (the Windows fonts keep them off
  // from 9 to 16 pixels).
  font.setHintingPreference(QFont::PreferFullHinting);
  const bool grey = GreyAt(font, font.pixelSize());
  font.setStyleStrategy(grey ? QFont::PreferAntialias : QFont::NoAntialias);
  const QString text = ForSymbolFont(
      QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size())), font);
  const QFontMetricsF metrics(font);
  // A width asked for stretches the glyphs sideways until the average character is that
  // wide, as GDI does; everything below is laid out in the unstretched font's units.
  double stretch = 1;
  if (run.font.width > 0) {
    const double average = AverageCharWidth(font, metrics);
    if (average > 0) stretch = run.font.width / average;
  }
  // Each glyph on its own advance: the file's, or the font's rounded to whole pixels and
  // without kerning, as GDI lays text out.
  const bool placed = run.advances.size() == run.text.size();
  std::vector<double> advances(static_cast<std::size_t>(text.size()));
  double width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto n = static_cast<std::size_t>(i);
    advances[n] =
        placed ? run.advances[n] / stretch : std::round(metrics.horizontalAdvance(text[i]));
    width += advances[n];
  }
  // GDI starts each glyph on a whole pixel: the reference point, the ascent and every
  // advance are rounded.
  double x = 0;
  if (run.hAlign == TextHAlign::Center) x = -std::round(width / 2);
  if (run.hAlign == TextHAlign::Right) x = -std::round(width);
  double baseline = 0;
  if (run.vAlign == TextVAlign::Top) baseline = std::round(metrics.ascent());
  if (run.vAlign == TextVAlign::Bottom) baseline = -std::round(metrics.descent());

  QTransform place;
  place.translate(std::round(run.origin.x), std::round(run.origin.y));
  place.rotate(-run.angle);
  place.scale(stretch, 1);
  const QRectF cell(x, baseline - metrics.ascent(), width, metrics.height());
  if (run.background) {
    Clipped(std::nullopt, [&](QPainter& painter) {
      painter.save();
      painter.setTransform(place, true);
      painter.fillRect(cell, ToQColor(*run.background));
      painter.restore();
    });
  }
  const QColor color = ToQColor(run.color);
  const Pixel ink = run.color | 0xFF000000u;
  const QRect raster = black_->image.rect();
  // GDI keeps 17 levels of grey for a glyph's edge (its coverage in sixteenths): each glyph's
  // coverage is drawn apart, in one scratch image the run's glyphs share, cut to those
  // levels, then laid on in the text colour as GDI blends them. A glyph too large for that
  // is drawn as it is.
  QImage scratch;
  QPainter scratchPainter;
  double at = x;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QPointF origin(std::round(at * stretch) / stretch, baseline);
    at += advances[static_cast<std::size_t>(i)];
    const QString glyph(text[i]);
    // The glyph's own ink (its cell's width too, for a line under or through it), a pixel
    // more on every side.
    QRectF ink0 = metrics.boundingRect(text[i]).translated(origin);
    if (run.font.underline || run.font.strikeOut)
      ink0 |= QRectF(origin.x(), baseline - metrics.ascent(), advances[static_cast<std::size_t>(i)],
                     metrics.height());
    const QRect box =
        place.mapRect(ink0.adjusted(-1, -1, 1, 1)).toAlignedRect().intersected(raster);
    if (box.isEmpty()) continue;
    if (grey && static_cast<std::int64_t>(box.width()) * box.height() <= kMaxCoveragePixels) {
      if (scratch.width() < box.width() || scratch.height() < box.height()) {
        if (scratchPainter.isActive()) scratchPainter.end();
        scratch =
            QImage(std::max(box.width(), scratch.width()), std::max(box.height(), scratch.height()),
                   QImage::Format_ARGB32_Premultiplied);
        scratchPainter.begin(&scratch);
        scratchPainter.setFont(font);
        scratchPainter.setPen(Qt::black);
      }
      const QRect part(0, 0, box.width(), box.height());
      scratchPainter.setCompositionMode(QPainter::CompositionMode_Source);
      scratchPainter.resetTransform();
      // The last glyph's clip would keep the clearing from the rest of this glyph's part,
      // leaving whatever the scratch image held (nothing yet, if just grown) under it.
      scratchPainter.setClipping(false);
      scratchPainter.fillRect(part, Qt::transparent);
      scratchPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      scratchPainter.setClipRect(part);
      scratchPainter.setTransform(place * QTransform::fromTranslate(-box.left(), -box.top()));
      scratchPainter.drawText(origin, glyph);
      auto level = [&](int px, int py) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(py - box.top()));
        return (qAlpha(row[px - box.left()]) * 16 + 127) / 255;
      };
      // A partly covered pixel over what is not opaque shows differently over black and
      // over white, beyond what one alpha says.
      if (!white_) {
        bool split = false;
        for (int y = box.top(); y <= box.bottom() && !split; ++y) {
          const Pixel* below = black_->pixels.Row(y);
          for (int px = box.left(); px <= box.right() && !split; ++px) {
            const int l = level(px, y);
            split = l > 0 && l < 16 && PixelA(below[px]) != 255;
          }
        }
        if (split) Split();
      }
      if (!blend_ || blend_->Text() != ink) blend_ = std::make_unique<GdiTextBlender>(ink);
      ForClipRuns(box, [&](int y, int x0, int x1) {
        for (Layer* layer : {black_.get(), white_.get()}) {
          if (!layer) continue;
          Pixel* row = layer->pixels.Row(y);
          for (int px = x0; px < x1; ++px)
            if (const int l = level(px, y); l > 0) row[px] = (*blend_)(row[px], l);
        }
      });
    } else {
      Clipped(QRectF(box), [&](QPainter& painter) {
        painter.save();
        painter.setTransform(place, true);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(origin, glyph);
        painter.restore();
      });
    }
  }
}

void QtPaintDevice::Image(const Surface& image, const Affine& t, BlitOp op, int constantAlpha) {
  if (image.Empty()) return;
  const QTransform transform(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
  bool invertible = false;
  const QTransform back = transform.inverted(&invertible);
  if (!invertible) return;
  const QRect raster = black_->image.rect();
  // Only the part of the bitmap that lands near the raster goes to Qt: one stretched
  // billions of pixels wide overflows Qt's integer rectangles, and Qt draws nothing.
  const QRectF part = back.mapRect(QRectF(raster).adjusted(-2, -2, 2, 2))
                          .intersected(QRectF(0, 0, image.Width(), image.Height()));
  if (part.isEmpty()) return;
  if (!op.blend && op.rop != 0xCC) {
    const std::optional<QRectF> reach = Grown(transform.mapRect(part), 1);
    if (!reach) return;
    if (Rop3ReadsDestination(op.rop)) Split();
    return Combine(image, back, reach->toAlignedRect() & raster, op);
  }
  const QImage src = ToQImage(image);
  Clipped(Grown(transform.mapRect(part), 2), [&](QPainter& painter) {
    painter.save();
    painter.setTransform(transform, true);
    if (op.blend)
      painter.setOpacity(std::clamp(constantAlpha, 0, 255) / 255.0);
    else
      painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part, src, part);
    painter.restore();
  });
}

namespace {

// GDI's hatches, eight rows of eight pixels, the leftmost in the top bit.
constexpr std::uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// The brush's pixels x0 .. x0 + n - 1 of row y of the raster.
void BrushRow(const DevBrush& b, int x0, int y, Pixel* out, int n) {
  x0 -= b.originX;
  y -= b.originY;
  const Pixel color = b.color | 0xFF000000u;
  switch (b.style) {
    case BrushStyle::Hatched: {
      const std::uint8_t row = kHatchRows[b.hatch >= 0 && b.hatch < 6 ? b.hatch : 0][y & 7];
      const Pixel gap = b.background.value_or(clWhite) | 0xFF000000u;
      for (int i = 0; i < n; ++i) out[i] = (row >> (7 - ((x0 + i) & 7))) & 1 ? color : gap;
      return;
    }
    case BrushStyle::Pattern:
      if (b.pattern && !b.pattern->Empty()) {
        const int w = b.pattern->Width(), h = b.pattern->Height();
        const Pixel* line = b.pattern->Row(((y % h) + h) % h);
        for (int i = 0; i < n; ++i) out[i] = line[(((x0 + i) % w) + w) % w] | 0xFF000000u;
        return;
      }
      break;
    case BrushStyle::Null:
      std::fill_n(out, n, clBlack);
      return;
    case BrushStyle::Solid:
      break;
  }
  std::fill_n(out, n, color);
}

}  // namespace

void QtPaintDevice::Combine(const Surface& image, const QTransform& back, const QRect& area,
                            const BlitOp& op) {
  if (area.isEmpty()) return;
  const int w = image.Width(), h = image.Height();
  const bool readsS = Rop3ReadsSource(op.rop), readsP = Rop3ReadsPattern(op.rop);
  rowP_.resize(static_cast<std::size_t>(area.width()));
  rowS_.resize(static_cast<std::size_t>(area.width()));
  // Runs x0 .. x1 - 1 of row y: the source sampled at each pixel's centre, nearest pixel.
  auto run = [&](int y, int x0, int x1) {
    const QPointF start = back.map(QPointF(x0 + 0.5, y + 0.5));
    const double du = back.m11(), dv = back.m12();
    auto sample = [&](int x, int* u, int* v) {
      const double fu = std::floor(start.x() + du * (x - x0)),
                   fv = std::floor(start.y() + dv * (x - x0));
      *u = static_cast<int>(std::clamp(fu, -1.0, double(w)));
      *v = static_cast<int>(std::clamp(fv, -1.0, double(h)));
      return fu >= 0 && fu < w && fv >= 0 && fv < h;
    };
    // An affine image covers one stretch of each row: found from the line's equations,
    // then trimmed to the pixels whose centres sample inside.
    double lo = x0, hi = x1;
    for (const auto& [c0, step, size] : {std::tuple{start.x(), du, w}, {start.y(), dv, h}}) {
      if (step == 0) {
        if (c0 < 0 || c0 >= size) return;
        continue;
      }
      const double a = x0 + (0 - c0) / step, b = x0 + (size - c0) / step;
      lo = std::max(lo, std::floor(std::min(a, b)) - 1);
      hi = std::min(hi, std::ceil(std::max(a, b)) + 1);
    }
    int from = static_cast<int>(std::max<double>(lo, x0)),
        to = static_cast<int>(std::min<double>(hi, x1));
    int u = 0, v = 0;
    while (from < to && !sample(from, &u, &v)) ++from;
    while (to > from && !sample(to - 1, &u, &v)) --to;
    if (dv == 0) {
      sample(from, &u, &v);
      const Pixel* line = image.Row(v);
      for (int x = from; x < to; ++x) {
        const int at =
            std::clamp(static_cast<int>(std::floor(start.x() + du * (x - x0))), 0, w - 1);
        rowS_[static_cast<std::size_t>(x - x0)] = line[at] | 0xFF000000u;
      }
    } else {
      for (int x = from; x < to; ++x) {
        sample(x, &u, &v);
        rowS_[static_cast<std::size_t>(x - x0)] =
            image.At(std::clamp(u, 0, w - 1), std::clamp(v, 0, h - 1)) | 0xFF000000u;
      }
    }
    if (from >= to) return;
    const std::size_t n = static_cast<std::size_t>(to - from);
    if (readsP) BrushRow(op.brush, from, y, rowP_.data(), static_cast<int>(n));
    // A hatch without a background leaves its gaps as they were.
    const std::uint8_t* gaps = nullptr;
    if (readsP && op.brush.style == BrushStyle::Hatched && !op.brush.background)
      gaps = &kHatchRows[op.brush.hatch >= 0 && op.brush.hatch < 6 ? op.brush.hatch : 0][y & 7];
    for (Layer* layer : {black_.get(), white_.get()}) {
      if (!layer) continue;
      Pixel* d = layer->pixels.Row(y) + from;
      if (gaps) saved_.assign(d, d + n);
      Rop3Row(op.rop, readsP ? rowP_.data() : nullptr,
              readsS ? rowS_.data() + (from - x0) : nullptr, d, n);
      if (gaps)
        for (std::size_t k = 0; k < n; ++k)
          if (!((*gaps >> (7 - ((from + static_cast<int>(k)) & 7))) & 1)) d[k] = saved_[k];
    }
  };
  ForClipRuns(area, run);
}

template <typename Run>
void QtPaintDevice::ForClipRuns(const QRect& area, Run&& run) const {
  if (area.isEmpty()) return;
  if (!clip_) {
    for (int y = area.top(); y <= area.bottom(); ++y) run(y, area.left(), area.right() + 1);
    return;
  }
  const std::vector<Region::Band>& bands = clip_->Bands();
  auto band = std::upper_bound(bands.begin(), bands.end(), area.top(),
                               [](int y, const Region::Band& b) { return y < b.bottom; });
  for (int y = area.top(); y <= area.bottom() && band != bands.end(); ++y) {
    while (band != bands.end() && band->bottom <= y) ++band;
    if (band == bands.end()) break;
    if (band->top > y) continue;
    for (std::size_t k = 0; k + 1 < band->spans.size(); k += 2) {
      const int x0 = std::max(band->spans[k], area.left());
      const int x1 = std::min(band->spans[k + 1], area.right() + 1);
      if (x0 < x1) run(y, x0, x1);
    }
  }
}

Surface QtPaintDevice::TakeResult() {
  Surface& black = black_->pixels;
  black_->painter.end();
  if (white_) {
    white_->painter.end();
    ComposeLayers(black.Data().data(), white_->pixels.Data().data(), black.Data().size());
    white_.reset();
  } else {
    // Premultiplied to straight, in place: the result needs no second raster.
    for (Pixel& p : black.Data()) {
      const unsigned a = PixelA(p);
      if (a != 255 && a != 0) p = qUnpremultiply(p);
    }
  }
  black_->image = QImage();
  return std::move(black);
}

std::unique_ptr<RasterDevice> MakeQtPaintDevice(int width, int height) {
  return std::make_unique<QtPaintDevice>(width, height);
}

void QtPaintDevice::FloodFill(int x, int y, Pixel color, bool surface, const DevBrush& brush) {
  if (brush.style == BrushStyle::Null || brush.mix == Mix::Nop) return;
  // Where a flood stops depends on what lies below, which differs over black and white: each
  // layer floods by its own pixels.
  Split();
  const std::uint8_t code = meta::MixAsRop3(brush.mix);
  const bool clearGaps = brush.style == BrushStyle::Hatched && !brush.background;
  const std::uint8_t* hatch = kHatchRows[brush.hatch >= 0 && brush.hatch < 6 ? brush.hatch : 0];
  for (Layer* layer : {black_.get(), white_.get()}) {
    for (const meta::FloodSpan& span :
         meta::FloodSpans(layer->pixels, x, y, color, surface, clip_)) {
      const int n = span.x1 - span.x0;
      rowP_.resize(static_cast<std::size_t>(n));
      BrushRow(brush, span.x0, span.y, rowP_.data(), n);
      Pixel* row = layer->pixels.Row(span.y) + span.x0;
      if (!clearGaps) {
        meta::Rop3Row(code, rowP_.data(), nullptr, row, static_cast<std::size_t>(n));
        continue;
      }
      // A transparent hatch paints its lines only.
      for (int i = 0; i < n; ++i)
        if ((hatch[span.y & 7] >> (7 - ((span.x0 + i) & 7))) & 1)
          meta::Rop3Row(code, &rowP_[static_cast<std::size_t>(i)], nullptr, row + i, 1);
    }
  }
}

}  // namespace vcl::qt
