#include <algorithm>
#include <cmath>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/play/Core.h"

// Bitmaps: copies, stretches, masks and raster operations onto the output.
namespace vcl::meta {

namespace {

// How much more a raster operation evaluated per pixel costs than a copy of the same area.
constexpr double kPerPixelRopCost = 1.25;

// A 1-bit mask given without its colour table: GDI takes its bits as they are, 1 set and 0
// clear, which a table of black and white says to the decoder. Empty for any other DIB.
std::vector<std::uint8_t> WithMonoTable(std::span<const std::uint8_t> info) {
  const auto header = codec::bmp::ParseDibHeader(info, {});
  if (!header || header->bitsPerPixel != 1 || header->tableOffset > info.size() ||
      info.size() - header->tableOffset >= 2 * header->tableEntrySize)
    return {};
  std::vector<std::uint8_t> out(info.begin(),
                                info.begin() + static_cast<std::ptrdiff_t>(header->tableOffset));
  out.resize(out.size() + header->tableEntrySize, 0);     // black
  out.resize(out.size() + header->tableEntrySize, 0xFF);  // white
  if (header->tableEntrySize == 4) out.back() = 0;        // the reserved byte
  return out;
}

// Where the mask (its pixel mx + x, my + y for the crop's pixel x, y) is clear, the
// destination stays: those pixels of the crop become see-through.
void ClearUnmasked(Surface& crop, const Surface& bits, double mx, double my) {
  for (int y = 0; y < crop.Height(); ++y) {
    Pixel* row = crop.Row(y);
    for (int x = 0; x < crop.Width(); ++x) {
      const double fx = std::floor(mx + x), fy = std::floor(my + y);
      const bool set = fx >= 0 && fy >= 0 && fx < bits.Width() && fy < bits.Height() &&
                       (bits.At(static_cast<int>(fx), static_cast<int>(fy)) & 0x00FFFFFFu) != 0;
      if (!set) row[x] = 0;
    }
  }
}

}  // namespace

// The brush a raster operation reads as its pattern, whatever the mix mode.
DevBrush Core::PatternBrush() const {
  DevBrush brush = MakeBrush();
  brush.mix = Mix::CopyPen;
  return brush;
}

void Core::PatternBlit(RectF destination, std::uint32_t rop) {
  const std::uint8_t code = rop3::Code(rop);
  if (!Rop3ReadsDestination(code) && !Rop3ReadsSource(code) &&
      (code == rop3::kPatCopy || !Rop3ReadsPattern(code))) {
    // A plain fill: the brush, or black or white.
    DevBrush brush = code == rop3::kPatCopy     ? PatternBrush()
                     : code == rop3::kWhiteness ? SolidBrush(clWhite)
                                                : SolidBrush(clBlack);
    if (code == rop3::kPatCopy && brush.style == BrushStyle::Null) return;
    const Affine t = ToDevice();
    if (!t.Invertible()) return;
    return DeviceFill(RectPath(destination).Mapped(t), brush, false);
  }
  if (code == rop3::kDstCopy) return;
  if (mode_ == Mode::Measure) {
    if (ToDevice().Invertible())
      DeviceFill(RectPath(destination).Mapped(ToDevice()), SolidBrush(clBlack), false);
    return;
  }
  // The code reads no source: one pixel stands for it, stretched over the destination.
  BlitOp op;
  op.rop = code;
  op.brush = PatternBrush();
  if (!ChargeLanding(destination, op)) return;
  const Affine toDevice = ToDevice();
  if (!toDevice.Invertible()) return;
  const Affine srcToDevice =
      ScaleBy(destination.right - destination.left, destination.bottom - destination.top)
          .Then(Translate(destination.left, destination.top))
          .Then(toDevice);
  device_.Image(Surface(1, 1, clBlack), srcToDevice, op, 255);
}

namespace {

// Source and destination corners with the source size made positive: a negative source
// size mirrors, like a negative destination size.
struct BlitGeometry {
  double sx, sy, sw, sh;
  double dx, dy, dw, dh;
};

BlitGeometry Unmirrored(RectF src, RectF dst) {
  BlitGeometry g{src.left, src.top, src.right - src.left, src.bottom - src.top,
                 dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top};
  if (g.sw < 0) {
    g.sx += g.sw;
    g.sw = -g.sw;
    g.dx += g.dw;
    g.dw = -g.dw;
  }
  if (g.sh < 0) {
    g.sy += g.sh;
    g.sh = -g.sh;
    g.dy += g.dh;
    g.dh = -g.dh;
  }
  return g;
}

struct PixelBox {
  int x0, y0, x1, y1;
};

// The bitmap's pixels the source touches; nothing when it misses the bitmap.
std::optional<PixelBox> SourceBox(const BlitGeometry& g, const Surface& pixels) {
  // A source this far out reaches no bitmap (sides stay under 2^20); the casts need int range.
  if (!(std::abs(g.sx) < 1e9 && std::abs(g.sy) < 1e9 && g.sw < 1e9 && g.sh < 1e9))
    return std::nullopt;
  const PixelBox box{std::clamp(static_cast<int>(std::floor(g.sx)), 0, pixels.Width()),
                     std::clamp(static_cast<int>(std::floor(g.sy)), 0, pixels.Height()),
                     std::clamp(static_cast<int>(std::ceil(g.sx + g.sw)), 0, pixels.Width()),
                     std::clamp(static_cast<int>(std::ceil(g.sy + g.sh)), 0, pixels.Height())};
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return std::nullopt;
  return box;
}

// The part is cut in the bitmap's own memory, which stays held as it was.
Surface Crop(Surface& pixels, const PixelBox& box) {
  if (box.x0 != 0 || box.y0 != 0 || box.x1 != pixels.Width() || box.y1 != pixels.Height())
    pixels.Crop(TRect{box.x0, box.y0, box.x1, box.y1});
  return std::move(pixels);
}

}  // namespace

bool Core::ChargeLanding(RectF dst, const BlitOp& op) {
  const Affine t = ToDevice();
  if (!t.Invertible()) return false;
  RectF landing{1e300, 1e300, -1e300, -1e300};
  for (PointF p : {PointF{dst.left, dst.top}, PointF{dst.right, dst.top},
                   PointF{dst.left, dst.bottom}, PointF{dst.right, dst.bottom}}) {
    const PointF d = t.Map(p);
    landing = {std::min(landing.left, d.x), std::min(landing.top, d.y),
               std::max(landing.right, d.x), std::max(landing.bottom, d.y)};
  }
  // A raster operation other than a copy is evaluated pixel by pixel, a few times slower;
  // one that reads what lies below draws on two layers.
  const bool perPixel = !op.blend && op.rop != rop3::kSrcCopy;
  const double units = CoveredPixels(landing, outputRect_) * limits::kWorkPerImagePixel *
                       (perPixel ? kPerPixelRopCost : 1);
  return ChargeDrawing(units, !op.blend && Rop3ReadsDestination(op.rop));
}

void Core::Blit(Dib dib, RectF src, bool sourceFromBottom, RectF dst, std::uint32_t rop,
                std::optional<int> blendAlpha, std::optional<Pixel> transparent) {
  const std::uint8_t code = rop3::Code(rop);
  if (!blendAlpha && (!Rop3ReadsSource(code) || dib.Empty())) return PatternBlit(dst, rop);
  if (mode_ == Mode::Measure) {
    // Where the bitmap lands is all that counts; its pixels are not needed.
    if (ToDevice().Invertible())
      DeviceFill(RectPath(dst).Mapped(ToDevice()), SolidBrush(clBlack), false);
    return;
  }
  // The destination is paid for before anything is decoded: a bitmap of one pixel stretched
  // over the picture costs the picture.
  BlitOp charged;
  charged.blend = blendAlpha || transparent;
  charged.rop = code;
  if (!ChargeLanding(dst, charged)) return;
  auto decoded = DecodeBudgeted(dib.info, dib.bits, true);
  if (!decoded) return;
  codec::DecodedImage& image = decoded->image;

  BlitGeometry g = Unmirrored(src, dst);
  if (g.sw == 0 || g.sh == 0 || g.dw == 0 || g.dh == 0) return;
  // Source rows of a bottom-up DIB count from its last line.
  if (sourceFromBottom && !decoded->topDown) g.sy = image.pixels.Height() - (g.sy + g.sh);
  const std::optional<PixelBox> box = SourceBox(g, image.pixels);
  if (!box) return;
  Surface crop = Crop(image.pixels, *box);

  BlitOp op;
  if (blendAlpha) {
    op = BlitOp::Blend();
  } else {
    op.rop = code;
    if (Rop3ReadsPattern(code)) op.brush = PatternBrush();
  }
  // GDI leaves the destination where an RLE bitmap's data jumps over pixels (they come clear
  // from the decoder; every other pixel is opaque). A copy or a blend shows them as
  // see-through; any other code paints them in colour 0, as the bitmap alone would show.
  const bool gaps = image.hasGaps;
  if (gaps && !blendAlpha && !transparent && code != rop3::kSrcCopy) {
    const Pixel blank = image.palette.empty() ? clBlack : image.palette[0] | 0xFF000000u;
    for (Pixel& p : crop.Data())
      if (p == 0) p = blank;
  }
  if (transparent) {
    // The key colour becomes see-through and the rest is copied: a blend of opaque pixels.
    const Pixel key = *transparent & 0xFFFFFFu;
    for (Pixel& p : crop.Data())
      p = (gaps && p == 0) || (p & 0xFFFFFFu) == key ? 0 : p | 0xFF000000u;
    op = BlitOp::Blend();
  } else if (gaps && (blendAlpha || code == rop3::kSrcCopy)) {
    op = BlitOp::Blend();
  } else if (!blendAlpha || !image.hasAlpha) {
    // Only a blend reads the source's alpha; every other copy takes the pixels as opaque.
    for (Pixel& p : crop.Data()) p |= 0xFF000000u;
  }

  const Affine toDevice = ToDevice();
  if (!toDevice.Invertible()) return;
  const Affine srcToDevice = Translate(box->x0 - g.sx, box->y0 - g.sy)
                                 .Then(ScaleBy(g.dw / g.sw, g.dh / g.sh))
                                 .Then(Translate(g.dx, g.dy))
                                 .Then(toDevice);
  DrawImage(crop, srcToDevice, op, blendAlpha.value_or(255));
}

namespace {
// A HALFTONE stretch is made and drawn this many pixels at a time, not the whole destination.
constexpr std::int64_t kReductionBandPixels = std::int64_t{1} << 16;
}  // namespace

double Core::ImageWork(const Surface& image, const Affine& srcToDevice, const BlitOp& op) const {
  using namespace limits;
  RectF box{1e300, 1e300, -1e300, -1e300};
  const double w = image.Width(), h = image.Height();
  for (PointF c : {PointF{0, 0}, PointF{w, 0}, PointF{0, h}, PointF{w, h}}) {
    const PointF d = srcToDevice.Map(c);
    box = {std::min(box.left, d.x), std::min(box.top, d.y), std::max(box.right, d.x),
           std::max(box.bottom, d.y)};
  }
  const double pixels = CoveredPixels(box, outputRect_);
  const bool copy = !op.blend && op.rop == rop3::kSrcCopy;
  // Upright, each source pixel stretched over more than one output pixel is a run the raster
  // finds (a span of its own when copied); otherwise each output pixel is looked up, a span
  // of its own when copied upright, on both axes when turned.
  const bool upright = srcToDevice.m12 == 0 && srcToDevice.m21 == 0;
  const double across = std::abs(srcToDevice.m11);
  double perPixel = kWorkPerTouchedPixel + (op.blend ? kWorkPerBlendedPixel : 0);
  if (!upright)
    perPixel += 2 * kWorkPerSample;
  else if (across > 1)
    perPixel += (kWorkPerStretchRun + (copy ? kWorkPerSpan : 0)) / across;
  else
    perPixel += copy ? kWorkPerSpan : kWorkPerSample;
  return pixels * perPixel;
}

bool Core::AffordsImage(const Surface& image, const Affine& srcToDevice, const BlitOp& op) {
  // The landing was paid for as an estimate; a counting device is charged what it does after
  // it draws, so one bitmap must not cost more than is left.
  return device_.WorkDone() < 0 ||
         budget_.Affords(ImageWork(image, srcToDevice, op) * device_.DrawCost());
}

void Core::DrawImage(const Surface& image, const Affine& srcToDevice, const BlitOp& op,
                     int constantAlpha) {
  const auto affords = [&](const Surface& drawn, const Affine& t) {
    return AffordsImage(drawn, t, op);
  };
  if (!op.blend) {
    // A shrinking blit combines the source pixels that meet on one output pixel as the stretch
    // mode says; done here, so every device draws the same pixels, one to one.
    const StretchMode mode = dc_.state.stretchMode;
    const double reads = ReductionReads(image, srcToDevice, mode, outputRect_);
    if (reads > 0) {
      if (!budget_.Charge(reads * limits::kWorkPerSourcePixel)) return;
      const auto hold = budget_.HoldPixels(static_cast<std::int64_t>(
          ReductionPixels(image, srcToDevice, mode, outputRect_, kReductionBandPixels)));
      if (!hold) return;
      if (ReduceShrinking(image, srcToDevice, mode, outputRect_, kReductionBandPixels,
                          [&](const ReducedImage& reduced) {
                            if (!reduced.image.Empty() &&
                                affords(reduced.image, reduced.srcToDevice))
                              device_.Image(reduced.image, reduced.srcToDevice, op, 255);
                          }))
        return;
    }
  }
  if (affords(image, srcToDevice)) device_.Image(image, srcToDevice, op, constantAlpha);
}

void Core::MaskBlit(Dib source, RectF src, Dib mask, PointF maskAt, RectF dst, std::uint32_t rop) {
  const std::uint8_t fore = rop3::Code(rop), back = rop3::MaskBackground(rop);
  if (mask.Empty() || mask.bits.empty() || mode_ == Mode::Measure || fore == back)
    return Blit(source, src, false, dst, rop3::Rop(fore));
  // Whole pixels only, as the record counts them; a box past the bitmaps' sides is cut.
  const int w = static_cast<int>(std::clamp(dst.right - dst.left, 0.0, 1e6));
  const int h = static_cast<int>(std::clamp(dst.bottom - dst.top, 0.0, 1e6));
  if (w == 0 || h == 0) return;
  BlitOp charged;
  charged.rop = Rop3ReadsDestination(fore) ? fore : back;
  if (!ChargeLanding(dst, charged)) return;
  const std::vector<std::uint8_t> table = WithMonoTable(mask.info);
  auto maskImage = DecodeBudgeted(table.empty() ? mask.info : table, mask.bits);
  if (!maskImage) return;
  std::optional<BudgetedImage> sourceImage;
  if (!source.Empty() && !source.bits.empty())
    sourceImage = DecodeBudgeted(source.info, source.bits);
  const Surface& bits = maskImage->image.pixels;
  const Affine toDevice = ToDevice();
  if (!toDevice.Invertible()) return;
  // Each run of equal mask bits along a row is one blit of its own code.
  const int mx = static_cast<int>(std::clamp(maskAt.x, -1e6, 1e6));
  const int my = static_cast<int>(std::clamp(maskAt.y, -1e6, 1e6));
  // The source pixel under the middle of each destination pixel: one to one unless the
  // source's transform scales.
  const double sx = std::clamp(src.left, -1e6, 1e6), sy = std::clamp(src.top, -1e6, 1e6);
  const double kx = std::clamp((src.right - src.left) / w, -1e6, 1e6);
  const double ky = std::clamp((src.bottom - src.top) / h, -1e6, 1e6);
  // A counting device is charged what each run drew as it goes, so that one record of
  // runs stops where the budget does.
  const bool counted = device_.WorkDone() >= 0;
  const double perRun = counted ? limits::kWorkPerMaskRun : limits::kWorkPerMaskCall;
  auto maskBit = [&](int i, int j) {
    const int x = mx + i, y = my + j;
    // Set where the mask's colour is not black (its second palette entry); none outside.
    return x >= 0 && y >= 0 && x < bits.Width() && y < bits.Height() &&
           (bits.At(x, y) & 0x00FFFFFFu) != 0;
  };
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w;) {
      const bool set = maskBit(i, j);
      int end = i + 1;
      while (end < w && maskBit(end, j) == set) ++end;
      if (counted) SettleWork();
      if (!budget_.Charge(perRun)) return;
      BlitOp op;
      op.rop = set ? fore : back;
      if (op.rop != rop3::kDstCopy) {
        if (Rop3ReadsPattern(op.rop)) op.brush = PatternBrush();
        Surface run(end - i, 1, clBlack);
        if (sourceImage) {
          const Surface& pixels = sourceImage->image.pixels;
          const double y = std::floor(sy + (j + 0.5) * ky);
          for (int k = i; k < end; ++k) {
            const double x = std::floor(sx + (k + 0.5) * kx);
            if (x >= 0 && y >= 0 && x < pixels.Width() && y < pixels.Height())
              run.Row(0)[k - i] = pixels.At(static_cast<int>(x), static_cast<int>(y)) | 0xFF000000u;
          }
        }
        device_.Image(run, Translate(dst.left + i, dst.top + j).Then(toDevice), op, 255);
      }
      i = end;
    }
  }
}

