#include <memory>

#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/play/EmfPlayer.h"

// The EMF records whose handling takes more than a few lines.
namespace vcl::meta {

using namespace emf;

void EmfPlayer::ExtCreatePen(const EmrExtCreatePen& p) {
  LogPen pen =
      MakeLogPen(p.style, p.width, ColorRef(p.color), (p.style & penstyle::kGeometric) != 0);
  switch (p.brushStyle) {
    case brushstyle::kNull:  // drawn with a hollow brush
      pen.style = PenStyle::Null;
      break;
    case brushstyle::kHatched:
      pen.brush = std::make_shared<const LogBrush>(
          MakeLogBrush(brushstyle::kHatched, pen.color, static_cast<int>(p.hatch)));
      break;
    case brushstyle::kPattern:
    case brushstyle::kDibPattern:
    case brushstyle::kDibPatternPt:
      // The record carries the pattern as a DIB whichever kind the pen was made with.
      if (auto pattern = core_.PatternBrush(p.pattern.info, p.pattern.bits))
        pen.brush = std::make_shared<const LogBrush>(std::move(*pattern));
      break;
    default:
      break;
  }
  core_.Objects().Put(p.index, pen);
}

void EmfPlayer::DibBrush(const EmrCreateDibBrush& b) {
  LogBrush brush;
  brush.style = BrushStyle::Solid;
  brush.color = clBlack;
  if (auto pattern = core_.PatternBrush(b.dib.info, b.dib.bits)) brush = std::move(*pattern);
  core_.Objects().Put(b.index, brush);
}

void EmfPlayer::Text(const ByteReader& r, bool wide) {
  const auto t = EmrExtTextOut::Read(r, wide);
  if (!t || !core_.ChargeGlyphs(t->count)) return;
  std::vector<double> advances;
  for (std::size_t i = 0; i < t->AdvanceCount(); ++i) advances.push_back(t->Advance(i));
  std::u16string text;
  if (wide) {
    text.reserve(t->count);
    for (std::size_t i = 0; i < t->count; ++i) text.push_back(t->WideChar(i));
  } else {
    // ExtTextOutA holds 8-bit characters in the font's code page.
    text = DecodeText(t->string, core_.State().font.charset, advances);
  }
  core_.Text(t->reference, std::move(text), std::move(advances), t->options, t->rect);
}

void EmfPlayer::SmallText(const EmrSmallTextOut& t) {
  if (!core_.ChargeGlyphs(t.count)) return;
  std::u16string text;
  text.reserve(t.count);
  for (std::size_t i = 0; i < t.count; ++i) text.push_back(t.Char(i));
  // Without its rectangle the text neither fills nor clips one.
  const unsigned options = t.rect ? t.options : t.options & ~(eto::kOpaque | eto::kClipped);
  core_.Text(t.reference, std::move(text), {}, options, t.rect);
}

void EmfPlayer::ClipRegion(const EmrExtSelectClipRgn& c) {
  // The region is in the reference device's pixels, untouched by any mapping or world
  // transform; RGN_COPY of no region at all removes the clip.
  if (c.mode == rgn::kCopy && c.regionSize == 0) return core_.AddClip({ClipStep::Kind::Reset, {}});
  if (!c.region || !core_.Budget().ChargePoints(c.region->size())) return;
  Path area;
  for (std::size_t i = 0; i < c.region->size(); ++i) area.Append(RectPath((*c.region)[i]));
  area = area.Mapped(core_.ReferenceToDevice());
  switch (c.mode) {
    case rgn::kAnd:
      return core_.AddClip({ClipStep::Kind::Intersect, std::move(area)});
    case rgn::kOr:
      return core_.AddClip({ClipStep::Kind::Unite, std::move(area)});
    case rgn::kDiff:
      return core_.AddClip({ClipStep::Kind::Exclude, std::move(area)});
    case rgn::kXor:
      return core_.AddClip({ClipStep::Kind::Xor, std::move(area)});
    case rgn::kCopy:
      core_.AddClip({ClipStep::Kind::Reset, {}});
      return core_.AddClip({ClipStep::Kind::Intersect, std::move(area)});
    default:  // a mode GDI does not know
      return;
  }
}

void EmfPlayer::SetDiBits(const EmrSetDiBitsToDevice& s) {
  if (s.dib.Empty() || s.dib.bits.empty()) return;
  const DibScans scans = s.Scans();
  switch (scans.kind) {
    case DibScans::Kind::All:
      return core_.Blit(s.dib, s.source, true, s.destination, rop::kSrcCopy);
    case DibScans::Kind::Part:
      return core_.Blit({scans.info, s.dib.bits}, scans.source, true, s.destination, rop::kSrcCopy);
    case DibScans::Kind::None:
      return;
  }
}

void EmfPlayer::Blt(const EmrBlt& b, std::uint32_t type) {
  const Dib& dib = b.source.dib;
  const RectF source = b.source.InPixels(b.sourceRect);
  if (type == emr::kAlphaBlend) {
    if (!dib.Empty()) core_.Blit(dib, source, false, b.destination, 0, b.constantAlpha());
  } else if (type == emr::kTransparentBlt) {
    // The raster operation's place holds the colour to leave out.
    if (!dib.Empty())
      core_.Blit(dib, source, false, b.destination, rop::kSrcCopy, std::nullopt, ColorRef(b.rop));
  } else if (dib.Empty() || dib.bits.empty()) {
    core_.PatternBlit(b.destination, b.rop);
  } else {
    core_.Blit(dib, source, false, b.destination, b.rop);
  }
}

void EmfPlayer::RegionFill(const EmrRegionFill& f, std::uint32_t type) {
  const auto rects = core_.ChargedRects(f.region);
  if (!rects) return;
  if (type == emr::kInvertRgn) return core_.InvertRects(*rects);
  // A handle that names no brush fills nothing.
  const std::optional<LogBrush> with =
      type == emr::kPaintRgn ? core_.State().brush : Brush(f.brush);
  if (!with) return;
  if (type == emr::kFrameRgn)
    return core_.FillRects(*rects, *with,
                           PointF{static_cast<double>(f.width), static_cast<double>(f.height)});
  core_.FillRects(*rects, *with, std::nullopt);
}

std::optional<LogBrush> EmfPlayer::Brush(std::uint32_t handle) {
  const std::uint32_t index = handle & ~stock::kStockFlag;
  if ((handle & stock::kStockFlag) && (index <= stock::kNullBrush || index == stock::kDcBrush)) {
    const LogBrush selected = core_.State().brush;
    core_.SelectStock(index);
    return std::exchange(core_.State().brush, selected);
  }
  if (const GdiObject* object = core_.Objects().Find(handle))
    if (const auto* brush = std::get_if<LogBrush>(object)) return *brush;
  return std::nullopt;
}

}  // namespace vcl::meta
