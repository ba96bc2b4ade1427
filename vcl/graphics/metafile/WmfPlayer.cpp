#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// WMF records: 16-bit coordinates, most of them stored last-first (y before x, bottom
// before top), objects placed in the lowest free slot of the table.
namespace vcl::meta {

namespace {

RectF ReversedRect(const Bytes& r, std::size_t at) {
  return {static_cast<double>(r.S16(at + 6)), static_cast<double>(r.S16(at + 4)),
          static_cast<double>(r.S16(at + 2)), static_cast<double>(r.S16(at))};
}

PointF ReversedPoint(const Bytes& r, std::size_t at) {
  return {static_cast<double>(r.S16(at + 2)), static_cast<double>(r.S16(at))};
}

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

// The colours a 4-bit device bitmap's values stand for: the system's first sixteen.
constexpr std::uint32_t kVgaColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The 16-bit device bitmap at at (type, width, height, bytes per row, planes, bits per pixel)
// with its rows, top first, at rows, as a packed top-down DIB; a monochrome one takes fore
// (its 0 bits) and back (its 1 bits), as GDI draws it on a colour surface. Nothing for what
// it cannot be.
std::optional<std::vector<std::uint8_t>> DibFromBitmap16(const Bytes& r, std::size_t at,
                                                         std::size_t rows, Pixel fore, Pixel back) {
  const int width = r.S16(at + 2), height = r.S16(at + 4);
  const std::size_t stride = r.U16(at + 6);
  const unsigned planes = r.U8(at + 8), bits = r.U8(at + 9);
  if (width <= 0 || height <= 0 || planes != 1 ||
      !(bits == 1 || bits == 4 || bits == 16 || bits == 24 || bits == 32) ||
      stride < (static_cast<std::size_t>(width) * bits + 7) / 8 ||
      !r.HasArray(rows, static_cast<std::uint64_t>(height), stride))
    return std::nullopt;
  std::vector<std::uint8_t> dib;
  const std::size_t dibStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t colours = bits == 1 ? 2 : bits == 4 ? 16 : 0;
  dib.reserve(40 + colours * 4 + dibStride * static_cast<std::size_t>(height));
  PutU32(dib, 40);
  PutU32(dib, static_cast<std::uint32_t>(width));
  PutU32(dib, static_cast<std::uint32_t>(-height));  // rows top first, as the device's
  PutU32(dib, 1 | (bits << 16));
  for (int i = 0; i < 6; ++i) PutU32(dib, 0);
  if (bits == 1) {
    PutU32(dib, fore & 0xFFFFFFu);
    PutU32(dib, back & 0xFFFFFFu);
  }
  if (bits == 4)
    for (std::uint32_t c : kVgaColours) PutU32(dib, c);  // 0xRRGGBB: an entry's B, G, R, 0
  for (int y = 0; y < height; ++y) {
    const auto row = r.Sub(rows + static_cast<std::size_t>(y) * stride, stride);
    const std::size_t used = std::min(stride, dibStride);
    dib.insert(dib.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(used));
    dib.resize(dib.size() + (dibStride - used), 0);
  }
  return dib;
}

}  // namespace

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
      brush.style = hatch >= 0 && hatch <= 5 ? BrushStyle::Hatched : BrushStyle::Solid;
      break;
    default:
      brush.style = BrushStyle::Solid;
      break;
  }
  return brush;
}

