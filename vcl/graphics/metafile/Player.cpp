#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/BmpHeader.h"

namespace vcl::meta {

namespace {

using limits::kMaxObjects;
using limits::kMaxSavedStates;

PenStyle PenStyleOf(unsigned style) {
  switch (style & penstyle::kStyleMask) {
    case penstyle::kDash:
      return PenStyle::Dash;
    case penstyle::kDot:
    case penstyle::kAlternate:
      return PenStyle::Dot;
    case penstyle::kDashDot:
      return PenStyle::DashDot;
    case penstyle::kDashDotDot:
      return PenStyle::DashDotDot;
    case penstyle::kNull:
      return PenStyle::Null;
    default:
      return PenStyle::Solid;
  }
}

bool Finite(const Affine& t) {
  return std::isfinite(t.m11) && std::isfinite(t.m12) && std::isfinite(t.m21) &&
         std::isfinite(t.m22) && std::isfinite(t.dx) && std::isfinite(t.dy);
}

}  // namespace

Pixel ColorRef(std::uint32_t value) {
  return MakePixel(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value >> 16));
}

LogPen MakeLogPen(unsigned style, double width, Pixel color, bool geometric) {
  LogPen pen;
  pen.style = PenStyleOf(style);
  pen.width = width;
  pen.cosmetic = !geometric || width == 0;
  pen.color = color;
  const unsigned cap = style & penstyle::kCapMask, join = style & penstyle::kJoinMask;
  pen.cap = cap == penstyle::kCapSquare ? PenCap::Square
            : cap == penstyle::kCapFlat ? PenCap::Flat
                                        : PenCap::Round;
  pen.join = join == penstyle::kJoinBevel   ? PenJoin::Bevel
             : join == penstyle::kJoinMiter ? PenJoin::Miter
                                            : PenJoin::Round;
  return pen;
}

LogBrush MakeLogBrush(unsigned style, Pixel color, int hatch) {
  LogBrush brush;
  brush.color = color;
  brush.hatch = hatch;
  switch (style) {
    case brushstyle::kNull:
      brush.style = BrushStyle::Null;
      break;
    case brushstyle::kHatched:
      // GDI has six hatches; it paints any other number solid.
      brush.style = hatch >= 0 && hatch <= kLastHatch ? BrushStyle::Hatched : BrushStyle::Solid;
      break;
    default:
      brush.style = BrushStyle::Solid;
      break;
  }
  return brush;
}

Player::Player(const TMetafile::Data& data, Device& device, int width, int height,
               const Affine& fit, Mode mode, PixelRect view)
    : data_(data), device_(device), mode_(mode), outputRect_{0, 0, width, height} {
  const bool part = view.right > view.left && view.bottom > view.top;
  if (part) outputRect_ = {0, 0, view.right - view.left, view.bottom - view.top};
  const RectF& f = data.frame;
  const double fw = f.right - f.left, fh = f.bottom - f.top;
  if (data.emf) {
    output_ = Translate(-f.left, -f.top).Then(ScaleBy(width / fw, height / fh));
  } else {
    // WMF draws straight into the destination through its window; the frame is the
    // window it starts with.
    state_.mapMode = mapmode::kAnisotropic;
    state_.windowOrg = {f.left, f.top};
    state_.windowExt = {fw, fh};
    state_.viewportExt = {static_cast<double>(width), static_cast<double>(height)};
  }
  output_ = output_.Then(fit);
  if (part) {
    output_ = output_.Then(Translate(-view.left, -view.top));
    brushOriginX_ = -view.left;
    brushOriginY_ = -view.top;
  }
  defaultFontPixels_ = 16.0 * height / std::max(1, data.height);
}

void Player::Run() {
  for (const auto& record : data_.records) {
    currentRecord_ = record.type;
    if (work_.Charge(limits::kWorkPerRecord)) {
      const Bytes r(data_.RecordBytes(record));
      if (data_.emf)
        PlayEmf(r, record.type);
      else
        PlayWmf(r, record.type);
    }
    if (work_.Exhausted()) return Reached(Budget::Work);
  }
}

bool Player::ChargePoints(std::uint64_t count) {
  return work_.Charge(static_cast<double>(count) * limits::kWorkPerPoint);
}

bool Player::ChargeGlyphs(std::uint64_t count) {
  return work_.Charge(static_cast<double>(count) * limits::kWorkPerGlyph);
}

