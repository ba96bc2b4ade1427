#include <algorithm>
#include <cmath>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Player.h"

// Text and bitmaps: the two outputs that are not plain shapes.
namespace vcl::meta {

namespace {

constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcPaint = 0x00EE0086;
constexpr std::uint32_t kSrcInvert = 0x00660046;
constexpr std::uint32_t kNotSrcCopy = 0x00330008;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;
constexpr std::uint32_t kDstInvert = 0x00550009;
constexpr std::uint32_t kNop = 0x00AA0029;
constexpr std::uint32_t kPatInvert = 0x005A0049;

constexpr unsigned kEtoOpaque = 2;

double AxisScale(double a, double b) {
  return std::sqrt(a * a + b * b);
}

}  // namespace

void Player::Text(PointF logical, std::u16string text, std::vector<double> logicalAdvances,
                  unsigned options, std::optional<RectF> opaqueRect) {
  const Affine t = ToDevice();
  if (!t.Invertible()) return;
  if ((options & kEtoOpaque) && opaqueRect) {
    Path area = RectPath(*opaqueRect).Mapped(t);
    DeviceFill(area, SolidBrush(state_.backColor), false);
  }
  if (text.empty()) return;

  TextRun run;
  const unsigned align = state_.textAlign;
  if (align & 1) logical = state_.current;  // TA_UPDATECP
  run.origin = t.Map(logical);
  run.text = std::move(text);
  const LogFont& f = state_.font;
  const double yScale = AxisScale(t.m21, t.m22);
  run.font.family = f.family;
  run.font.pixelSize = f.height == 0 ? defaultFontPixels_ : std::abs(f.height) * yScale;
  // A positive height is the cell; the character itself is about 7/8 of it.
  if (f.height > 0) run.font.pixelSize *= 0.875;
  if (!std::isfinite(run.font.pixelSize) || run.font.pixelSize > 4096) return;
  run.font.weight = f.weight == 0 ? 400 : f.weight;
  run.font.italic = f.italic;
  run.font.underline = f.underline;
  run.font.strikeOut = f.strikeOut;
  run.angle = f.escapement / 10.0;
  run.color = state_.textColor;
  if (state_.backOpaque) run.background = state_.backColor;
  run.hAlign = (align & 6) == 6 ? TextHAlign::Center
               : (align & 2)    ? TextHAlign::Right
                                : TextHAlign::Left;
  run.vAlign = (align & 24) == 24 ? TextVAlign::Baseline
               : (align & 8)      ? TextVAlign::Bottom
                                  : TextVAlign::Top;
  if (logicalAdvances.size() == run.text.size()) {
    const double xScale = AxisScale(t.m11, t.m12);
    for (double& a : logicalAdvances) a *= xScale;
    run.advances = std::move(logicalAdvances);
  }
  // Each character's cell is painted; the characters themselves were charged when read.
  const double outputArea = static_cast<double>(outputRect_.right) * outputRect_.bottom;
  const double cell = std::min(run.font.pixelSize * run.font.pixelSize, outputArea);
  if (!work_.Charge(static_cast<double>(run.text.size()) * cell * limits::kWorkPerPixel)) return;
  device_.Text(run);
}

void Player::PatternBlit(RectF destination, std::uint32_t rop) {
  DevBrush brush;
  switch (rop) {
    case kPatCopy:
      brush = MakeBrush();
      break;
    case kBlackness:
      brush.color = clBlack;
      break;
    case kWhiteness:
      brush.color = clWhite;
      break;
    default:  // inversions and no-ops have nothing to show on a transparent canvas
      return;
  }
  const Affine t = ToDevice();
  if (!t.Invertible()) return;
  DeviceFill(RectPath(destination).Mapped(t), brush, false);
}

void Player::Blit(Dib dib, RectF src, bool sourceFromBottom, RectF dst, std::uint32_t rop,
                  std::optional<int> blendAlpha) {
  if (!blendAlpha) {
    if (rop == kNop || rop == kDstInvert || rop == kPatInvert) return;
    if (rop == kPatCopy || rop == kBlackness || rop == kWhiteness || dib.Empty())
      return PatternBlit(dst, rop);
  }
  if (mode_ == Mode::Measure) {
    // Where the bitmap lands is all that counts; its pixels are not needed.
    if (ToDevice().Invertible())
      DeviceFill(RectPath(dst).Mapped(ToDevice()), SolidBrush(clBlack), false);
    return;
  }
  // The destination is paid for before anything is decoded: a bitmap of one pixel stretched
  // over the picture costs the picture.
  {
    const Affine t = ToDevice();
    if (!t.Invertible()) return;
    RectF landing{1e300, 1e300, -1e300, -1e300};
    for (PointF p : {PointF{dst.left, dst.top}, PointF{dst.right, dst.top},
                     PointF{dst.left, dst.bottom}, PointF{dst.right, dst.bottom}}) {
      const PointF d = t.Map(p);
      landing = {std::min(landing.left, d.x), std::min(landing.top, d.y),
                 std::max(landing.right, d.x), std::max(landing.bottom, d.y)};
    }
    if (!work_.Charge(CoveredPixels(landing, outputRect_) * limits::kWorkPerImagePixel)) return;
  }
  auto image = DecodeBudgeted(dib.info, dib.bits);
  if (!image) return;
  const Surface& pixels = image->pixels;

  // A negative source size mirrors, like a negative destination size.
  double sx = src.left, sy = src.top, sw = src.right - src.left, sh = src.bottom - src.top;
  double dx = dst.left, dy = dst.top, dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  if (sw < 0) {
    sx += sw;
    sw = -sw;
    dx += dw;
    dw = -dw;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
    dy += dh;
    dh = -dh;
  }
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  // Source rows of a bottom-up DIB count from its last line.
  const Bytes header(dib.info);
  const bool bottomUp = header.U32(0) == 12 || header.S32(8) > 0;
  if (sourceFromBottom && bottomUp) sy = pixels.Height() - (sy + sh);

  // A source this far out reaches no bitmap (sides stay under 2^20); the casts need int range.
  if (!(std::abs(sx) < 1e9 && std::abs(sy) < 1e9 && sw < 1e9 && sh < 1e9)) return;
  const int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, pixels.Width());
  const int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, pixels.Height());
  const int x1 = std::clamp(static_cast<int>(std::ceil(sx + sw)), 0, pixels.Width());
  const int y1 = std::clamp(static_cast<int>(std::ceil(sy + sh)), 0, pixels.Height());
  if (x1 <= x0 || y1 <= y0) return;
  // The whole bitmap is taken as it is; only a part is copied out.
  Surface crop;
  if (x0 == 0 && y0 == 0 && x1 == pixels.Width() && y1 == pixels.Height()) {
    crop = std::move(image->pixels);
  } else {
    crop = Surface(x1 - x0, y1 - y0, Surface::Uninitialized());
    for (int y = y0; y < y1; ++y)
      std::copy(pixels.Row(y) + x0, pixels.Row(y) + x1, crop.Row(y - y0));
  }

  BlitOp op = blendAlpha ? BlitOp::AlphaBlend : BlitOp::Copy;
  if (!blendAlpha) switch (rop) {
      case kSrcCopy:
        break;
      case kSrcAnd:
        op = BlitOp::And;
        break;
      case kSrcPaint:
        op = BlitOp::Or;
        break;
      case kSrcInvert:
        op = BlitOp::Xor;
        break;
      case kNotSrcCopy:
        for (Pixel& p : crop.Data()) p ^= 0x00FFFFFFu;
        break;
      default:
        break;
    }
  // Only a blend reads the source's alpha; every other copy takes the pixels as opaque.
  if (!blendAlpha || !image->hasAlpha)
    for (Pixel& p : crop.Data()) p |= 0xFF000000u;

  const Affine toDevice = ToDevice();
  if (!toDevice.Invertible()) return;
  const Affine srcToDevice = Translate(x0 - sx, y0 - sy)
                                 .Then(ScaleBy(dw / sw, dh / sh))
                                 .Then(Translate(dx, dy))
                                 .Then(toDevice);
  device_.Image(crop, srcToDevice, op, blendAlpha.value_or(255));
}

}  // namespace vcl::meta