void Player::WmfCreateObject(Bytes r, std::uint32_t function) {
  switch (function) {
    case wmf::kCreatePenIndirect:
      return AddObject(MakeLogPen(r.U16(kWmfParams), r.S16(kWmfParams + 2),
                                  ColorRef(r.U32(kWmfParams + 6)), true));
    case wmf::kCreateBrushIndirect:
      return AddObject(
          MakeLogBrush(r.U16(kWmfParams), ColorRef(r.U32(kWmfParams + 2)), r.U16(kWmfParams + 6)));
    case wmf::kCreateFontIndirect:
      return AddObject(fields::ReadLogFont(r, kWmfParams, false));
    case wmf::kCreateRegion:
      if (auto region = WmfReadRegion(r)) return AddObject(std::move(*region));
      return AddObject(std::monostate{});
    case wmf::kDibCreatePatternBrush:
    case wmf::kCreatePatternBrush: {
      // A DIB after two words; or a 16-bit device bitmap: its header, a pointer field and
      // 18 reserved bytes, then its rows. A monochrome one takes the text and background
      // colours as they are now (GDI takes them at each fill: the same unless they change
      // in between).
      std::optional<std::vector<std::uint8_t>> bitmap;
      std::span<const std::uint8_t> dib;
      if (function == wmf::kCreatePatternBrush) {
        bitmap =
            DibFromBitmap16(r, kWmfParams, kWmfParams + 32, state_.textColor, state_.backColor);
        if (bitmap) dib = *bitmap;
      } else {
        dib = r.Sub(kWmfParams + 4, r.Size() - std::min(r.Size(), kWmfParams + 4));
      }
      LogBrush brush;
      brush.style = BrushStyle::Pattern;
      brush.color = clBlack;
      if (auto image = dib.empty() ? std::nullopt : DecodeBudgeted(dib))
        brush.pattern = std::make_shared<const Surface>(std::move(image->image.pixels));
      else
        brush.style = BrushStyle::Solid;
      return AddObject(brush);
    }
    default:  // palettes: they still take a slot
      return AddObject(std::monostate{});
  }
}

void Player::WmfText(Bytes r, std::uint32_t function) {
  const int charset = state_.font.charset;
  if (function == wmf::kTextOut) {  // count, string (padded to a word), y, x
    const std::size_t count = r.U16(kWmfParams);
    const std::size_t padded = (count + 1) & ~std::size_t{1};
    if (!r.Has(kWmfParams + 2, padded + 4) || !ChargeGlyphs(count)) return;
    const PointF at = ReversedPoint(r, kWmfParams + 2 + padded);
    std::vector<double> none;
    return Text(at, DecodeText(r.Sub(kWmfParams + 2, count), charset, none), {}, 0, std::nullopt);
  }
  // EXTTEXTOUT: y, x, count, options, [rectangle], string, [advances]
  const PointF at = ReversedPoint(r, kWmfParams);
  const std::size_t count = r.U16(kWmfParams + 4);
  const unsigned options = r.U16(kWmfParams + 6);
  std::size_t pos = kWmfParams + 8;
  std::optional<RectF> rect;
  if (options & 6) {
    rect = RectF{static_cast<double>(r.S16(pos)), static_cast<double>(r.S16(pos + 2)),
                 static_cast<double>(r.S16(pos + 4)), static_cast<double>(r.S16(pos + 6))};
    pos += 8;
  }
  if (!r.Has(pos, count) || !ChargeGlyphs(count)) return;
  std::vector<double> advances;
  const std::size_t dxAt = pos + ((count + 1) & ~std::size_t{1});
  if (r.HasArray(dxAt, count, 2)) {
    for (std::size_t i = 0; i < count; ++i) advances.push_back(r.S16(dxAt + i * 2));
  }
  std::u16string text = DecodeText(r.Sub(pos, count), charset, advances);
  Text(at, std::move(text), std::move(advances), options, rect);
}