Affine Player::PageTransform() const {
  const DcState& s = state_;
  double sx = 1, sy = 1;
  auto metric = [&](double mmPerUnit, bool flipY) {
    sx = data_.pixelsPerMmX * mmPerUnit;
    sy = data_.pixelsPerMmY * mmPerUnit * (flipY ? -1 : 1);
  };
  switch (s.mapMode) {
    case mapmode::kLoMetric:
      metric(0.1, true);
      break;
    case mapmode::kHiMetric:
      metric(0.01, true);
      break;
    case mapmode::kLoEnglish:
      metric(0.254, true);
      break;
    case mapmode::kHiEnglish:
      metric(0.0254, true);
      break;
    case mapmode::kTwips:
      metric(25.4 / 1440, true);
      break;
    case mapmode::kIsotropic:
    case mapmode::kAnisotropic: {
      if (s.windowExt.x == 0 || s.windowExt.y == 0) break;
      sx = s.viewportExt.x / s.windowExt.x;
      sy = s.viewportExt.y / s.windowExt.y;
      if (s.mapMode == mapmode::kIsotropic) {
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      break;
    }
    default:  // MM_TEXT: a logical unit is a pixel and the origins still apply
      break;
  }
  return Translate(-s.windowOrg.x, -s.windowOrg.y)
      .Then(ScaleBy(sx, sy))
      .Then(Translate(s.viewportOrg.x, s.viewportOrg.y));
}

DevPen Player::MakePen() const {
  const LogPen& p = state_.pen;
  DevPen pen;
  pen.style = p.style;
  pen.color = p.color;
  pen.cap = p.cap;
  pen.join = p.join;
  pen.miterLimit = state_.miterLimit;
  pen.mix = state_.mix;
  // Lines are never thinner than a pixel, however far the picture is scaled down.
  pen.width = p.cosmetic ? 1 : std::max(1.0, std::abs(p.width) * ToDevice().Scale());
  if (!std::isfinite(pen.width) || pen.width > 1e5) pen.width = 1;
  // Dashes exist only for thin pens; wider ones draw solid.
  if (pen.width > 1 && p.style != PenStyle::Null) pen.style = PenStyle::Solid;
  // Only geometric pens take a brush other than a colour.
  if (p.brush && !p.cosmetic && p.brush->style != BrushStyle::Solid)
    pen.brush = std::make_shared<const DevBrush>(MakeBrush(*p.brush));
  return pen;
}

DevBrush Player::MakeBrush() const {
  return MakeBrush(state_.brush);
}

DevBrush Player::MakeBrush(const LogBrush& brush) const {
  DevBrush b;
  b.style = brush.style;
  b.color = brush.color;
  b.hatch = brush.hatch;
  b.pattern = brush.pattern;
  b.mix = state_.mix;
  if (state_.backOpaque) b.background = state_.backColor;
  b.originX = brushOriginX_;
  b.originY = brushOriginY_;
  return b;
}

void Player::FillDevice(const Path& device) {
  DeviceFill(device, MakeBrush(), state_.winding);
}

void Player::StrokeDevice(const Path& device) {
  DeviceStroke(device, MakePen());
}

bool Player::ChargeDrawing(double units, bool readsBelow) {
  // What reads what lies below has the device draw on two layers from then on, made once
  // from the one it had and read back at the end: about as much as a few fills of all.
  if (readsBelow && !layered_) {
    layered_ = true;
    const double area = static_cast<double>(outputRect_.right) * outputRect_.bottom;
    if (!work_.Charge(area * limits::kWorkPerPixel * 4)) return false;
  }
  // Reading and writing both layers costs about three plain fills (measured on the XOR flood).
  const double cost = readsBelow ? 3.0 : device_.DrawCost();
  return work_.Charge(units * cost);
}

void Player::DeviceFill(const Path& device, const DevBrush& brush, bool winding) {
  if (brush.style == BrushStyle::Null) return;
  const bool patterned = brush.style != BrushStyle::Solid;
  if (mode_ == Mode::Measure) {
    if (ChargeDrawing(FillWork(device, outputRect_, patterned), MixReadsDestination(brush.mix)))
      device_.Fill(device, brush, winding);
    return;
  }
  // Two pixels of margin keep anti-aliased edges as they were.
  const RectF box{-2.0, -2.0, outputRect_.right + 2.0, outputRect_.bottom + 2.0};
  if (PathInside(device, box)) {
    if (ChargeDrawing(FillWork(device, outputRect_, patterned), MixReadsDestination(brush.mix)))
      device_.Fill(device, brush, winding);
    return;
  }
  if (!work_.Charge(CutPoints(device) * limits::kWorkPerPoint)) return;
  const Path cut = CutForFill(device, box);
  if (!cut.Empty() &&
      ChargeDrawing(FillWork(cut, outputRect_, patterned), MixReadsDestination(brush.mix)))
    device_.Fill(cut, brush, winding);
}

void Player::DeviceStroke(const Path& device, const DevPen& pen) {
  if (pen.style == PenStyle::Null) return;
  if (mode_ == Mode::Measure) {
    if (ChargeDrawing(StrokeWork(device, pen, outputRect_), MixReadsDestination(pen.mix)))
      device_.Stroke(device, pen);
    return;
  }
  // Beyond half the pen's width (and its joins) nothing outside can reach the output; a pen
  // wider than the output covers it from any segment inside this box.
  const double reach = std::min(pen.width, 2.0 * (outputRect_.right + outputRect_.bottom)) + 4;
  const RectF box{-reach, -reach, outputRect_.right + reach, outputRect_.bottom + reach};
  if (PathInside(device, box)) {
    if (ChargeDrawing(StrokeWork(device, pen, outputRect_), MixReadsDestination(pen.mix)))
      device_.Stroke(device, pen);
    return;
  }
  if (!work_.Charge(CutPoints(device) * limits::kWorkPerPoint)) return;
  const Path cut = CutForStroke(device, box);
  if (!cut.Empty() &&
      ChargeDrawing(StrokeWork(cut, pen, outputRect_), MixReadsDestination(pen.mix)))
    device_.Stroke(cut, pen);
}

std::optional<Player::BudgetedImage> Player::DecodeBudgeted(std::span<const std::uint8_t> info,
                                                            std::span<const std::uint8_t> bits) {
  // The header's size is charged before decoding, so an over-budget bitmap costs nothing.
  const auto header = codec::bmp::ParseDibHeader(info, {});
  if (!header) return std::nullopt;
  if (mode_ == Mode::Measure) {
    // A pattern's pixels do not move anything: a stand-in keeps the brush a pattern.
    BudgetedImage stand{{}, header->topDown};
    stand.image.pixels = Surface(1, 1, clBlack);
    return stand;
  }
  const std::int64_t pixels = header->PixelCount();
  if (pixels > limits::kMaxMetafileBitmapPixels - bitmapPixels_) {
    Reached(Budget::BitmapPixels);
    return std::nullopt;
  }
  if (!work_.Charge(static_cast<double>(pixels) * limits::kWorkPerSourcePixel)) return std::nullopt;
  bitmapPixels_ += pixels;
  auto decoded = bits.empty() ? codec::DecodeDib(info) : codec::DecodeDib(info, bits);
  auto* image = std::get_if<codec::DecodedImage>(&decoded);
  if (!image) return std::nullopt;
  return BudgetedImage{std::move(*image), header->topDown};
}

std::optional<LogBrush> Player::PatternBrush(std::span<const std::uint8_t> info,
                                             std::span<const std::uint8_t> bits) {
  if (info.empty()) return std::nullopt;
  auto image = DecodeBudgeted(info, bits);
  if (!image) return std::nullopt;
  LogBrush brush;
  brush.style = BrushStyle::Pattern;
  brush.color = clBlack;
  brush.pattern = std::make_shared<const Surface>(std::move(image->image.pixels));
  return brush;
}

void Player::Shape(Path path, bool fill, bool stroke) {
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  // Mapped where it lies: a shape may hold millions of points.
  path.MapInPlace(t);
  if (recording_) {
    path_.Append(path);
    return;
  }
  if (fill) FillDevice(path);
  if (stroke) StrokeDevice(path);
}

void Player::MoveTo(PointF p) {
  state_.current = p;
  if (recording_) path_.MoveTo(ToDevice().Map(p));
}

template <typename Points>
void Player::PolyToPoints(const Points& points, bool bezier) {
  const std::size_t used = bezier ? points.size() / 3 * 3 : points.size();
  if (used == 0) return;
  const Affine t = ToDevice();
  Path drawn;
  if (recording_) {
    // Continue the figure under construction, or start one at the current position.
    if (path_.Empty() || path_.LastOp() == Path::Op::Close) path_.MoveTo(t.Map(state_.current));
  } else {
    drawn.Reserve(1 + (bezier ? used / 3 : used), 1 + used);
    drawn.MoveTo(t.Map(state_.current));
  }
  state_.current = points[used - 1];
  if (!Finite(t)) return;
  Path& path = recording_ ? path_ : drawn;
  if (bezier) {
    for (std::size_t i = 0; i + 3 <= used; i += 3)
      path.CubicTo(t.Map(points[i]), t.Map(points[i + 1]), t.Map(points[i + 2]));
  } else {
    for (std::size_t i = 0; i < used; ++i) path.LineTo(t.Map(points[i]));
  }
  if (!recording_) StrokeDevice(drawn);
}

void Player::LineTo(PointF p) {
  PolyToPoints(std::array{p}, false);
}

void Player::PolyTo(const PointView& points, bool bezier) {
  PolyToPoints(points, bezier);
}

void Player::Poly(const PointView& points, bool closed, bool bezier) {
  if (points.empty()) return;
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  Path drawn;
  if (!recording_) drawn.Reserve(points.size() + 1, points.size());
  Path& path = recording_ ? path_ : drawn;
  path.MoveTo(t.Map(points[0]));
  if (bezier) {
    for (std::size_t i = 1; i + 3 <= points.size(); i += 3)
      path.CubicTo(t.Map(points[i]), t.Map(points[i + 1]), t.Map(points[i + 2]));
  } else {
    for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(t.Map(points[i]));
  }
  if (closed) path.Close();
  if (recording_) return;
  if (closed) FillDevice(drawn);
  StrokeDevice(drawn);
}

void Player::PolyPoly(const CountView& counts, const PointView& points, bool closed) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) total += counts[i];
  if (total > points.size()) return;
  const auto used = static_cast<std::size_t>(total);
  const Affine t = ToDevice();
  if (!Finite(t)) return;
  Path drawn;
  if (!recording_) drawn.Reserve(used + counts.size(), used);
  Path& path = recording_ ? path_ : drawn;
  std::size_t at = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::size_t count = counts[i];
    if (count == 0) continue;
    path.MoveTo(t.Map(points[at]));
    for (std::size_t k = 1; k < count; ++k) path.LineTo(t.Map(points[at + k]));
    if (closed) path.Close();
    at += count;
  }
  if (recording_) return;
  // One fill for all, so overlapping rings make holes by the fill mode.
  if (closed) FillDevice(drawn);
  StrokeDevice(drawn);
}

