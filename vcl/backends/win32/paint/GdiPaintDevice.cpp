#include "vcl/backends/win32/paint/GdiPaintDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vcl/graphics/platform/Utf16.h"

namespace vcl::win32 {

using meta::BlitOp;
using meta::BrushStyle;
using meta::DevBrush;
using meta::DevPen;
using meta::Path;
using meta::PenCap;
using meta::PenJoin;
using meta::PenStyle;
using meta::TextHAlign;
using meta::TextRun;
using meta::TextVAlign;

namespace {

COLORREF ColorOf(Pixel p) {
  return RGB(PixelR(p), PixelG(p), PixelB(p));
}

int Round(double v) {
  return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8)));
}

POINT PointOf(meta::PointF p) {
  return POINT{Round(p.x), Round(p.y)};
}

HBITMAP CreateDib(int width, int height, Pixel** bits) {
  const BITMAPINFO info = TopDownDib32(width, height);
  void* p = nullptr;
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<Pixel*>(p);
  return bitmap;
}

// Leaves the path selected into dc, ready for FillPath, StrokePath or PathToRegion.
void TracePath(HDC dc, const Path& path) {
  BeginPath(dc);
  for (const Path::Step e : path) {
    switch (e.op) {
      case Path::Op::Move:
        MoveToEx(dc, Round(e.p[0].x), Round(e.p[0].y), nullptr);
        break;
      case Path::Op::Line:
        LineTo(dc, Round(e.p[0].x), Round(e.p[0].y));
        break;
      case Path::Op::Cubic: {
        const POINT points[3] = {PointOf(e.p[0]), PointOf(e.p[1]), PointOf(e.p[2])};
        PolyBezierTo(dc, points, 3);
        break;
      }
      case Path::Op::Close:
        CloseFigure(dc);
        break;
    }
  }
  EndPath(dc);
}

// A solid, hatched or pattern brush; pattern bitmaps are copied by GDI, so they go at once.
HBRUSH CreateBrush(const DevBrush& b) {
  switch (b.style) {
    case BrushStyle::Null:
      return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BrushStyle::Hatched:
      // The hatch numbering is GDI's own (HS_HORIZONTAL 0 ... HS_DIAGCROSS 5).
      return CreateHatchBrush(b.hatch >= 0 && b.hatch <= 5 ? b.hatch : HS_HORIZONTAL,
                              ColorOf(b.color));
    case BrushStyle::Pattern:
      if (b.pattern && !b.pattern->Empty()) {
        Pixel* bits = nullptr;
        const HBITMAP bitmap = CreateDib(b.pattern->Width(), b.pattern->Height(), &bits);
        if (bitmap) {
          std::copy(b.pattern->Data().begin(), b.pattern->Data().end(), bits);
          const HBRUSH brush = CreatePatternBrush(bitmap);
          DeleteObject(bitmap);
          if (brush) return brush;
        }
      }
      break;
    case BrushStyle::Solid:
      break;
  }
  return CreateSolidBrush(ColorOf(b.color));
}