void Player::WmfBitmap(Bytes r, std::uint32_t function) {
  const std::size_t words = r.Size() / 2;
  auto rest = [&](std::size_t at) { return r.Sub(at, r.Size() - std::min(r.Size(), at)); };
  auto rect = [](double x, double y, double w, double h) { return RectF{x, y, x + w, y + h}; };
  const std::uint32_t rop = r.U32(kWmfParams);
  switch (function) {
    case wmf::kPatBlt:  // rop, h, w, y, x
      return PatternBlit(rect(r.S16(kWmfParams + 10), r.S16(kWmfParams + 8), r.S16(kWmfParams + 6),
                              r.S16(kWmfParams + 4)),
                         rop);
    case wmf::kBitBlt:
    case wmf::kStretchBlt:
      return WmfDeviceBitmap(r, function);
    case wmf::kDibBitBlt: {  // rop, ySrc, xSrc, [reserved], h, w, yDst, xDst, [DIB]
      const bool noBitmap = words == (function >> 8) + 3;
      const std::size_t at = kWmfParams + 8 + (noBitmap ? 2 : 0);
      const double h = r.S16(at), w = r.S16(at + 2);
      const RectF dst = rect(r.S16(at + 6), r.S16(at + 4), w, h);
      if (noBitmap) return PatternBlit(dst, rop);
      return Blit({rest(at + 8), {}}, rect(r.S16(kWmfParams + 6), r.S16(kWmfParams + 4), w, h),
                  false, dst, rop);
    }
    case wmf::kDibStretchBlt: {  // rop, hSrc, wSrc, ySrc, xSrc, [reserved], hDst, wDst, y, x
      const bool noBitmap = words == (function >> 8) + 3;
      const std::size_t at = kWmfParams + 12 + (noBitmap ? 2 : 0);
      const RectF dst = rect(r.S16(at + 6), r.S16(at + 4), r.S16(at + 2), r.S16(at));
      if (noBitmap) return PatternBlit(dst, rop);
      const RectF src = rect(r.S16(kWmfParams + 10), r.S16(kWmfParams + 8), r.S16(kWmfParams + 6),
                             r.S16(kWmfParams + 4));
      return Blit({rest(at + 8), {}}, src, false, dst, rop);
    }
    case wmf::kStretchDib: {  // rop, usage, hSrc, wSrc, ySrc, xSrc, hDst, wDst, y, x, DIB
      const RectF src = rect(r.S16(kWmfParams + 12), r.S16(kWmfParams + 10), r.S16(kWmfParams + 8),
                             r.S16(kWmfParams + 6));
      const RectF dst = rect(r.S16(kWmfParams + 20), r.S16(kWmfParams + 18), r.S16(kWmfParams + 16),
                             r.S16(kWmfParams + 14));
      return Blit({rest(kWmfParams + 22), {}}, src, true, dst, rop);
    }
    case wmf::kSetDibToDev: {  // usage, scans, start, ySrc, xSrc, h, w, y, x, DIB
      const double w = r.S16(kWmfParams + 12), h = r.S16(kWmfParams + 10);
      const RectF src = rect(r.S16(kWmfParams + 8), r.S16(kWmfParams + 6), w, h);
      const RectF dst = rect(r.S16(kWmfParams + 16), r.S16(kWmfParams + 14), w, h);
      return Blit({rest(kWmfParams + 18), {}}, src, true, dst, rop::kSrcCopy);
    }
    default:
      return;
  }
}

void Player::WmfDeviceBitmap(Bytes r, std::uint32_t function) {
  // The old blits: as their DIB forms, with a device bitmap in place of the DIB.
  const bool stretch = function == wmf::kStretchBlt;
  const bool noBitmap = r.Size() / 2 == (function >> 8) + 3;
  auto rect = [](double x, double y, double w, double h) { return RectF{x, y, x + w, y + h}; };
  const std::uint32_t rop = r.U32(kWmfParams);
  // rop, [hSrc, wSrc,] ySrc, xSrc, [reserved], [hDst, wDst,] h, w, yDst, xDst, [bitmap]
  const std::size_t source = kWmfParams + 4 + (stretch ? 4 : 0);
  const std::size_t at = source + 4 + (noBitmap ? 2 : 0);
  const double h = r.S16(at), w = r.S16(at + 2);
  const RectF dst = rect(r.S16(at + 6), r.S16(at + 4), w, h);
  if (noBitmap) return PatternBlit(dst, rop);
  const RectF src = rect(r.S16(source + 2), r.S16(source), stretch ? r.S16(kWmfParams + 6) : w,
                         stretch ? r.S16(kWmfParams + 4) : h);
  const auto dib = DibFromBitmap16(r, at + 8, at + 18, state_.textColor, state_.backColor);
  if (!dib) return;
  Blit({*dib, {}}, src, false, dst, rop);
}