void Core::PlgBlit(Dib source, RectF src, const PointF (&corners)[3], Dib mask, PointF maskAt) {
  const PointF across{corners[1].x - corners[0].x, corners[1].y - corners[0].y};
  const PointF down{corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  const PointF fourth{corners[1].x + down.x, corners[1].y + down.y};
  RectF landing{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (PointF p : {corners[1], corners[2], fourth})
    landing = {std::min(landing.left, p.x), std::min(landing.top, p.y),
               std::max(landing.right, p.x), std::max(landing.bottom, p.y)};
  const double sw = src.right - src.left, sh = src.bottom - src.top;
  if (!(sw > 0 && sh > 0)) return;
  // The source box onto the parallelogram, in logical units.
  Affine toLogical;
  toLogical.m11 = across.x / sw;
  toLogical.m12 = across.y / sw;
  toLogical.m21 = down.x / sh;
  toLogical.m22 = down.y / sh;
  toLogical.dx = corners[0].x - src.left * toLogical.m11 - src.top * toLogical.m21;
  toLogical.dy = corners[0].y - src.left * toLogical.m12 - src.top * toLogical.m22;
  const Affine toDevice = toLogical.Then(ToDevice());
  if (!toDevice.Invertible()) return;
  if (mode_ == Mode::Measure) {
    Path area;
    area.MoveTo(corners[0]);
    area.LineTo(corners[1]);
    area.LineTo(fourth);
    area.LineTo(corners[2]);
    area.Close();
    return DeviceFill(area.Mapped(ToDevice()), SolidBrush(clBlack), false);
  }
  BlitOp charged = BlitOp::Blend();
  if (!ChargeLanding(landing, charged)) return;
  auto decoded = DecodeBudgeted(source.info, source.bits);
  if (!decoded) return;
  Surface& pixels = decoded->image.pixels;
  const BlitGeometry g{src.left, src.top, sw, sh, 0, 0, 1, 1};
  const std::optional<PixelBox> box = SourceBox(g, pixels);
  if (!box) return;
  Surface crop = Crop(pixels, *box);
  for (Pixel& p : crop.Data()) p |= 0xFF000000u;
  BlitOp op;
  if (!mask.Empty() && !mask.bits.empty()) {
    // Where the mask is clear the destination stays: those pixels become see-through.
    const std::vector<std::uint8_t> table = WithMonoTable(mask.info);
    auto maskImage = DecodeBudgeted(table.empty() ? mask.info : table, mask.bits);
    if (!maskImage) return;
    ClearUnmasked(crop, maskImage->image.pixels,
                  std::clamp(maskAt.x - src.left, -1e6, 1e6) + box->x0,
                  std::clamp(maskAt.y - src.top, -1e6, 1e6) + box->y0);
    op = BlitOp::Blend();
  }
  const Affine cropToDevice = Translate(box->x0, box->y0).Then(toDevice);
  if (AffordsImage(crop, cropToDevice, op)) device_.Image(crop, cropToDevice, op, 255);
}

}  // namespace vcl::meta