HPEN CreatePen(const DevPen& p) {
  DWORD style = PS_GEOMETRIC;
  switch (p.style) {
    case PenStyle::Dash:
      style |= PS_DASH;
      break;
    case PenStyle::Dot:
      style |= PS_DOT;
      break;
    case PenStyle::DashDot:
      style |= PS_DASHDOT;
      break;
    case PenStyle::DashDotDot:
      style |= PS_DASHDOTDOT;
      break;
    default:
      style |= PS_SOLID;
      break;
  }
  // A pen that was not made geometric dashes one pixel wide by the cosmetic pattern, which
  // only a pen of CreatePen's kind gives.
  if (!p.geometric && !p.brush && std::max(1, Round(p.width)) == 1)
    return ::CreatePen(static_cast<int>(style & PS_STYLE_MASK), 1, ColorOf(p.color));
  style |= p.cap == PenCap::Flat     ? PS_ENDCAP_FLAT
           : p.cap == PenCap::Square ? PS_ENDCAP_SQUARE
                                     : PS_ENDCAP_ROUND;
  style |= p.join == PenJoin::Miter   ? PS_JOIN_MITER
           : p.join == PenJoin::Bevel ? PS_JOIN_BEVEL
                                      : PS_JOIN_ROUND;
  LOGBRUSH brush{BS_SOLID, ColorOf(p.color), 0};
  // A pattern goes as a packed DIB, which GDI copies into the pen.
  std::vector<std::uint8_t> packed;
  if (p.brush && p.brush->style == BrushStyle::Hatched) {
    brush = {BS_HATCHED, ColorOf(p.brush->color),
             static_cast<ULONG_PTR>(p.brush->hatch >= 0 && p.brush->hatch <= 5 ? p.brush->hatch
                                                                               : HS_HORIZONTAL)};
  } else if (p.brush && p.brush->style == BrushStyle::Pattern && p.brush->pattern &&
             !p.brush->pattern->Empty()) {
    const Surface& pattern = *p.brush->pattern;
    const BITMAPINFO info = TopDownDib32(pattern.Width(), pattern.Height());
    const std::size_t bytes = pattern.Data().size() * sizeof(Pixel);
    packed.resize(sizeof info.bmiHeader + bytes);
    std::memcpy(packed.data(), &info.bmiHeader, sizeof info.bmiHeader);
    std::memcpy(packed.data() + sizeof info.bmiHeader, pattern.Data().data(), bytes);
    brush = {BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(packed.data())};
  }
  const DWORD width = static_cast<DWORD>(std::max(1, Round(p.width)));
  return ExtCreatePen(style, width, &brush, 0, nullptr);
}

// A stretched image is put down in bands of rows of about this many pixels: 16 MiB of
// scratch at most.
constexpr int kStretchBandPixels = 1 << 22;

// Per-character advances rounded so that their running sum stays on the exact one.
std::vector<INT> IntegerAdvances(const std::vector<double>& advances) {
  std::vector<INT> out;
  out.reserve(advances.size());
  double sum = 0;
  int placed = 0;
  for (double a : advances) {
    sum += a;
    const int next = Round(sum);
    out.push_back(next - placed);
    placed = next;
  }
  return out;
}

// A region of the given rectangles (sorted bands already, as the player's regions are).
HRGN RegionOf(const std::vector<meta::PixelRect>& rects) {
  auto build = [](const meta::PixelRect* first, std::size_t count) -> HRGN {
    std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + count * sizeof(RECT));
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(count);
    header.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
    RECT bound{0, 0, 0, 0};
    std::vector<RECT> out(count);
    for (std::size_t i = 0; i < count; ++i) {
      const meta::PixelRect& r = first[i];
      out[i] = RECT{r.left, r.top, r.right, r.bottom};
      if (i == 0) bound = out[i];
      bound = RECT{std::min(bound.left, out[i].left), std::min(bound.top, out[i].top),
                   std::max(bound.right, out[i].right), std::max(bound.bottom, out[i].bottom)};
    }
    header.rcBound = bound;
    std::memcpy(data.data(), &header, sizeof header);
    if (count) std::memcpy(data.data() + sizeof header, out.data(), count * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));
  };
  if (const HRGN whole = build(rects.data(), rects.size())) return whole;
  // Some systems refuse very long lists: then in pieces, each combined once.
  constexpr std::size_t kPiece = 4000;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (std::size_t at = 0; at < rects.size(); at += kPiece) {
    const HRGN part = build(rects.data() + at, std::min(kPiece, rects.size() - at));
    if (!part) continue;
    CombineRgn(region, region, part, RGN_OR);
    DeleteObject(part);
  }
  return region;
}

}  // namespace

GdiPaintDevice::GdiPaintDevice(int width, int height) : width_(width), height_(height) {
  for (Layer* layer : {&black_, &white_}) {
    layer->bitmap = CreateDib(width, height, &layer->bits);
    if (!layer->bitmap) continue;
    layer->dc = CreateCompatibleDC(nullptr);
    layer->oldBitmap = SelectObject(layer->dc, layer->bitmap);
    const bool white = layer == &white_;
    std::fill_n(layer->bits, static_cast<std::size_t>(width) * height,
                white ? 0x00FFFFFFu : 0x00000000u);
    // Advanced mode: world transforms for bitmaps, and text turned by its own escapement.
    SetGraphicsMode(layer->dc, GM_ADVANCED);
    SetBkMode(layer->dc, TRANSPARENT);
    SetStretchBltMode(layer->dc, COLORONCOLOR);
  }
}