void Player::Save() {
  if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
}

void Player::Restore(int which) {
  // Negative counts back from the newest; positive names an absolute level (1 the first).
  std::size_t target;
  if (which < 0) {
    if (static_cast<std::size_t>(-static_cast<long long>(which)) > saved_.size()) return;
    target = saved_.size() - static_cast<std::size_t>(-static_cast<long long>(which));
  } else {
    if (which < 1 || static_cast<std::size_t>(which) > saved_.size()) return;
    target = static_cast<std::size_t>(which) - 1;
  }
  const bool clipChanged = saved_[target].clip != state_.clip;
  state_ = std::move(saved_[target]);
  saved_.resize(target);
  if (clipChanged) ApplyClip();
}

void Player::ApplyClip() {
  // The device turns the region into its own form, in proportion to its spans: charged
  // whatever changed the clip, a restore or a reset included.
  const std::size_t spans = state_.clip ? state_.clip->SpanCount() : 0;
  clipWork_ += spans;
  if (work_.Charge(static_cast<double>(spans) * limits::kWorkPerClipSpan))
    device_.SetClip(state_.clip.get());
}

void Player::AddClip(ClipStep step) {
  if (mode_ == Mode::Measure) return;
  if (step.kind == ClipStep::Kind::Reset) {
    if (!state_.clip) return;
    state_.clip.reset();
    return ApplyClip();
  }
  // Past the budget the clip stays as it is: a bound on what one picture may cost.
  if (clipWork_ >= limits::kMaxClipWork) return Reached(Budget::ClipWork);
  // Scanning the area may take what the play has left, and no more.
  const std::size_t before = clipWork_;
  const double affordable = work_.Left() / limits::kWorkPerClipSpan;
  const std::size_t budget = affordable < static_cast<double>(limits::kMaxClipWork - clipWork_)
                                 ? clipWork_ + static_cast<std::size_t>(std::max(0.0, affordable))
                                 : limits::kMaxClipWork;
  const Region area = Region::FromPath(step.area, true, outputRect_, clipWork_, budget);
  Region next;
  switch (step.kind) {
    case ClipStep::Kind::Intersect:
      next = state_.clip ? state_.clip->Combined(area, Region::Op::Intersect) : area;
      break;
    case ClipStep::Kind::Unite:
      if (!state_.clip) return;  // no clip already lets everything through
      next = state_.clip->Combined(area, Region::Op::Unite);
      break;
    case ClipStep::Kind::Exclude:
      next =
          (state_.clip ? *state_.clip : Region(outputRect_)).Combined(area, Region::Op::Subtract);
      break;
    case ClipStep::Kind::Reset:
      break;
  }
  clipWork_ += area.SpanCount() + (state_.clip ? state_.clip->SpanCount() : 0) + next.SpanCount();
  if (!work_.Charge(static_cast<double>(clipWork_ - before) * limits::kWorkPerClipSpan)) return;
  state_.clip = std::make_shared<const Region>(std::move(next));
  ApplyClip();
}

