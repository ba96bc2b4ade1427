#include "vcl/graphics/Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vcl {

namespace {

// Source offset for destination offset d of n, over a source span of m pixels: the source
// pixel under the destination pixel's centre, as a stretched blit samples it.
int SampleOffset(int d, int n, int m) {
  return static_cast<int>((std::int64_t{2} * d + 1) * m / (std::int64_t{2} * n));
}

// The source column for each destination column in [from, to); a mirrored copy reads its
// source span from the far end.
std::vector<int> SampleTable(int destStart, int destLength, int srcStart, int srcLength,
                             bool mirrored, int from, int to) {
  std::vector<int> table;
  table.reserve(static_cast<std::size_t>(std::max(to - from, 0)));
  for (int d = from; d < to; ++d) {
    int k = SampleOffset(d - destStart, destLength, srcLength);
    if (mirrored) k = srcLength - 1 - k;
    table.push_back(srcStart + k);
  }
  return table;
}

// A copy at the same size and the same way round (an export's case) is rows of plain copies:
// destination pixel (x, y) takes source pixel (x + dx, y + dy), or black outside the source.
void CopyUnscaled(const Surface& src, int dx, int dy, Surface& dst, const TRect& area) {
  const int inLeft = std::clamp(-dx, area.Left, area.Right);
  const int inRight = std::clamp(src.Width() - dx, inLeft, area.Right);
  for (int y = area.Top; y < area.Bottom; ++y) {
    Pixel* out = dst.Row(y);
    const int sy = y + dy;
    if (sy < 0 || sy >= src.Height()) {
      std::fill(out + area.Left, out + area.Right, clBlack);
      continue;
    }
    const Pixel* in = src.Row(sy) + dx;
    std::fill(out + area.Left, out + inLeft, clBlack);
    std::copy(in + inLeft, in + inRight, out + inLeft);
    std::fill(out + inRight, out + area.Right, clBlack);
  }
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (dest.Width() == 0 || dest.Height() == 0 || sourceRect.Width() == 0 ||
      sourceRect.Height() == 0)
    return;
  // A reversed rectangle on either side mirrors; reversed on both sides cancels out.
  const bool flipX = (dest.Width() < 0) != (sourceRect.Width() < 0);
  const bool flipY = (dest.Height() < 0) != (sourceRect.Height() < 0);
  const int dl = std::min(dest.Left, dest.Right), dt = std::min(dest.Top, dest.Bottom);
  const int dw = std::abs(dest.Width()), dh = std::abs(dest.Height());
  const int sl = std::min(sourceRect.Left, sourceRect.Right);
  const int st = std::min(sourceRect.Top, sourceRect.Bottom);
  const int sw = std::abs(sourceRect.Width()), sh = std::abs(sourceRect.Height());

  // Take the drawing surface first: should it be shared with the source, taking it makes
  // the private copy, and the source keeps reading the unchanged pixels.
  Surface& dst = BeginDraw();
  const int x0 = std::max(dl, 0), x1 = std::min(dl + dw, dst.Width());
  const int y0 = std::max(dt, 0), y1 = std::min(dt + dh, dst.Height());
  if (x0 < x1 && y0 < y1) {
    const bool unscaled = sw == dw && sh == dh && !flipX && !flipY;
    if (unscaled && source.PaintOnto(dst, {dl - sl, dt - st}, {x0, y0, x1, y1})) {
      EndDraw();
      return;
    }
    std::optional<Surface> selfCopy;
    const Surface* src = &source.PixelsToRead(Bounds(sl, st, sw, sh));
    if (src == &dst) src = &selfCopy.emplace(dst);

    if (unscaled) {
      CopyUnscaled(*src, sl - dl, st - dt, dst, {x0, y0, x1, y1});
      EndDraw();
      return;
    }
    const auto cols = SampleTable(dl, dw, sl, sw, flipX, x0, x1);
    for (int y = y0; y < y1; ++y) {
      int sy = SampleOffset(y - dt, dh, sh);
      if (flipY) sy = sh - 1 - sy;
      sy += st;
      Pixel* out = dst.Row(y) + x0;
      if (sy < 0 || sy >= src->Height()) {
        std::fill(out, out + (x1 - x0), clBlack);
        continue;
      }
      const Pixel* in = src->Row(sy);
      const int srcWidth = src->Width();
      for (int sx : cols) *out++ = (sx >= 0 && sx < srcWidth) ? in[sx] : clBlack;
    }
  }
  EndDraw();
}

void TBitmapCanvas::EndDraw() {
  if (BitsPerPixel(target_->PixelFormat()) <= 8) target_->SnapToPalette();
  if (onChange_) onChange_();
}

}  // namespace vcl