GdiPaintDevice::~GdiPaintDevice() {
  Release(black_);
  Release(white_);
}

void GdiPaintDevice::Release(Layer& layer) {
  if (layer.dc) {
    SelectClipRgn(layer.dc, nullptr);
    SelectObject(layer.dc, layer.oldBitmap);
    DeleteDC(layer.dc);
  }
  if (layer.bitmap) DeleteObject(layer.bitmap);
  layer = Layer{};
}

void GdiPaintDevice::SetClip(const meta::Region* clip) {
  HRGN region = nullptr;  // none: everything
  // An empty region clips everything away, as it should. The rectangles are handed over in
  // one call: combining them one by one costs time in proportion to their number squared.
  if (clip) region = RegionOf(clip->Rects());
  // Each DC takes its own copy of the region.
  ForEachLayer([region](HDC layer, bool) { SelectClipRgn(layer, region); });
  if (region) DeleteObject(region);
}

void GdiPaintDevice::Fill(const Path& path, const DevBrush& brush, bool winding) {
  if (brush.style == BrushStyle::Null || path.Empty()) return;
  const HBRUSH b = CreateBrush(brush);
  ForEachLayer([&](HDC dc, bool) {
    SetROP2(dc, static_cast<int>(brush.mix));
    SetPolyFillMode(dc, winding ? WINDING : ALTERNATE);
    const bool opaqueGaps = brush.style == BrushStyle::Hatched && brush.background;
    SetBkMode(dc, opaqueGaps ? OPAQUE : TRANSPARENT);
    if (opaqueGaps) SetBkColor(dc, ColorOf(*brush.background));
    SetBrushOrgEx(dc, brush.originX, brush.originY, nullptr);
    const HGDIOBJ old = SelectObject(dc, b);
    TracePath(dc, path);
    FillPath(dc);
    SelectObject(dc, old);
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_COPYPEN);
  });
  DeleteObject(b);
}

void GdiPaintDevice::Stroke(const Path& path, const DevPen& pen) {
  if (pen.style == PenStyle::Null || path.Empty()) return;
  const HPEN p = CreatePen(pen);
  if (!p) return;
  // A hatch's gaps take the background colour when it is opaque, as in a fill; so do a
  // dashed line's.
  std::optional<Pixel> gaps = pen.gapColor;
  if (pen.brush && pen.brush->style == BrushStyle::Hatched && pen.brush->background)
    gaps = pen.brush->background;
  const bool opaqueGaps = gaps.has_value();
  ForEachLayer([&](HDC dc, bool) {
    SetROP2(dc, static_cast<int>(pen.mix));
    SetMiterLimit(dc, static_cast<FLOAT>(pen.miterLimit), nullptr);
    SetBkMode(dc, opaqueGaps ? OPAQUE : TRANSPARENT);
    if (opaqueGaps) SetBkColor(dc, ColorOf(*gaps));
    if (pen.brush) SetBrushOrgEx(dc, pen.brush->originX, pen.brush->originY, nullptr);
    const HGDIOBJ old = SelectObject(dc, p);
    TracePath(dc, path);
    StrokePath(dc);
    SelectObject(dc, old);
    SetROP2(dc, R2_COPYPEN);
    SetBkMode(dc, TRANSPARENT);
  });
  DeleteObject(p);
}