void Player::PlayWmf(Bytes r, std::uint32_t function) {
  // State and object records first; whatever else there is goes on to the drawing records.
  WmfState(r, function);
}

void Player::WmfState(Bytes r, std::uint32_t function) {
  DcState& s = state_;
  switch (function) {
    case wmf::kSetMapMode:  // the destination stays the viewport whatever the mode
      return;
    case wmf::kSetWindowOrg:
      s.windowOrg = ReversedPoint(r, kWmfParams);
      return;
    case wmf::kSetWindowExt:
      s.windowExt = ReversedPoint(r, kWmfParams);
      return;
    case wmf::kOffsetWindowOrg: {
      const PointF d = ReversedPoint(r, kWmfParams);
      s.windowOrg = {s.windowOrg.x + d.x, s.windowOrg.y + d.y};
      return;
    }
    case wmf::kScaleWindowExt: {  // yDenom, yNum, xDenom, xNum
      const double yd = r.S16(kWmfParams), yn = r.S16(kWmfParams + 2), xd = r.S16(kWmfParams + 4),
                   xn = r.S16(kWmfParams + 6);
      if (xd != 0 && yd != 0) s.windowExt = {s.windowExt.x * xn / xd, s.windowExt.y * yn / yd};
      return;
    }
    case wmf::kSaveDc:
      return Save();
    case wmf::kRestoreDc:
      return Restore(r.S16(kWmfParams));
    case wmf::kSetBkColor:
      s.backColor = ColorRef(r.U32(kWmfParams));
      return;
    case wmf::kSetBkMode:
      s.backOpaque = r.U16(kWmfParams) == kOpaqueBackground;
      return;
    case wmf::kSetPolyFillMode:
      s.winding = r.U16(kWmfParams) == kWindingFill;
      return;
    case wmf::kSetTextColor:
      s.textColor = ColorRef(r.U32(kWmfParams));
      return;
    case wmf::kSetRop2:
      if (const unsigned mix = r.U16(kWmfParams); mix >= 1 && mix <= 16)
        s.mix = static_cast<Mix>(mix);
      return;
    case wmf::kSetStretchBltMode:
      return SetStretchMode(r.U16(kWmfParams));
    case wmf::kSetTextAlign:
      s.textAlign = r.U16(kWmfParams);
      return;
    case wmf::kSelectObject:
      if (const GdiObject* object = FindObject(r.U16(kWmfParams))) {
        // Selecting a region makes it the clip, as SelectClipRgn does.
        if (std::holds_alternative<LogRegion>(*object)) return WmfRegion(r, wmf::kSelectClipRegion);
        Select(*object);
      }
      return;
    case wmf::kDeleteObject:
      return DeleteObject(r.U16(kWmfParams));
    case wmf::kCreatePenIndirect:
    case wmf::kCreateFontIndirect:
    case wmf::kCreateBrushIndirect:
    case wmf::kDibCreatePatternBrush:
    case wmf::kCreatePalette:
    case wmf::kCreatePatternBrush:
    case wmf::kCreateRegion:
      return WmfCreateObject(r, function);
    default:
      return WmfDrawing(r, function);
  }
}

