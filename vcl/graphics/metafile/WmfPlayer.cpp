#include <algorithm>
#include <optional>
#include <vector>

#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/format/WmfRecords.h"

// WMF records: 16-bit coordinates, objects placed in the lowest free slot of the table. One
// case per record kind: its typed record read, then the drawing core called.
namespace vcl::meta {

using namespace wmf;

void Player::PlayWmf(Bytes r, std::uint32_t function) {
  DcState& s = state_;
  switch (function) {
    // The device context's state.
    case wmf::kSetMapMode:  // the destination stays the viewport whatever the mode
      return;
    case wmf::kSetWindowOrg:
      if (const auto e = WmfPoint::Read(r)) s.windowOrg = e->point;
      return;
    case wmf::kSetWindowExt:
      if (const auto e = WmfPoint::Read(r)) s.windowExt = e->point;
      return;
    case wmf::kOffsetWindowOrg:
      if (const auto e = WmfPoint::Read(r))
        s.windowOrg = {s.windowOrg.x + e->point.x, s.windowOrg.y + e->point.y};
      return;
    case wmf::kScaleWindowExt:
      if (const auto e = WmfScaleWindowExt::Read(r))
        ScaleExtent(s.windowExt, e->xNum, e->xDenom, e->yNum, e->yDenom);
      return;
    case wmf::kSaveDc:
      return Save();
    case wmf::kRestoreDc:
      if (const auto e = WmfValue::Read(r)) Restore(e->Signed());
      return;
    case wmf::kSetBkColor:
      if (const auto e = WmfColor::Read(r)) s.backColor = ColorRef(e->color);
      return;
    case wmf::kSetTextColor:
      if (const auto e = WmfColor::Read(r)) s.textColor = ColorRef(e->color);
      return;
    case wmf::kSetBkMode:
      if (const auto e = WmfValue::Read(r)) s.backOpaque = e->value == kOpaqueBackground;
      return;
    case wmf::kSetPolyFillMode:
      if (const auto e = WmfValue::Read(r)) s.winding = e->value == kWindingFill;
      return;
    case wmf::kSetRop2:
      if (const auto e = WmfValue::Read(r)) SetMix(e->value);
      return;
    case wmf::kSetStretchBltMode:
      if (const auto e = WmfValue::Read(r)) SetStretchMode(e->value);
      return;
    case wmf::kSetTextAlign:
      if (const auto e = WmfValue::Read(r)) s.textAlign = e->value;
      return;

    // Objects.
    case wmf::kSelectObject:
      if (const auto e = WmfValue::Read(r)) {
        const GdiObject* object = FindObject(e->value);
        if (!object) return;
        // Selecting a region makes it the clip, as SelectClipRgn does.
        if (!std::holds_alternative<LogRegion>(*object)) return Select(*object);
        if (const auto c = WmfRegionCall::Read(r, wmf::kSelectClipRegion))
          WmfRegion(*c, wmf::kSelectClipRegion);
      }
      return;
    case wmf::kDeleteObject:
      if (const auto e = WmfValue::Read(r)) DeleteObject(e->value);
      return;
    case wmf::kCreatePenIndirect:
      if (const auto e = WmfCreatePenIndirect::Read(r))
        AddObject(MakeLogPen(e->style, e->width, ColorRef(e->color), true));
      return;
    case wmf::kCreateBrushIndirect:
      if (const auto e = WmfCreateBrushIndirect::Read(r))
        AddObject(MakeLogBrush(e->style, ColorRef(e->color), e->hatch));
      return;
    case wmf::kCreateFontIndirect:
      if (auto e = WmfCreateFontIndirect::Read(r)) AddObject(std::move(e->font));
      return;
    case wmf::kCreateRegion:
      return AddObject(WmfRegionObject(WmfCreateRegion::Read(r)));
    case wmf::kDibCreatePatternBrush:
      if (const auto e = WmfDibCreatePatternBrush::Read(r)) WmfPatternBrush(e->dib);
      return;
    case wmf::kCreatePatternBrush:
      // A monochrome bitmap takes the text and background colours as they are now (GDI
      // takes them at each fill: the same unless they change in between).
      if (const auto e = WmfCreatePatternBrush::Read(r)) {
        const auto dib = e->bitmap.ToDib(s.textColor, s.backColor);
        WmfPatternBrush(dib ? std::span<const std::uint8_t>(*dib)
                            : std::span<const std::uint8_t>());
      }
      return;
    case wmf::kCreatePalette:  // palettes still take a slot
      return AddObject(std::monostate{});

    // Lines and shapes.
    case wmf::kMoveTo:
      if (const auto e = WmfPoint::Read(r)) MoveTo(e->point);
      return;
    case wmf::kLineTo:
      if (const auto e = WmfPoint::Read(r)) LineTo(e->point);
      return;
    case wmf::kPolyline:
    case wmf::kPolygon:
      if (const auto e = WmfPoly::Read(r); e && ChargePoints(e->points.size()))
        Poly(e->points, function == wmf::kPolygon, false);
      return;
    case wmf::kPolyPolygon:
      if (const auto e = WmfPolyPolygon::Read(r);
          e && ChargePoints(std::uint64_t{e->counts.size()} + e->points.size()))
        PolyPoly(e->counts, e->points, true);
      return;
    case wmf::kRectangle:
      if (const auto e = WmfRect::Read(r)) Shape(RectPath(e->box), true, true);
      return;
    case wmf::kRoundRect:
      if (const auto e = WmfRoundRect::Read(r))
        Shape(RoundRectPath(e->box, e->cornerWidth, e->cornerHeight), true, true);
      return;
    case wmf::kEllipse:
      if (const auto e = WmfRect::Read(r)) Shape(EllipsePath(e->box), true, true);
      return;
    case wmf::kArc:
    case wmf::kChord:
    case wmf::kPie:
      if (const auto e = WmfArc::Read(r)) {
        const ArcKind kind = function == wmf::kArc     ? ArcKind::Open
                             : function == wmf::kChord ? ArcKind::Chord
                                                       : ArcKind::Pie;
        Arc(e->box, e->start, e->end, kind, false);
      }
      return;
    case wmf::kSetPixel:
      if (const auto e = WmfSetPixel::Read(r)) SetPixel(e->point, ColorRef(e->color));
      return;
    case wmf::kTextOut:
      if (const auto e = WmfTextOut::Read(r); e && ChargeGlyphs(e->string.size())) {
        std::vector<double> none;
        Text(e->reference, DecodeText(e->string, s.font.charset, none), {}, 0, std::nullopt);
      }
      return;
    case wmf::kExtTextOut:
      if (const auto e = WmfExtTextOut::Read(r); e && ChargeGlyphs(e->string.size())) {
        std::vector<double> advances;
        const ByteReader dx(e->dx);
        for (std::size_t i = 0; i < dx.Size() / 2; ++i) advances.push_back(dx.S16(i * 2));
        std::u16string text = DecodeText(e->string, s.font.charset, advances);
        Text(e->reference, std::move(text), std::move(advances), e->options, e->rect);
      }
      return;

    // Bitmaps.
    case wmf::kPatBlt:
      if (const auto e = WmfPatBlt::Read(r)) PatternBlit(e->destination, e->rop);
      return;
    case wmf::kBitBlt:
    case wmf::kStretchBlt:
      if (const auto e = WmfBitmapBlt::Read(r, static_cast<std::uint16_t>(function))) {
        if (!e->bitmap) return PatternBlit(e->destination, e->rop);
        if (const auto dib = e->bitmap->ToDib(s.textColor, s.backColor))
          Blit({*dib, {}}, e->source, false, e->destination, e->rop);
      }
      return;
    case wmf::kDibBitBlt:
    case wmf::kDibStretchBlt:
      if (const auto e = WmfDibBlt::Read(r, static_cast<std::uint16_t>(function))) {
        if (!e->dib) return PatternBlit(e->destination, e->rop);
        Blit(*e->dib, e->source, false, e->destination, e->rop);
      }
      return;
    case wmf::kStretchDib:
      if (const auto e = WmfStretchDib::Read(r))
        Blit(e->dib, e->source, true, e->destination, e->rop);
      return;
    case wmf::kSetDibToDev:
      if (const auto e = WmfSetDibToDev::Read(r))
        Blit(e->dib, e->source, true, e->destination, rop::kSrcCopy);
      return;

    // Regions, flood fills and clipping.
    case wmf::kFillRegion:
    case wmf::kPaintRegion:
    case wmf::kFrameRegion:
    case wmf::kInvertRegion:
    case wmf::kSelectClipRegion:
      if (const auto e = WmfRegionCall::Read(r, static_cast<std::uint16_t>(function)))
        WmfRegion(*e, function);
      return;
    case wmf::kFloodFill:
    case wmf::kExtFloodFill:
      if (const auto e = WmfFloodFill::Read(r, static_cast<std::uint16_t>(function)))
        FloodFill(e->start, ColorRef(e->color), e->mode == kFloodFillSurface);
      return;
    case wmf::kIntersectClipRect:
      if (const auto e = WmfRect::Read(r)) ClipRect(e->box, ClipStep::Kind::Intersect);
      return;
    case wmf::kExcludeClipRect:
      if (const auto e = WmfRect::Read(r)) ClipRect(e->box, ClipStep::Kind::Exclude);
      return;

    default:  // escapes and anything else draw nothing
      return;
  }
}

void Player::WmfPatternBrush(std::span<const std::uint8_t> dib) {
  LogBrush brush;
  brush.style = BrushStyle::Pattern;
  brush.color = clBlack;
  if (auto image = dib.empty() ? std::nullopt : DecodeBudgeted(dib))
    brush.pattern = std::make_shared<const Surface>(std::move(image->image.pixels));
  else
    brush.style = BrushStyle::Solid;
  AddObject(brush);
}

GdiObject Player::WmfRegionObject(const std::optional<WmfCreateRegion>& record) {
  // Each band's rectangles are paid for before they are read; a damaged band makes the whole
  // record no region (its slot is still taken).
  if (!record || !ChargePoints(record->bandCount)) return std::monostate{};
  LogRegion region;
  std::size_t at = record->firstBand;
  for (std::size_t i = 0; i < record->bandCount; ++i) {
    const auto band = record->BandAt(at);
    if (!band || !ChargePoints(band->xCount / 2)) return std::monostate{};
    // Each rectangle is made upright, as a rectangle region is.
    const double y0 = band->top, y1 = band->bottom;
    for (std::size_t k = 0; k < band->xCount; k += 2) {
      const double x0 = band->X(k), x1 = band->X(k + 1);
      region.rects.push_back(
          {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
    }
    at = band->next;
  }
  return region;
}

void Player::WmfRegion(const WmfRegionCall& call, std::uint32_t function) {
  const GdiObject* object = FindObject(call.region);
  const auto* region = object ? std::get_if<LogRegion>(object) : nullptr;
  if (!region) return;
  auto brushAt = [&](std::uint16_t handle) -> const LogBrush* {
    const GdiObject* brush = FindObject(handle);
    return brush ? std::get_if<LogBrush>(brush) : nullptr;
  };
  switch (function) {
    case wmf::kFillRegion:
      if (const LogBrush* brush = brushAt(call.brush)) FillRects(region->rects, *brush, {});
      return;
    case wmf::kPaintRegion:
      return FillRects(region->rects, state_.brush, {});
    case wmf::kFrameRegion:
      if (const LogBrush* brush = brushAt(call.brush))
        FillRects(region->rects, *brush,
                  PointF{static_cast<double>(call.width), static_cast<double>(call.height)});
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

}  // namespace vcl::meta