void GdiPaintDevice::Shape(const meta::DevShape& shape, const DevBrush* brush, const DevPen* pen) {
  const bool fills = brush && shape.Closed() && brush->style != BrushStyle::Null;
  const bool strokes = pen && pen->style != PenStyle::Null;
  if (!fills && !strokes) return;
  const HPEN p = strokes ? CreatePen(*pen) : nullptr;
  if (strokes && !p) return;
  const HBRUSH b = fills ? CreateBrush(*brush) : nullptr;
  // Pen and brush share the DC's mix mode and background, as in the metafile's own DC.
  const meta::Mix mix = strokes ? pen->mix : brush->mix;
  std::optional<Pixel> gaps;
  if (strokes) gaps = pen->gapColor;
  if (strokes && !gaps && pen->brush && pen->brush->style == BrushStyle::Hatched)
    gaps = pen->brush->background;
  if (fills && !gaps && brush->style == BrushStyle::Hatched) gaps = brush->background;
  const DevBrush* origin = fills ? brush : strokes && pen->brush ? pen->brush.get() : nullptr;
  const meta::PixelRect& r = shape.box;
  ForEachLayer([&](HDC dc, bool) {
    const int saved = SaveDC(dc);
    // The traced shapes leave out their right and bottom edges as GDI's compatible mode
    // draws them; the advanced mode would take those in.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetROP2(dc, static_cast<int>(mix));
    if (strokes) SetMiterLimit(dc, static_cast<FLOAT>(pen->miterLimit), nullptr);
    SetBkMode(dc, gaps ? OPAQUE : TRANSPARENT);
    if (gaps) SetBkColor(dc, ColorOf(*gaps));
    if (origin) SetBrushOrgEx(dc, origin->originX, origin->originY, nullptr);
    SelectObject(dc, p ? static_cast<HGDIOBJ>(p) : GetStockObject(NULL_PEN));
    SelectObject(dc, b ? static_cast<HGDIOBJ>(b) : GetStockObject(NULL_BRUSH));
    SetArcDirection(dc, shape.clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
    const int sx = shape.start.x, sy = shape.start.y, ex = shape.end.x, ey = shape.end.y;
    switch (shape.kind) {
      case meta::DevShape::Kind::Ellipse:
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        break;
      case meta::DevShape::Kind::RoundRect:
        RoundRect(dc, r.left, r.top, r.right, r.bottom, shape.cornerWidth, shape.cornerHeight);
        break;
      case meta::DevShape::Kind::Arc:
        if (shape.from) {
          MoveToEx(dc, shape.from->x, shape.from->y, nullptr);
          ArcTo(dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
        } else {
          Arc(dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
        }
        break;
      case meta::DevShape::Kind::Chord:
        Chord(dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
        break;
      case meta::DevShape::Kind::Pie:
        Pie(dc, r.left, r.top, r.right, r.bottom, sx, sy, ex, ey);
        break;
    }
    RestoreDC(dc, saved);
  });
  if (p) DeleteObject(p);
  if (b) DeleteObject(b);
}

namespace {

// GDI lays a run out along the characters' own turn only: on a line of its own each
// character goes out alone, level, at its place on the line, hung from the reference point
// by the ascent or descent times the square of the line's cosine against the characters.
void TextOnLine(HDC dc, const TextRun& run, const std::wstring& text, std::vector<INT> advances) {
  if (advances.size() != text.size()) {
    advances.clear();
    for (const wchar_t c : text) {
      SIZE size{};
      GetTextExtentPoint32W(dc, &c, 1, &size);
      advances.push_back(size.cx);
    }
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  constexpr double kPi = 3.14159265358979323846;
  const double turn = run.angle * kPi / 180, line = *run.baseline * kPi / 180;
  const double lift = std::cos(line - turn) * std::cos(line - turn);
  double v = 0;
  if (run.vAlign == TextVAlign::Top) v = std::round(metrics.tmAscent * lift);
  if (run.vAlign == TextVAlign::Bottom) v = -std::round(metrics.tmDescent * lift);
  double width = 0;
  for (const INT a : advances) width += a;
  double u = 0;
  if (run.hAlign == TextHAlign::Center) u = -std::round(width / 2);
  if (run.hAlign == TextHAlign::Right) u = -std::round(width);
  const double ox = std::round(run.origin.x), oy = std::round(run.origin.y);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const double x = ox + u * std::cos(line) + v * std::sin(turn);
    const double y = oy - u * std::sin(line) + v * std::cos(turn);
    ExtTextOutW(dc, Round(x), Round(y), 0, nullptr, &text[i], 1, nullptr);
    u += advances[i];
  }
}

}  // namespace

void GdiPaintDevice::Text(const TextRun& run) {
  if (run.text.empty()) return;
  // GDI turns text counter-clockwise in tenths of a degree, as the run's angle reads. Grey
  // edges where the font's own table of sizes asks for them, whatever the system's setting
  // (ClearType's coloured ones would read as transparency over the two layers), unless the
  // font asks for none.
  const int escapement = Round(run.angle * 10);
  // GDI realises a mapped height at the whole pixels below it (18.9 draws as 18); one within
  // rounding error of a whole pixel is that pixel.
  const int height =
      std::max(1, static_cast<int>(std::floor(std::clamp(run.font.pixelSize, 0.0, 1e8) + 1e-6)));
  const HFONT font = CreateFontW(
      run.font.cellHeight ? height : -height, Round(run.font.width), escapement, escapement,
      std::clamp(run.font.weight, 100, 900), run.font.italic, run.font.underline,
      run.font.strikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
      run.font.greyEdges ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY,
      DEFAULT_PITCH | FF_DONTCARE, platform::Widen(run.font.family).c_str());
  if (!font) return;
  const std::wstring text(run.text.begin(), run.text.end());
  std::vector<INT> advances;
  if (run.advances.size() == run.text.size()) advances = IntegerAdvances(run.advances);
  UINT align = TA_NOUPDATECP;
  align |= run.hAlign == TextHAlign::Center  ? TA_CENTER
           : run.hAlign == TextHAlign::Right ? TA_RIGHT
                                             : TA_LEFT;
  align |= run.vAlign == TextVAlign::Baseline ? TA_BASELINE
           : run.vAlign == TextVAlign::Bottom ? TA_BOTTOM
                                              : TA_TOP;
  const bool ownLine = run.baseline && *run.baseline != run.angle;
  ForEachLayer([&](HDC dc, bool) {
    const HGDIOBJ old = SelectObject(dc, font);
    SetTextAlign(dc, ownLine ? TA_NOUPDATECP | TA_LEFT | TA_BASELINE : align);
    SetTextColor(dc, ColorOf(run.color));
    SetBkMode(dc, run.background ? OPAQUE : TRANSPARENT);
    if (run.background) SetBkColor(dc, ColorOf(*run.background));
    if (ownLine)
      TextOnLine(dc, run, text, advances);
    else
      ExtTextOutW(dc, Round(run.origin.x), Round(run.origin.y), 0, nullptr, text.c_str(),
                  static_cast<UINT>(text.size()), advances.empty() ? nullptr : advances.data());
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, old);
  });
  DeleteObject(font);
}

void GdiPaintDevice::Image(const Surface& image, const meta::Affine& t, BlitOp op,
                           int constantAlpha) {
  if (image.Empty()) return;
  const XFORM xform{static_cast<FLOAT>(t.m11), static_cast<FLOAT>(t.m12), static_cast<FLOAT>(t.m21),
                    static_cast<FLOAT>(t.m22), static_cast<FLOAT>(t.dx),  static_cast<FLOAT>(t.dy)};
  if (op.blend)
    Blend(image, xform, constantAlpha);
  else
    Blit(image, xform, op);
}

// GDI stretches an image into a scratch bitmap the size of its destination before it clips:
// drawn a band of rows at a time, that scratch stays a band's size.
template <typename Draw>
void GdiPaintDevice::InBands(HDC dc, const XFORM& xform, int w, int h, Draw&& draw) const {
  const int band = std::max(1, kStretchBandPixels / std::max(1, width_));
  double first = height_, last = 0;  // the rows the image lands on
  for (const auto& [x, y] :
       {std::pair{0.0, 0.0}, {double(w), 0.0}, {0.0, double(h)}, {double(w), double(h)}}) {
    const double row = double{xform.eM12} * x + double{xform.eM22} * y + double{xform.eDy};
    first = std::min(first, row);
    last = std::max(last, row);
  }
  const int from = static_cast<int>(std::clamp(std::floor(first) - 1, 0.0, double(height_)));
  const int to = static_cast<int>(std::clamp(std::ceil(last) + 1, 0.0, double(height_)));
  for (int top = from; top < to; top += band) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, top, width_, std::min(to, top + band));
    SetWorldTransform(dc, &xform);
    draw();
    RestoreDC(dc, saved);
  }
}

void GdiPaintDevice::Blend(const Surface& image, const XFORM& xform, int constantAlpha) {
  const int w = image.Width(), h = image.Height();
  Pixel* bits = nullptr;
  const HBITMAP source = CreateDib(w, h, &bits);
  if (!source) return;
  std::transform(image.Data().begin(), image.Data().end(), bits, meta::Premultiply);
  const HDC sourceDc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(sourceDc, source);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(constantAlpha, 0, 255)),
                            AC_SRC_ALPHA};
  ForEachLayer([&](HDC dc, bool) {
    InBands(dc, xform, w, h, [&] { GdiAlphaBlend(dc, 0, 0, w, h, sourceDc, 0, 0, w, h, blend); });
  });
  SelectObject(sourceDc, old);
  DeleteDC(sourceDc);
  DeleteObject(source);
}