void Player::WmfDrawing(Bytes r, std::uint32_t function) {
  switch (function) {
    case wmf::kMoveTo:
    case wmf::kLineTo:
    case wmf::kPolyline:
    case wmf::kPolygon:
    case wmf::kPolyPolygon:
      return WmfLines(r, function);
    case wmf::kRectangle:
    case wmf::kRoundRect:
    case wmf::kEllipse:
    case wmf::kArc:
    case wmf::kChord:
    case wmf::kPie:
    case wmf::kSetPixel:
      return WmfShape(r, function);
    case wmf::kTextOut:
    case wmf::kExtTextOut:
      return WmfText(r, function);
    case wmf::kPatBlt:
    case wmf::kBitBlt:
    case wmf::kStretchBlt:
    case wmf::kDibBitBlt:
    case wmf::kDibStretchBlt:
    case wmf::kStretchDib:
    case wmf::kSetDibToDev:
      return WmfBitmap(r, function);
    case wmf::kFillRegion:
    case wmf::kPaintRegion:
    case wmf::kFrameRegion:
    case wmf::kInvertRegion:
    case wmf::kSelectClipRegion:
      return WmfRegion(r, function);
    case wmf::kFloodFill:  // colour, y, x
      return FloodFill(ReversedPoint(r, kWmfParams + 4), ColorRef(r.U32(kWmfParams)), false);
    case wmf::kExtFloodFill:  // mode, colour, y, x
      return FloodFill(ReversedPoint(r, kWmfParams + 6), ColorRef(r.U32(kWmfParams + 2)),
                       r.U16(kWmfParams) == kFloodFillSurface);
    case wmf::kIntersectClipRect:
    case wmf::kExcludeClipRect: {
      const auto kind =
          function == wmf::kIntersectClipRect ? ClipStep::Kind::Intersect : ClipStep::Kind::Exclude;
      return AddClip({kind, RectPath(ReversedRect(r, kWmfParams)).Mapped(ToDevice())});
    }
    default:  // escapes, palettes and anything else draw nothing
      return;
  }
}

