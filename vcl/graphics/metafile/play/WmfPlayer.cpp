#include <algorithm>
#include <optional>
#include <vector>

#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/format/WmfRecords.h"
#include "vcl/graphics/metafile/play/WmfPlayer.h"

// WMF records: 16-bit coordinates, objects placed in the lowest free slot of the table. One
// case per record kind: its typed record read, then the drawing core called.
namespace vcl::meta {

using namespace wmf;

void WmfPlayer::Play(const ByteReader& r, std::uint32_t function) {
  DcState& s = core_.State();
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
        DeviceContext::ScaleExtent(s.windowExt, e->xNum, e->xDenom, e->yNum, e->yDenom);
      return;
    case wmf::kSaveDc:
      return core_.Save();
    case wmf::kRestoreDc:
      if (const auto e = WmfValue::Read(r)) core_.Restore(e->Signed());
      return;
    case wmf::kSetBkColor:
      if (const auto e = WmfColor::Read(r)) s.backColor = ColorRef(e->color);
      return;
    case wmf::kSetTextColor:
      if (const auto e = WmfColor::Read(r)) s.textColor = ColorRef(e->color);
      return;
    case wmf::kSetBkMode:
      if (const auto e = WmfValue::Read(r)) core_.Dc().SetBkMode(e->value);
      return;
    case wmf::kSetPolyFillMode:
      if (const auto e = WmfValue::Read(r)) core_.Dc().SetPolyFillMode(e->value);
      return;
    case wmf::kSetRop2:
      if (const auto e = WmfValue::Read(r)) core_.Dc().SetMix(e->value);
      return;
    case wmf::kSetStretchBltMode:
      if (const auto e = WmfValue::Read(r)) core_.Dc().SetStretchMode(e->value);
      return;
    case wmf::kSetTextAlign:
      if (const auto e = WmfValue::Read(r)) s.textAlign = e->value;
      return;

    // Objects.
    case wmf::kSelectObject:
      if (const auto e = WmfValue::Read(r)) {
        const GdiObject* object = core_.Objects().Find(e->value);
        if (!object) return;
        // Selecting a region makes it the clip, as SelectClipRgn does.
        if (!std::holds_alternative<LogRegion>(*object)) return core_.Select(*object);
        if (const auto c = WmfRegionCall::Read(r, wmf::kSelectClipRegion))
          Region(*c, wmf::kSelectClipRegion);
      }
      return;
    case wmf::kDeleteObject:
      if (const auto e = WmfValue::Read(r)) core_.Objects().Delete(e->value);
      return;
    case wmf::kCreatePenIndirect:
      if (const auto e = WmfCreatePenIndirect::Read(r))
        core_.Objects().Add(MakeLogPen(e->style, e->width, ColorRef(e->color), true));
      return;
    case wmf::kCreateBrushIndirect:
      if (const auto e = WmfCreateBrushIndirect::Read(r))
        core_.Objects().Add(MakeLogBrush(e->style, ColorRef(e->color), e->hatch));
      return;
    case wmf::kCreateFontIndirect:
      if (auto e = WmfCreateFontIndirect::Read(r)) core_.Objects().Add(std::move(e->font));
      return;
    case wmf::kCreateRegion:
      return core_.Objects().Add(RegionObject(WmfCreateRegion::Read(r)));
    case wmf::kDibCreatePatternBrush:
      if (const auto e = WmfDibCreatePatternBrush::Read(r)) PatternBrush(e->dib);
      return;
    case wmf::kCreatePatternBrush:
      // A monochrome bitmap takes the text and background colours as they are now (GDI
      // takes them at each fill: the same unless they change in between).
      if (const auto e = WmfCreatePatternBrush::Read(r)) {
        const auto dib = e->bitmap.ToDib(s.textColor, s.backColor);
        PatternBrush(dib ? std::span<const std::uint8_t>(*dib) : std::span<const std::uint8_t>());
      }
      return;
    case wmf::kCreatePalette:  // palettes still take a slot
      return core_.Objects().Add(std::monostate{});

    // Lines and shapes.
    case wmf::kMoveTo:
      if (const auto e = WmfPoint::Read(r)) core_.MoveTo(e->point);
      return;
    case wmf::kLineTo:
      if (const auto e = WmfPoint::Read(r)) core_.LineTo(e->point);
      return;
    case wmf::kPolyline:
    case wmf::kPolygon:
      if (const auto e = WmfPoly::Read(r); e && core_.Budget().ChargePoints(e->points.size()))
        core_.Poly(e->points, function == wmf::kPolygon, false);
      return;
    case wmf::kPolyPolygon:
      if (const auto e = WmfPolyPolygon::Read(r);
          e && core_.Budget().ChargePoints(std::uint64_t{e->counts.size()} + e->points.size()))
        core_.PolyPoly(e->counts, e->points, true);
      return;
    case wmf::kRectangle:
      if (const auto e = WmfRect::Read(r)) core_.Rectangle(e->box);
      return;
    case wmf::kRoundRect:
      if (const auto e = WmfRoundRect::Read(r))
        core_.RoundRect(e->box, e->cornerWidth, e->cornerHeight);
      return;
    case wmf::kEllipse:
      if (const auto e = WmfRect::Read(r)) core_.Ellipse(e->box);
      return;
    case wmf::kArc:
    case wmf::kChord:
    case wmf::kPie:
      if (const auto e = WmfArc::Read(r)) {
        const ArcKind kind = function == wmf::kArc     ? ArcKind::Open
                             : function == wmf::kChord ? ArcKind::Chord
                                                       : ArcKind::Pie;
        core_.Arc(e->box, e->start, e->end, kind, false);
      }
      return;
    case wmf::kSetPixel:
      if (const auto e = WmfSetPixel::Read(r)) core_.SetPixel(e->point, ColorRef(e->color));
      return;
    case wmf::kTextOut:
      if (const auto e = WmfTextOut::Read(r); e && core_.ChargeGlyphs(e->string.size())) {
        std::vector<double> none;
        core_.Text(e->reference, DecodeText(e->string, s.font.charset, none), {}, 0, std::nullopt);
      }
      return;
    case wmf::kExtTextOut:
      if (const auto e = WmfExtTextOut::Read(r); e && core_.ChargeGlyphs(e->string.size())) {
        std::vector<double> advances;
        for (std::size_t i = 0; i < e->AdvanceCount(); ++i) advances.push_back(e->Advance(i));
        std::u16string text = DecodeText(e->string, s.font.charset, advances);
        core_.Text(e->reference, std::move(text), std::move(advances), e->options, e->rect);
      }
      return;

    // Bitmaps.
    case wmf::kPatBlt:
      if (const auto e = WmfPatBlt::Read(r)) core_.PatternBlit(e->destination, e->rop);
      return;
    case wmf::kBitBlt:
    case wmf::kStretchBlt:
      if (const auto e = WmfBitmapBlt::Read(r, static_cast<std::uint16_t>(function))) {
        if (!e->bitmap) return core_.PatternBlit(e->destination, e->rop);
        if (const auto dib = e->bitmap->ToDib(s.textColor, s.backColor))
          core_.Blit({*dib, {}}, e->source, false, e->destination, e->rop);
      }
      return;
    case wmf::kDibBitBlt:
    case wmf::kDibStretchBlt:
      if (const auto e = WmfDibBlt::Read(r, static_cast<std::uint16_t>(function))) {
        if (!e->dib) return core_.PatternBlit(e->destination, e->rop);
        core_.Blit(*e->dib, e->source, false, e->destination, e->rop);
      }
      return;
    case wmf::kStretchDib:
      if (const auto e = WmfStretchDib::Read(r))
        core_.Blit(e->dib, e->source, true, e->destination, e->rop);
      return;
    case wmf::kSetDibToDev:
      if (const auto e = WmfSetDibToDev::Read(r)) SetDibToDev(*e);
      return;

    // Regions, flood fills and clipping.
    case wmf::kFillRegion:
    case wmf::kPaintRegion:
    case wmf::kFrameRegion:
    case wmf::kInvertRegion:
    case wmf::kSelectClipRegion:
      if (const auto e = WmfRegionCall::Read(r, static_cast<std::uint16_t>(function)))
        Region(*e, function);
      return;
    case wmf::kFloodFill:
    case wmf::kExtFloodFill:
      if (const auto e = WmfFloodFill::Read(r, static_cast<std::uint16_t>(function)))
        core_.FloodFill(e->start, ColorRef(e->color), e->mode == kFloodFillSurface);
      return;
    case wmf::kIntersectClipRect:
      if (const auto e = WmfRect::Read(r)) core_.ClipRect(e->box, ClipStep::Kind::Intersect);
      return;
    case wmf::kExcludeClipRect:
      if (const auto e = WmfRect::Read(r)) core_.ClipRect(e->box, ClipStep::Kind::Exclude);
      return;

    default:  // escapes and anything else draw nothing
      return;
  }
}