void GdiPaintDevice::Blit(const Surface& image, const XFORM& xform, const BlitOp& op) {
  const int w = image.Width(), h = image.Height();
  const BITMAPINFO info = TopDownDib32(w, h);
  // GDI reads a raster operation's index byte only.
  const DWORD rop = DWORD{op.rop} << 16;
  const bool readsPattern = meta::Rop3ReadsPattern(op.rop);
  const HBRUSH brush = readsPattern ? CreateBrush(op.brush) : nullptr;
  auto draw = [&](const Layer& layer, const Pixel* bits) {
    if (!layer.dc) return;
    HGDIOBJ old = nullptr;
    if (brush) {
      old = SelectObject(layer.dc, brush);
      SetBrushOrgEx(layer.dc, op.brush.originX, op.brush.originY, nullptr);
      // A hatch's gaps take the background colour in opaque mode, else keep what is there.
      if (op.brush.background) {
        SetBkMode(layer.dc, OPAQUE);
        SetBkColor(layer.dc, ColorOf(*op.brush.background));
      }
    }
    InBands(layer.dc, xform, w, h, [&] {
      StretchDIBits(layer.dc, 0, 0, w, h, 0, 0, w, h, bits, &info, DIB_RGB_COLORS, rop);
    });
    if (brush) SelectObject(layer.dc, old);
    SetBkMode(layer.dc, TRANSPARENT);
  };
  // The layers read colour only. Raster operations take the source as opaque, and so does
  // a copy of an opaque picture: then both layers draw the picture's own pixels, uncopied.
  const auto& pixels = image.Data();
  if (op.rop != 0xCC ||
      std::all_of(pixels.begin(), pixels.end(), [](Pixel p) { return PixelA(p) == 255; })) {
    draw(black_, pixels.data());
    draw(white_, pixels.data());
  } else {
    // A copy with transparency puts it into both layers, from one buffer turned over.
    std::vector<Pixel> over(pixels.size());
    std::transform(pixels.begin(), pixels.end(), over.begin(), meta::Premultiply);
    draw(black_, over.data());
    std::transform(over.begin(), over.end(), over.begin(), meta::OverWhite);
    draw(white_, over.data());
  }
  if (brush) DeleteObject(brush);
}