std::optional<LogRegion> Player::WmfReadRegion(Bytes r) {
  // Chain link, object type, object count, size, band count, widest band, bounds; then the
  // bands: a count of x values, top, bottom, the x values (left, right pairs), the count again.
  constexpr std::size_t kBands = kWmfParams + 22;
  const std::size_t bands = r.U16(kWmfParams + 10);
  if (!r.Has(kBands, 0) || !ChargePoints(bands)) return std::nullopt;
  LogRegion region;
  std::size_t at = kBands;
  for (std::size_t band = 0; band < bands; ++band) {
    const std::size_t xs = r.U16(at);
    // Pairs only, each band closed by its count: anything else is no region.
    if (xs % 2 != 0 || !r.HasArray(at, xs + 4, 2) || r.U16(at + 6 + xs * 2) != xs ||
        !ChargePoints(xs / 2))
      return std::nullopt;
    // Each rectangle is made upright, as a rectangle region is.
    const double y0 = r.S16(at + 2), y1 = r.S16(at + 4);
    for (std::size_t k = 0; k < xs; k += 2) {
      const double x0 = r.S16(at + 6 + k * 2), x1 = r.S16(at + 8 + k * 2);
      region.rects.push_back(
          {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    }
    at += 8 + xs * 2;
  }
  return region;
}

void Player::WmfRegion(Bytes r, std::uint32_t function) {
  // The handles stand last-first, as the call's arguments: FillRgn(region, brush) is stored
  // brush, region; FrameRgn(region, brush, width, height) as height, width, brush, region.
  const std::size_t handles = function == wmf::kFillRegion    ? 2
                              : function == wmf::kFrameRegion ? 4
                                                              : 1;
  if (!r.Has(kWmfParams, handles * 2)) return;
  const GdiObject* object = FindObject(r.U16(kWmfParams + (handles - 1) * 2));
  const auto* region = object ? std::get_if<LogRegion>(object) : nullptr;
  if (!region) return;
  auto brushAt = [&](std::size_t at) -> const LogBrush* {
    const GdiObject* brush = FindObject(r.U16(at));
    return brush ? std::get_if<LogBrush>(brush) : nullptr;
  };
  switch (function) {
    case wmf::kFillRegion:
      if (const LogBrush* brush = brushAt(kWmfParams)) FillRects(region->rects, *brush, {});
      return;
    case wmf::kPaintRegion:
      return FillRects(region->rects, state_.brush, {});
    case wmf::kFrameRegion:
      if (const LogBrush* brush = brushAt(kWmfParams + 4))
        FillRects(region->rects, *brush,
                  PointF{static_cast<double>(r.S16(kWmfParams + 2)),
                         static_cast<double>(r.S16(kWmfParams))});
      return;
    case wmf::kInvertRegion:
      return InvertRects(region->rects);
    default: {
      // A clip region is in device units: only the output's own scaling applies.
      std::vector<RectF> device;
      device.reserve(region->rects.size());
      const Affine t = ReferenceToDevice();
      for (const RectF& rect : region->rects) {
        const PointF a = t.Map({rect.left, rect.top}), b = t.Map({rect.right, rect.bottom});
        device.push_back(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
      }
      return SelectClipRects(&device);
    }
  }
}

void Player::WmfLines(Bytes r, std::uint32_t function) {
  switch (function) {
    case wmf::kMoveTo:
      return MoveTo(ReversedPoint(r, kWmfParams));
    case wmf::kLineTo:
      return LineTo(ReversedPoint(r, kWmfParams));
    case wmf::kPolyline:
    case wmf::kPolygon: {
      const auto points = fields::Points16(r, kWmfParams + 2, r.U16(kWmfParams));
      if (points && ChargePoints(points->size())) Poly(*points, function == wmf::kPolygon, false);
      return;
    }
    case wmf::kPolyPolygon: {  // polygon count, point counts, points
      const std::size_t n = r.U16(kWmfParams);
      const auto counts = fields::Counts16(r, kWmfParams + 2, n);
      if (!counts) return;
      std::size_t total = 0;
      for (std::size_t i = 0; i < n; ++i) total += (*counts)[i];
      const auto points = fields::Points16(r, kWmfParams + 2 + n * 2, total);
      if (!points || !ChargePoints(n + total)) return;
      return PolyPoly(*counts, *points, true);
    }
    default:
      return;
  }
}

void Player::WmfShape(Bytes r, std::uint32_t function) {
  switch (function) {
    case wmf::kRectangle:
      return Shape(RectPath(ReversedRect(r, kWmfParams)), true, true);
    case wmf::kRoundRect:
      return Shape(
          RoundRectPath(ReversedRect(r, kWmfParams + 4), r.S16(kWmfParams + 2), r.S16(kWmfParams)),
          true, true);
    case wmf::kEllipse:
      return Shape(EllipsePath(ReversedRect(r, kWmfParams)), true, true);
    case wmf::kArc:
    case wmf::kChord:
    case wmf::kPie: {
      Path path;
      const ArcKind kind = function == wmf::kArc     ? ArcKind::Open
                           : function == wmf::kChord ? ArcKind::Chord
                                                     : ArcKind::Pie;
      AddArc(path, ReversedRect(r, kWmfParams + 8), ReversedPoint(r, kWmfParams + 4),
             ReversedPoint(r, kWmfParams), state_.clockwise, kind);
      return Shape(path, kind != ArcKind::Open, true);
    }
    case wmf::kSetPixel: {  // colour, y, x
      const PointF p = ReversedPoint(r, kWmfParams + 4);
      const Affine t = ToDevice();
      const PointF d = t.Map(p);
      Path px =
          RectPath({std::floor(d.x), std::floor(d.y), std::floor(d.x) + 1, std::floor(d.y) + 1});
      return DeviceFill(px, SolidBrush(ColorRef(r.U32(kWmfParams))), false);
    }
    default:
      return;
  }
}

}  // namespace vcl::meta
