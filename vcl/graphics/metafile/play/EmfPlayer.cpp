#include <algorithm>

#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/format/EmfRecords.h"
#include "vcl/graphics/metafile/play/EmfPlayer.h"

// EMF records: 32-bit coordinates (16-bit in the ...16 variants), world transforms, paths,
// objects at the index each creating record names. One case per record kind: its typed
// record read, then the drawing core called.
namespace vcl::meta {

using namespace emf;

void EmfPlayer::Play(const ByteReader& r, std::uint32_t type) {
  DcState& s = core_.State();
  switch (type) {
    // The device context's state.
    case emr::kSetWindowExtEx:
      if (const auto e = EmrPoint::Read(r)) s.windowExt = e->point;
      return;
    case emr::kSetWindowOrgEx:
      if (const auto e = EmrPoint::Read(r)) s.windowOrg = e->point;
      return;
    case emr::kSetViewportExtEx:
      if (const auto e = EmrPoint::Read(r)) s.viewportExt = e->point;
      return;
    case emr::kSetViewportOrgEx:
      if (const auto e = EmrPoint::Read(r)) s.viewportOrg = e->point;
      return;
    case emr::kScaleViewportExtEx:
    case emr::kScaleWindowExtEx:
      if (const auto e = EmrScaleExt::Read(r))
        DeviceContext::ScaleExtent(type == emr::kScaleViewportExtEx ? s.viewportExt : s.windowExt,
                                   e->xNum, e->xDenom, e->yNum, e->yDenom);
      return;
    case emr::kSetMapMode:
      if (const auto e = EmrValue::Read(r)) core_.Dc().SetMapMode(e->value);
      return;
    case emr::kSetBkMode:
      if (const auto e = EmrValue::Read(r)) core_.Dc().SetBkMode(e->value);
      return;
    case emr::kSetPolyFillMode:
      if (const auto e = EmrValue::Read(r)) core_.Dc().SetPolyFillMode(e->value);
      return;
    case emr::kSetRop2:
      if (const auto e = EmrValue::Read(r)) core_.Dc().SetMix(e->value);
      return;
    case emr::kSetStretchBltMode:
      if (const auto e = EmrValue::Read(r)) core_.Dc().SetStretchMode(e->value);
      return;
    case emr::kSetTextAlign:
      if (const auto e = EmrValue::Read(r)) s.textAlign = e->value;
      return;
    case emr::kSetTextColor:
      if (const auto e = EmrValue::Read(r)) s.textColor = ColorRef(e->value);
      return;
    case emr::kSetBkColor:
      if (const auto e = EmrValue::Read(r)) s.backColor = ColorRef(e->value);
      return;
    case emr::kSetArcDirection:
      if (const auto e = EmrValue::Read(r)) core_.Dc().SetArcDirection(e->value);
      return;
    case emr::kSetMiterLimit:
      if (const auto e = EmrValue::Read(r))
        s.miterLimit = std::clamp<double>(e->value, kMinMiterLimit, kMaxMiterLimit);
      return;
    case emr::kSaveDc:
      return core_.Save();
    case emr::kRestoreDc:
      if (const auto e = EmrValue::Read(r)) core_.Restore(static_cast<std::int32_t>(e->value));
      return;
    case emr::kSetWorldTransform:
    case emr::kModifyWorldTransform:
      if (const auto e = EmrWorldTransform::Read(r, type == emr::kModifyWorldTransform))
        core_.Dc().ModifyWorld(e->xform, e->mode);
      return;

    // Objects.
    case emr::kSelectObject:
      if (const auto e = EmrValue::Read(r)) {
        if (e->value & stock::kStockFlag) {
          core_.SelectStock(e->value & ~stock::kStockFlag);
        } else if (const GdiObject* object = core_.Objects().Find(e->value)) {
          core_.Select(*object);
        }
      }
      return;
    case emr::kDeleteObject:
      if (const auto e = EmrValue::Read(r)) core_.Objects().Delete(e->value);
      return;
    case emr::kCreatePen:
      if (const auto e = EmrCreatePen::Read(r))
        core_.Objects().Put(e->index, MakeLogPen(e->style, e->width, ColorRef(e->color), true));
      return;
    case emr::kExtCreatePen:
      if (const auto e = EmrExtCreatePen::Read(r)) ExtCreatePen(*e);
      return;
    case emr::kCreateBrushIndirect:
      if (const auto e = EmrCreateBrushIndirect::Read(r))
        core_.Objects().Put(e->index,
                            MakeLogBrush(e->style, ColorRef(e->color), static_cast<int>(e->hatch)));
      return;
    case emr::kExtCreateFontIndirectW:
      if (auto e = EmrExtCreateFontIndirectW::Read(r))
        core_.Objects().Put(e->index, std::move(e->font));
      return;
    case emr::kCreateMonoBrush:
    case emr::kCreateDibPatternBrushPt:
      if (const auto e = EmrCreateDibBrush::Read(r)) DibBrush(*e);
      return;
    case emr::kCreatePalette:
      if (const auto e = EmrCreatePalette::Read(r)) core_.Objects().Put(e->index, std::monostate{});
      return;

    // Lines and shapes.
    case emr::kPolyBezier:
    case emr::kPolygon:
    case emr::kPolyline:
    case emr::kPolyBezierTo:
    case emr::kPolylineTo:
    case emr::kPolyBezier16:
    case emr::kPolygon16:
    case emr::kPolyline16:
    case emr::kPolyBezierTo16:
    case emr::kPolylineTo16: {
      const bool small = type >= emr::kPolyBezier16;
      const auto e = EmrPoly::Read(r, small);
      if (!e || !core_.Budget().ChargePoints(e->points.size())) return;
      switch (type) {
        case emr::kPolyBezier:
        case emr::kPolyBezier16:
          return core_.Poly(e->points, false, true);
        case emr::kPolygon:
        case emr::kPolygon16:
          return core_.Poly(e->points, true, false);
        case emr::kPolyline:
        case emr::kPolyline16:
          return core_.Poly(e->points, false, false);
        case emr::kPolyBezierTo:
        case emr::kPolyBezierTo16:
          return core_.PolyTo(e->points, true);
        default:  // the PolylineTo pair
          return core_.PolyTo(e->points, false);
      }
    }
    case emr::kPolyPolyline:
    case emr::kPolyPolygon:
    case emr::kPolyPolyline16:
    case emr::kPolyPolygon16: {
      const auto e = EmrPolyPoly::Read(r, type >= emr::kPolyBezier16);
      if (!e || !core_.Budget().ChargePoints(std::uint64_t{e->counts.size()} + e->points.size()))
        return;
      if (type == emr::kPolyPolygon || type == emr::kPolyPolygon16)
        return core_.PolyPoly(e->counts, e->points, true);
      return core_.PolyPolyline(e->counts, e->points);
    }
    case emr::kPolyDraw:
    case emr::kPolyDraw16: {
      const auto e = EmrPolyDraw::Read(r, type == emr::kPolyDraw16);
      if (e && core_.Budget().ChargePoints(e->points.size())) core_.PolyDraw(e->points, e->types);
      return;
    }
    case emr::kMoveToEx:
      if (const auto e = EmrPoint::Read(r)) core_.MoveTo(e->point);
      return;
    case emr::kLineTo:
      if (const auto e = EmrPoint::Read(r)) core_.LineTo(e->point);
      return;
    case emr::kEllipse:
      if (const auto e = EmrRect::Read(r)) core_.Ellipse(e->box);
      return;
    case emr::kRectangle:
      if (const auto e = EmrRect::Read(r)) core_.Rectangle(e->box);
      return;
    case emr::kRoundRect:
      if (const auto e = EmrRoundRect::Read(r))
        core_.RoundRect(e->box, e->cornerWidth, e->cornerHeight);
      return;
    case emr::kArc:
    case emr::kChord:
    case emr::kPie:
    case emr::kArcTo:
      if (const auto e = EmrArc::Read(r)) {
        const ArcKind kind = type == emr::kChord ? ArcKind::Chord
                             : type == emr::kPie ? ArcKind::Pie
                                                 : ArcKind::Open;
        core_.Arc(e->box, e->start, e->end, kind, type == emr::kArcTo);
      }
      return;
    case emr::kAngleArc:
      if (const auto e = EmrAngleArc::Read(r))
        core_.AngleArc(e->center, e->radius, e->startAngle, e->sweepAngle);
      return;
    case emr::kSetPixelV:
      if (const auto e = EmrSetPixelV::Read(r)) core_.SetPixel(e->point, ColorRef(e->color));
      return;
    case emr::kExtTextOutA:
    case emr::kExtTextOutW:
      return Text(r, type == emr::kExtTextOutW);
    case emr::kSmallTextOut:
      if (const auto e = EmrSmallTextOut::Read(r)) SmallText(*e);
      return;

    // Paths.
    case emr::kBeginPath:
      return core_.BeginPath();
    case emr::kEndPath:
      return core_.EndPath();
    case emr::kCloseFigure:
      return core_.CloseFigure();
    case emr::kFillPath:
      return core_.DrawPath(true, false);
    case emr::kStrokeAndFillPath:
      return core_.DrawPath(true, true);
    case emr::kStrokePath:
      return core_.DrawPath(false, true);
    case emr::kSelectClipPath:
      if (const auto e = EmrSelectClipPath::Read(r)) core_.SelectClipPath(e->value);
      return;
    case emr::kAbortPath:
      return core_.AbortPath();

    // Clipping.
    case emr::kExcludeClipRect:
      if (const auto e = EmrRect::Read(r)) core_.ClipRect(e->box, ClipStep::Kind::Exclude);
      return;
    case emr::kIntersectClipRect:
      if (const auto e = EmrRect::Read(r)) core_.ClipRect(e->box, ClipStep::Kind::Intersect);
      return;
    case emr::kExtSelectClipRgn:
      if (const auto e = EmrExtSelectClipRgn::Read(r)) ClipRegion(*e);
      return;

    // Bitmaps.
    case emr::kBitBlt:
    case emr::kStretchBlt:
    case emr::kTransparentBlt:
    case emr::kAlphaBlend:
      if (const auto e = EmrBlt::Read(r, type != emr::kBitBlt)) Blt(*e, type);
      return;
    case emr::kStretchDiBits:
      if (const auto e = EmrStretchDiBits::Read(r)) {
        if (e->dib.Empty() || e->dib.bits.empty())
          core_.PatternBlit(e->destination, e->rop);
        else
          core_.Blit(e->dib, e->source, true, e->destination, e->rop);
      }
      return;
    case emr::kSetDiBitsToDevice:
      if (const auto e = EmrSetDiBitsToDevice::Read(r)) SetDiBits(*e);
      return;
    case emr::kMaskBlt:
      if (const auto e = EmrMaskBlt::Read(r))
        core_.MaskBlit(e->source.dib, e->source.InPixels(e->SourceRect()), e->mask.dib, e->mask.at,
                       e->destination, e->rop);
      return;
    case emr::kPlgBlt:
      if (const auto e = EmrPlgBlt::Read(r)) {
        if (!e->source.dib.Empty() && !e->source.dib.bits.empty())
          core_.PlgBlit(e->source.dib, e->source.InPixels(e->sourceRect), e->corners, e->mask.dib,
                        e->mask.at);
      }
      return;

    // Regions and other fills.
    case emr::kInvertRgn:
    case emr::kPaintRgn:
    case emr::kFillRgn:
    case emr::kFrameRgn:
      if (const auto e = EmrRegionFill::Read(r, type)) RegionFill(*e, type);
      return;
    case emr::kGradientFill:
      if (const auto e = EmrGradientFill::Read(r)) core_.GradientFill(*e);
      return;
    case emr::kExtFloodFill:
      if (const auto e = EmrExtFloodFill::Read(r))
        core_.FloodFill(e->start, ColorRef(e->color), e->mode == kFloodFillSurface);
      return;

    default:  // comments (EMF+ included), palettes and the rest draw nothing
      return;
  }
}

}  // namespace vcl::meta