void WmfPlayer::PatternBrush(std::span<const std::uint8_t> dib) {
  LogBrush brush;
  brush.style = BrushStyle::Pattern;
  brush.color = clBlack;
  if (auto image = dib.empty() ? std::nullopt : core_.DecodeBudgeted(dib))
    brush.pattern = std::make_shared<const Surface>(std::move(image->image.pixels));
  else
    brush.style = BrushStyle::Solid;
  core_.Objects().Add(brush);
}

GdiObject WmfPlayer::RegionObject(const std::optional<WmfCreateRegion>& record) {
  // Each band's rectangles are paid for before they are read; a damaged band makes the whole
  // record no region (its slot is still taken).
  if (!record || !core_.Budget().ChargePoints(record->bandCount)) return std::monostate{};
  LogRegion region;
  std::size_t at = record->firstBand;
  for (std::size_t i = 0; i < record->bandCount; ++i) {
    const auto band = record->BandAt(at);
    if (!band || !core_.Budget().ChargePoints(band->xCount / 2)) return std::monostate{};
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

void WmfPlayer::Region(const WmfRegionCall& call, std::uint32_t function) {
  const GdiObject* object = core_.Objects().Find(call.region);
  const auto* region = object ? std::get_if<LogRegion>(object) : nullptr;
  if (!region) return;
  auto brushAt = [&](std::uint16_t handle) -> const LogBrush* {
    const GdiObject* brush = core_.Objects().Find(handle);
    return brush ? std::get_if<LogBrush>(brush) : nullptr;
  };
  switch (function) {
    case wmf::kFillRegion:
      if (const LogBrush* brush = brushAt(call.brush)) core_.FillRects(region->rects, *brush, {});
      return;
    case wmf::kPaintRegion:
      return core_.FillRects(region->rects, core_.State().brush, {});
    case wmf::kFrameRegion:
      if (const LogBrush* brush = brushAt(call.brush))
        core_.FillRects(region->rects, *brush,
                        PointF{static_cast<double>(call.width), static_cast<double>(call.height)});
      return;
    case wmf::kInvertRegion:
      return core_.InvertRects(region->rects);
    default: {
      // A clip region is in device units: only the output's own scaling applies.
      std::vector<RectF> device;
      device.reserve(region->rects.size());
      const Affine t = core_.ReferenceToDevice();
      for (const RectF& rect : region->rects) {
        const PointF a = t.Map({rect.left, rect.top}), b = t.Map({rect.right, rect.bottom});
        device.push_back(
            {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
      }
      return core_.SelectClipRects(&device);
    }
  }
}

void WmfPlayer::SetDibToDev(const wmf::WmfSetDibToDev& s) {
  const DibScans scans = s.Scans();
  switch (scans.kind) {
    case DibScans::Kind::All:
      return core_.Blit(s.dib, s.source, true, s.destination, rop::kSrcCopy);
    case DibScans::Kind::Part:
      // The cut header goes with the record's pixel data, which follows its own header.
      return core_.Blit({scans.info, Unpacked(s.dib.info).bits}, scans.source, true, s.destination,
                        rop::kSrcCopy);
    case DibScans::Kind::None:
      return;
  }
}

}  // namespace vcl::meta