Surface GdiPaintDevice::TakeResult() {
  if (!black_.bits || !white_.bits) return Surface(width_, height_);
  GdiFlush();
  // Composed into the black layer in place, and the white one let go before the result is
  // allocated: never three pictures' worth of memory at once.
  const std::size_t n = static_cast<std::size_t>(width_) * height_;
  meta::ComposeLayers(black_.bits, white_.bits, n);
  Release(white_);
  Surface out(width_, height_, Surface::Uninitialized{});
  std::copy_n(black_.bits, n, out.Data().data());
  Release(black_);
  return out;
}

std::unique_ptr<meta::RasterDevice> MakeGdiPaintDevice(int width, int height) {
  return std::make_unique<GdiPaintDevice>(width, height);
}

void GdiPaintDevice::FloodFill(int x, int y, Pixel color, bool surface, const DevBrush& brush) {
  if (brush.style == BrushStyle::Null) return;
  const HBRUSH b = CreateBrush(brush);
  // Each layer floods by its own pixels, under the clip already selected into it.
  ForEachLayer([&](HDC dc, bool) {
    SetROP2(dc, static_cast<int>(brush.mix));
    const bool opaqueGaps = brush.style == BrushStyle::Hatched && brush.background;
    SetBkMode(dc, opaqueGaps ? OPAQUE : TRANSPARENT);
    if (opaqueGaps) SetBkColor(dc, ColorOf(*brush.background));
    const HGDIOBJ old = SelectObject(dc, b);
    ExtFloodFill(dc, x, y, ColorOf(color), surface ? FLOODFILLSURFACE : FLOODFILLBORDER);
    SelectObject(dc, old);
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_COPYPEN);
  });
  DeleteObject(b);
}

}  // namespace vcl::win32