void Player::SelectClipRects(const std::vector<RectF>* deviceRects) {
  AddClip({ClipStep::Kind::Reset, {}});
  if (!deviceRects) return;
  Path area;
  for (const RectF& rect : *deviceRects) area.Append(RectPath(rect));
  AddClip({ClipStep::Kind::Intersect, std::move(area)});
}

void Player::InvertRects(const std::vector<RectF>& rects) {
  const Affine t = ToDevice();
  if (!t.Invertible()) return;
  Path area;
  for (const RectF& rect : rects) area.Append(RectPath(rect));
  // DSTINVERT over the region: a fill whose mix ignores its colour.
  DevBrush invert = SolidBrush(clBlack);
  invert.mix = Mix::Not;
  DeviceFill(area.Mapped(t), invert, true);
}

void Player::Select(const GdiObject& object) {
  if (const auto* pen = std::get_if<LogPen>(&object)) state_.pen = *pen;
  if (const auto* brush = std::get_if<LogBrush>(&object)) state_.brush = *brush;
  if (const auto* font = std::get_if<LogFont>(&object)) state_.font = *font;
}

void Player::SelectStock(std::uint32_t index) {
  auto brush = [&](BrushStyle style, std::uint8_t grey) {
    state_.brush = {style, MakePixel(grey, grey, grey), 0, nullptr};
  };
  auto pen = [&](PenStyle style, Pixel color) {
    state_.pen = LogPen{};
    state_.pen.style = style;
    state_.pen.color = color;
  };
  switch (index) {
    case stock::kWhiteBrush:
      return brush(BrushStyle::Solid, 255);
    case stock::kLtGrayBrush:
      return brush(BrushStyle::Solid, 192);
    case stock::kGrayBrush:
      return brush(BrushStyle::Solid, 128);
    case stock::kDkGrayBrush:
      return brush(BrushStyle::Solid, 64);
    case stock::kBlackBrush:
      return brush(BrushStyle::Solid, 0);
    case stock::kNullBrush:
      return brush(BrushStyle::Null, 0);
    case stock::kWhitePen:
      return pen(PenStyle::Solid, clWhite);
    case stock::kBlackPen:
      return pen(PenStyle::Solid, clBlack);
    case stock::kNullPen:
      return pen(PenStyle::Null, clBlack);
    case stock::kOemFixedFont:
    case stock::kAnsiFixedFont:
    case stock::kAnsiVarFont:
    case stock::kSystemFont:
    case stock::kDeviceDefaultFont:
    case stock::kSystemFixedFont:
    case stock::kDefaultGuiFont:
      state_.font = LogFont{};
      return;
    default:  // the palette, and DC_BRUSH and DC_PEN, which change nothing here
      return;
  }
}

bool Player::PutObject(std::uint32_t index, GdiObject object) {
  if (index >= kMaxObjects || !work_.Charge(limits::kWorkPerObject)) return false;
  objects_[index] = std::move(object);
  return true;
}

void Player::AddObject(GdiObject object) {
  if (!work_.Charge(limits::kWorkPerObject)) return;
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = *freeSlots_.begin();
    freeSlots_.erase(freeSlots_.begin());
  } else if (nextSlot_ < kMaxObjects) {
    slot = nextSlot_++;
  } else {
    return;
  }
  objects_[slot] = std::move(object);
}

const GdiObject* Player::FindObject(std::uint32_t index) const {
  const auto it = objects_.find(index);
  return it == objects_.end() ? nullptr : &it->second;
}

void Player::DeleteObject(std::uint32_t index) {
  if (objects_.erase(index) != 0 && index < nextSlot_) freeSlots_.insert(index);
}

}  // namespace vcl::meta
