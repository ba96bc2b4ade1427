/*
 * Draws a line of text into a Surface through a temporary GDI bitmap. Only the visible part of the
 * box is copied out, drawn over and copied back.
 */
#include "vcl/backends/win32/Text.h"

#include <algorithm>

#include "vcl/backends/win32/Utf.h"

namespace vcl::win32 {

namespace {

UINT FormatOf(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return DT_RIGHT;
    case TAlignment::taCenter:
      return DT_CENTER;
    case TAlignment::taLeftJustify:
      break;
  }
  return DT_LEFT;
}

}  // namespace

void DrawTextOn(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip, HFONT font) {
  if (dst.Empty() || text.empty()) return;
  // Every row access below relies on this intersection to stay inside dst.
  const TRect area = box.Intersect(clip).Intersect(Bounds(0, 0, dst.Width(), dst.Height()));
  if (area.Empty()) return;
  const int w = area.Width(), h = area.Height();

  // GDI draws into a DIB section holding the pixels underneath, so its anti-aliasing
  // blends with what is really there; the result goes back with the old alpha.
  const BITMAPINFO info = TopDownDib32(w, h);
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return;
  auto* pixels = static_cast<Pixel*>(bits);
  for (int y = 0; y < h; ++y)
    std::copy_n(dst.Row(area.Top + y) + area.Left, w, pixels + static_cast<std::size_t>(y) * w);

  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(PixelR(color), PixelG(color), PixelB(color)));
  // The whole box, relative to the bitmap, so clipping does not shift aligned text: a box from 10
  // clipped at 15 starts at -5.
  RECT r{box.Left - area.Left, box.Top - area.Top, box.Right - area.Left, box.Bottom - area.Top};
  std::wstring wide = Widen(text);
  DrawTextW(dc, wide.data(), static_cast<int>(wide.size()), &r,
            FormatOf(alignment) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  // GDI may batch its drawing; the flush completes it before the pixels are read directly.
  GdiFlush();

  for (int y = 0; y < h; ++y) {
    Pixel* out = dst.Row(area.Top + y) + area.Left;
    const Pixel* in = pixels + static_cast<std::size_t>(y) * w;
    // GDI does not maintain the top byte, so only the colour bits are taken from it.
    for (int x = 0; x < w; ++x) out[x] = (out[x] & 0xFF000000u) | (in[x] & 0x00FFFFFFu);
  }
  // A bitmap still selected into a DC cannot be deleted, so the old objects go back first.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace vcl::win32
