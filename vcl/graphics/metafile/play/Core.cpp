#include "vcl/graphics/metafile/play/Core.h"

#include <algorithm>
#include <cmath>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/BmpHeader.h"

namespace vcl::meta {

PixelRect Core::OutputRect(int width, int height, PixelRect view) {
  if (view.right > view.left && view.bottom > view.top)
    return {0, 0, view.right - view.left, view.bottom - view.top};
  return {0, 0, width, height};
}

Core::Core(const TMetafile::Data& data, Device& device, int width, int height, const Affine& fit,
           Mode mode, PixelRect view, BudgetTotals* shared)
    : data_(data),
      device_(device),
      mode_(mode),
      outputRect_(OutputRect(width, height, view)),
      budget_(static_cast<double>(outputRect_.right) * outputRect_.bottom, mode == Mode::Paint,
              static_cast<std::int64_t>(data.bytes.size() +
                                        data.records.size() * sizeof(TMetafile::Data::Record)),
              shared) {
  const bool part = view.right > view.left && view.bottom > view.top;
  const RectF& f = data.frame;
  const double fw = f.right - f.left, fh = f.bottom - f.top;
  if (data.emf) {
    output_ = Translate(-f.left, -f.top).Then(ScaleBy(width / fw, height / fh));
  } else {
    // WMF draws straight into the destination through its window; the frame is the
    // window it starts with.
    dc_.state.mapMode = mapmode::kAnisotropic;
    dc_.state.windowOrg = {f.left, f.top};
    dc_.state.windowExt = {fw, fh};
    dc_.state.viewportExt = {static_cast<double>(width), static_cast<double>(height)};
  }
  output_ = output_.Then(fit);
  if (part) {
    output_ = output_.Then(Translate(-view.left, -view.top));
    brushOriginX_ = -view.left;
    brushOriginY_ = -view.top;
  }
  defaultFontPixels_ = 16.0 * height / std::max(1, data.height);
}

void Core::Restore(int which) {
  const std::shared_ptr<const Region> clip = dc_.state.clip;
  if (dc_.Restore(which) && dc_.state.clip != clip) ApplyClip();
}

void Core::Select(const GdiObject& object) {
  if (const auto* pen = std::get_if<LogPen>(&object)) dc_.state.pen = *pen;
  if (const auto* brush = std::get_if<LogBrush>(&object)) dc_.state.brush = *brush;
  if (const auto* font = std::get_if<LogFont>(&object)) dc_.state.font = *font;
}

void Core::SelectStock(std::uint32_t index) {
  if (const std::optional<GdiObject> object = StockObject(index)) Select(*object);
}

DevPen Core::MakePen() const {
  const LogPen& p = dc_.state.pen;
  DevPen pen;
  pen.style = p.style;
  pen.color = p.color;
  pen.cap = p.cap;
  pen.join = p.join;
  pen.miterLimit = dc_.state.miterLimit;
  pen.mix = dc_.state.mix;
  // GDI's width in device pixels: both ends of the logical width along x mapped to device
  // points and rounded, and the distance between them cut to whole pixels; never below one,
  // however far the picture is scaled down. A turned or offset pen gets a pixel less or more
  // than its width times the scale.
  pen.width = 1;
  if (!p.cosmetic) {
    const Affine t = ToDevice();
    const auto round = [](double v) { return std::floor(v + 0.5); };
    const PointF a = t.Map({0, 0}), b = t.Map({std::abs(p.width), 0});
    pen.width =
        std::max(1.0, std::floor(std::hypot(round(b.x) - round(a.x), round(b.y) - round(a.y))));
  }
  if (!std::isfinite(pen.width) || pen.width > 1e5) pen.width = 1;
  pen.geometric = p.geometric;
  // A pen of CREATEPEN dashes only when thin; wider it draws solid. EXTCREATEPEN's
  // geometric pens keep their dashes at any width.
  if (pen.width > 1 && !p.geometric && p.style != PenStyle::Null) pen.style = PenStyle::Solid;
  // Only a pen not made geometric fills its gaps; an extended geometric one leaves them.
  if (dc_.state.backOpaque && !p.geometric && pen.style != PenStyle::Solid &&
      pen.style != PenStyle::Null)
    pen.gapColor = dc_.state.backColor;
  // Only geometric pens take a brush other than a colour.
  if (p.brush && !p.cosmetic && p.brush->style != BrushStyle::Solid)
    pen.brush = std::make_shared<const DevBrush>(MakeBrush(*p.brush));
  return pen;
}

DevBrush Core::MakeBrush() const {
  return MakeBrush(dc_.state.brush);
}

DevBrush Core::MakeBrush(const LogBrush& brush) const {
  DevBrush b;
  b.style = brush.style;
  b.color = brush.color;
  b.hatch = brush.hatch;
  b.pattern = brush.pattern;
  b.mix = dc_.state.mix;
  if (dc_.state.backOpaque) b.background = dc_.state.backColor;
  b.originX = brushOriginX_;
  b.originY = brushOriginY_;
  return b;
}

void Core::FillDevice(const Path& device) {
  DeviceFill(device, MakeBrush(), dc_.state.winding);
}

void Core::StrokeDevice(const Path& device) {
  DeviceStroke(device, MakePen());
}

bool Core::ChargeDrawing(double units, bool readsBelow, double scan) {
  const double done = device_.WorkDone();
  budget_.Settle(done);
  return budget_.ChargeDrawing(units, readsBelow, device_.DrawCost(), done >= 0, scan);
}

bool Core::ChargeCut(const Path& device) {
  // The margin keeps a count stopped early above what is left after rounding, so the charge
  // fails exactly where the whole count would.
  const double most = budget_.Left() / limits::kWorkPerPoint * (1 + 1e-9) + 1;
  return budget_.Charge(CutPoints(device, most) * limits::kWorkPerPoint);
}

bool Core::ChargeFill(const Path& path, bool patterned, Mix mix) {
  double scan = 0;
  const double units = FillWork(path, outputRect_, patterned, &scan);
  return ChargeDrawing(units, MixReadsDestination(mix), scan);
}

bool Core::ChargeStroke(const Path& path, const DevPen& pen) {
  double scan = 0;
  const double units = StrokeWork(path, pen, outputRect_, &scan);
  return ChargeDrawing(units, MixReadsDestination(pen.mix), scan);
}

void Core::DeviceFill(const Path& device, const DevBrush& brush, bool winding) {
  if (brush.style == BrushStyle::Null) return;
  const bool patterned = brush.style != BrushStyle::Solid;
  if (mode_ == Mode::Measure) {
    if (ChargeFill(device, patterned, brush.mix)) device_.Fill(device, brush, winding);
    return;
  }
  // Two pixels of margin keep anti-aliased edges as they were.
  const RectF box{-2.0, -2.0, outputRect_.right + 2.0, outputRect_.bottom + 2.0};
  if (PathInside(device, box)) {
    if (ChargeFill(device, patterned, brush.mix)) device_.Fill(device, brush, winding);
    return;
  }
  if (!ChargeCut(device)) return;
  const Path cut = CutForFill(device, box);
  if (!cut.Empty() && ChargeFill(cut, patterned, brush.mix)) device_.Fill(cut, brush, winding);
}

void Core::DeviceStroke(const Path& device, const DevPen& pen) {
  if (pen.style == PenStyle::Null) return;
  if (mode_ == Mode::Measure) {
    if (ChargeStroke(device, pen)) device_.Stroke(device, pen);
    return;
  }
  // Beyond half the pen's width (and its joins) nothing outside can reach the output; a pen
  // wider than the output covers it from any segment inside this box.
  const double reach = std::min(pen.width, 2.0 * (outputRect_.right + outputRect_.bottom)) + 4;
  const RectF box{-reach, -reach, outputRect_.right + reach, outputRect_.bottom + reach};
  if (PathInside(device, box)) {
    if (ChargeStroke(device, pen)) device_.Stroke(device, pen);
    return;
  }
  if (!ChargeCut(device)) return;
  const Path cut = CutForStroke(device, box);
  if (!cut.Empty() && ChargeStroke(cut, pen)) device_.Stroke(cut, pen);
}

std::optional<Core::BudgetedImage> Core::DecodeBudgeted(std::span<const std::uint8_t> info,
                                                        std::span<const std::uint8_t> bits,
                                                        bool rleGapsClear) {
  // The header's size is charged before decoding, so an over-budget bitmap costs nothing.
  const auto header = codec::bmp::ParseDibHeader(info, {});
  if (!header) return std::nullopt;
  if (mode_ == Mode::Measure) {
    // A pattern's pixels do not move anything: a stand-in keeps the brush a pattern.
    BudgetedImage stand{{}, header->topDown, {}};
    stand.image.pixels = Surface(1, 1, clBlack);
    return stand;
  }
  const std::int64_t pixels = header->PixelCount();
  if (!budget_.ChargeBitmapPixels(pixels)) return std::nullopt;
  auto hold = budget_.HoldPixels(pixels);
  if (!hold) return std::nullopt;
  const codec::DibOptions options{.rleGapsClear = rleGapsClear};
  auto decoded =
      bits.empty() ? codec::DecodeDib(info, options) : codec::DecodeDib(info, bits, options);
  auto* image = std::get_if<codec::DecodedImage>(&decoded);
  if (!image) return std::nullopt;
  return BudgetedImage{std::move(*image), header->topDown, std::move(*hold)};
}

std::optional<LogBrush> Core::PatternBrush(std::span<const std::uint8_t> info,
                                           std::span<const std::uint8_t> bits) {
  if (info.empty()) return std::nullopt;
  auto image = DecodeBudgeted(info, bits);
  if (!image) return std::nullopt;
  LogBrush brush;
  brush.style = BrushStyle::Pattern;
  brush.color = clBlack;
  // The pattern's bytes stay held for as long as some brush (or saved state) keeps it.
  struct Kept {
    Surface pixels;
    MemoryHold hold;
  };
  auto kept = std::make_shared<Kept>(Kept{std::move(image->image.pixels), std::move(image->hold)});
  brush.pattern = std::shared_ptr<const Surface>(kept, &kept->pixels);
  return brush;
}

}  // namespace vcl::meta
