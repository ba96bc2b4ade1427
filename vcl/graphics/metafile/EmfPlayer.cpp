#include <algorithm>
#include <cmath>
#include <numbers>

#include "vcl/graphics/metafile/Player.h"

// EMF records: 32-bit coordinates (16-bit in the ...16 variants), world transforms, paths,
// objects at the index each creating record names.
namespace vcl::meta {

namespace {

constexpr std::size_t P = 8;  // parameters start after type and size
constexpr std::uint32_t kStockObject = 0x80000000u;

RectF Rect32(const Bytes& r, std::size_t at) {
  return {static_cast<double>(r.S32(at)), static_cast<double>(r.S32(at + 4)),
          static_cast<double>(r.S32(at + 8)), static_cast<double>(r.S32(at + 12))};
}
PointF Point32(const Bytes& r, std::size_t at) {
  return {static_cast<double>(r.S32(at)), static_cast<double>(r.S32(at + 4))};
}
Affine Xform(const Bytes& r, std::size_t at) {
  return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}
// A span at an offset from the record start, empty unless wholly inside the record.
std::span<const std::uint8_t> At(const Bytes& r, std::uint32_t offset, std::uint32_t size) {
  return size == 0 ? std::span<const std::uint8_t>{} : r.Sub(offset, size);
}

}  // namespace

void Player::EmfPoly(Bytes r, std::uint32_t type) {
  const bool small = type >= 85;
  auto read = [&](std::size_t at, std::size_t count) {
    return small ? ReadPoints16(r, at, count) : ReadPoints32(r, at, count);
  };
  const std::size_t pointSize = small ? 4 : 8;
  switch (small ? type - 83 : type) {
    case 7:    // POLYPOLYLINE
    case 8: {  // POLYPOLYGON: polygon count, total points, counts, points
      const std::size_t n = r.U32(P + 16);
      const std::size_t total = r.U32(P + 20);
      if (!r.Has(P + 24, n * 4) || !r.Has(P + 24 + n * 4, total * pointSize)) return;
      std::vector<std::vector<PointF>> polys;
      std::size_t at = P + 24 + n * 4, used = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t count = r.U32(P + 24 + i * 4);
        if (count > total - used) return;
        auto points = read(at, count);
        if (!points) return;
        polys.push_back(std::move(*points));
        at += count * pointSize;
        used += count;
      }
      if ((small ? type - 83 : type) == 8) return PolyPoly(polys, true);
      for (const auto& poly : polys) Poly(poly, false, false);
      return;
    }
    default:
      break;
  }
  // Bounds, point count, points.
  const auto points = read(P + 20, r.U32(P + 16));
  if (!points) return;
  switch (small ? type - 83 : type) {
    case 2:
      return Poly(*points, false, true);
    case 3:
      return Poly(*points, true, false);
    case 4:
      return Poly(*points, false, false);
    case 5:
      return PolyTo(*points, true);
    case 6:
      return PolyTo(*points, false);
    default:
      return;
  }
}

void Player::EmfCreateObject(Bytes r, std::uint32_t type) {
  const std::uint32_t index = r.U32(P);
  switch (type) {
    case 38:  // CREATEPEN
      PutObject(index, MakeLogPen(r.U32(P + 4), r.S32(P + 8), ColorRef(r.U32(P + 16)), true));
      return;
    case 95: {  // EXTCREATEPEN
      const std::uint32_t style = r.U32(P + 20);
      LogPen pen = MakeLogPen(style, r.U32(P + 24), ColorRef(r.U32(P + 32)), style & 0x10000);
      if (r.U32(P + 28) == 1) pen.style = PenStyle::Null;  // drawn with a hollow brush
      PutObject(index, pen);
      return;
    }
    case 39:  // CREATEBRUSHINDIRECT
      PutObject(index, MakeLogBrush(r.U32(P + 4), ColorRef(r.U32(P + 8)),
                                    static_cast<int>(r.U32(P + 12))));
      return;
    case 82: {  // EXTCREATEFONTINDIRECTW
      LogFont font;
      font.height = r.S32(P + 4);
      font.escapement = r.S32(P + 12);
      font.weight = r.S32(P + 20);
      font.italic = r.U8(P + 24) != 0;
      font.underline = r.U8(P + 25) != 0;
      font.strikeOut = r.U8(P + 26) != 0;
      font.charset = r.U8(P + 27);
      std::u16string face;
      for (std::size_t i = 0; i < 32 && r.Has(P + 32 + i * 2, 2) && r.U16(P + 32 + i * 2); ++i)
        face.push_back(static_cast<char16_t>(r.U16(P + 32 + i * 2)));
      for (char16_t c : face) font.family.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      PutObject(index, font);
      return;
    }
    case 93:    // CREATEMONOBRUSH
    case 94: {  // CREATEDIBPATTERNBRUSHPT: usage, offBmi, cbBmi, offBits, cbBits
      LogBrush brush;
      brush.style = BrushStyle::Solid;
      brush.color = clBlack;
      const auto info = At(r, r.U32(P + 8), r.U32(P + 12));
      const auto bits = At(r, r.U32(P + 16), r.U32(P + 20));
      if (!info.empty()) {
        if (auto image = DecodeBudgeted(info, bits)) {
          brush.style = BrushStyle::Pattern;
          brush.pattern = std::make_shared<const Surface>(std::move(image->pixels));
        }
      }
      PutObject(index, brush);
      return;
    }
    default:  // palettes
      PutObject(index, std::monostate{});
      return;
  }
}

void Player::EmfText(Bytes r) {
  // Bounds, graphics mode, x and y scale, then the text: reference point, length, string
  // offset, options, rectangle, advances offset. Type 83 holds 8-bit characters.
  const bool wide = r.U32(0) == 84;
  const PointF at = Point32(r, P + 28);
  const std::size_t count = r.U32(P + 36);
  const std::uint32_t offString = r.U32(P + 40);
  const unsigned options = r.U32(P + 44);
  const RectF rect = Rect32(r, P + 48);
  const std::uint32_t offDx = r.U32(P + 64);
  if (!r.Has(offString, count * (wide ? 2 : 1))) return;
  std::u16string text;
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    text.push_back(wide ? static_cast<char16_t>(r.U16(offString + i * 2)) : r.U8(offString + i));
  std::vector<double> advances;
  if (offDx != 0 && r.Has(offDx, count * 4)) {
    for (std::size_t i = 0; i < count; ++i) advances.push_back(r.S32(offDx + i * 4));
  }
  Text(at, std::move(text), std::move(advances), options, rect);
}

void Player::EmfBitmap(Bytes r, std::uint32_t type) {
  auto rect = [](double x, double y, double w, double h) { return RectF{x, y, x + w, y + h}; };
  switch (type) {
    case 76:     // BITBLT
    case 77:     // STRETCHBLT
    case 114: {  // ALPHABLEND
      const RectF dst = rect(r.S32(P + 16), r.S32(P + 20), r.S32(P + 24), r.S32(P + 28));
      const std::uint32_t rop = r.U32(P + 32);
      const double cxSrc = type == 76 ? dst.right - dst.left : r.S32(P + 92);
      const double cySrc = type == 76 ? dst.bottom - dst.top : r.S32(P + 96);
      const RectF src = rect(r.S32(P + 36), r.S32(P + 40), cxSrc, cySrc);
      const Dib dib{At(r, r.U32(P + 76), r.U32(P + 80)), At(r, r.U32(P + 84), r.U32(P + 88))};
      if (type == 114) {
        if (dib.Empty()) return;
        return Blit(dib, src, false, dst, 0, static_cast<int>(r.U8(P + 34)));
      }
      if (dib.Empty() || dib.bits.empty()) return PatternBlit(dst, rop);
      return Blit(dib, src, false, dst, rop);
    }
    case 81: {  // STRETCHDIBITS
      const RectF src = rect(r.S32(P + 24), r.S32(P + 28), r.S32(P + 32), r.S32(P + 36));
      const RectF dst = rect(r.S32(P + 16), r.S32(P + 20), r.S32(P + 64), r.S32(P + 68));
      const Dib dib{At(r, r.U32(P + 40), r.U32(P + 44)), At(r, r.U32(P + 48), r.U32(P + 52))};
      if (dib.Empty() || dib.bits.empty()) return PatternBlit(dst, r.U32(P + 60));
      return Blit(dib, src, true, dst, r.U32(P + 60));
    }
    case 80: {  // SETDIBITSTODEVICE
      const double w = r.S32(P + 32), h = r.S32(P + 36);
      const RectF src = rect(r.S32(P + 24), r.S32(P + 28), w, h);
      const RectF dst = rect(r.S32(P + 16), r.S32(P + 20), w, h);
      const Dib dib{At(r, r.U32(P + 40), r.U32(P + 44)), At(r, r.U32(P + 48), r.U32(P + 52))};
      if (dib.Empty() || dib.bits.empty()) return;
      return Blit(dib, src, true, dst, 0x00CC0020);
    }
    default:
      return;
  }
}

void Player::EmfClipRegion(Bytes r) {
  // Region size, mode, then the region: a 32-byte header and rectangles in the reference
  // device's pixels, untouched by any mapping or world transform.
  const std::uint32_t size = r.U32(P);
  const std::uint32_t mode = r.U32(P + 4);
  if (mode == 5 && size == 0) return AddClip({ClipStep::Kind::Reset, {}});
  const std::size_t count = r.U32(P + 16);
  if (size < 32 || !r.Has(P + 40, count * 16)) return;
  Path area;
  for (std::size_t i = 0; i < count; ++i) area.Append(RectPath(Rect32(r, P + 40 + i * 16)));
  area = area.Mapped(ReferenceToDevice());
  switch (mode) {
    case 1:  // AND
      return AddClip({ClipStep::Kind::Intersect, std::move(area)});
    case 2:  // OR
      return AddClip({ClipStep::Kind::Unite, std::move(area)});
    case 4:  // DIFF
      return AddClip({ClipStep::Kind::Exclude, std::move(area)});
    case 5:  // COPY
      AddClip({ClipStep::Kind::Reset, {}});
      return AddClip({ClipStep::Kind::Intersect, std::move(area)});
    default:
      return;
  }
}

void Player::PlayEmf(Bytes r, std::uint32_t type) {
  DcState& s = state_;
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
      return EmfPoly(r, type);
    case 9:
      s.windowExt = Point32(r, P);
      return;
    case 10:
      s.windowOrg = Point32(r, P);
      return;
    case 11:
      s.viewportExt = Point32(r, P);
      return;
    case 12:
      s.viewportOrg = Point32(r, P);
      return;
    case 31:
    case 32: {  // SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX: xNum, xDenom, yNum, yDenom
      const double xn = r.S32(P), xd = r.S32(P + 4), yn = r.S32(P + 8), yd = r.S32(P + 12);
      if (xd == 0 || yd == 0) return;
      PointF& ext = type == 31 ? s.viewportExt : s.windowExt;
      ext = {ext.x * xn / xd, ext.y * yn / yd};
      return;
    }
    case 17:
      s.mapMode = static_cast<int>(r.U32(P));
      return;
    case 18:
      s.backOpaque = r.U32(P) == 2;
      return;
    case 19:
      s.winding = r.U32(P) == 2;
      return;
    case 22:
      s.textAlign = r.U32(P);
      return;
    case 24:
      s.textColor = ColorRef(r.U32(P));
      return;
    case 25:
      s.backColor = ColorRef(r.U32(P));
      return;
    case 57:
      s.clockwise = r.U32(P) == 2;
      return;
    case 58:
      s.miterLimit = std::clamp<double>(r.U32(P), 1, 100);
      return;
    case 33:
      return Save();
    case 34:
      return Restore(r.S32(P));
    case 35:
    case 36: {
      const Affine x = Xform(r, P);
      const std::uint32_t mode = type == 35 ? 4 : r.U32(P + 24);
      if (mode == 1)
        s.world = Affine{};
      else if (mode == 2)
        s.world = x.Then(s.world);
      else if (mode == 3)
        s.world = s.world.Then(x);
      else if (mode == 4)
        s.world = x;
      return;
    }
    case 37: {
      const std::uint32_t index = r.U32(P);
      if (index & kStockObject) return SelectStock(index & ~kStockObject);
      if (const GdiObject* object = FindObject(index)) Select(*object);
      return;
    }
    case 40:
      return DeleteObject(r.U32(P));
    case 38:
    case 39:
    case 49:
    case 82:
    case 93:
    case 94:
    case 95:
      return EmfCreateObject(r, type);
    case 27:
      return MoveTo(Point32(r, P));
    case 54:
      return PolyTo({Point32(r, P)}, false);
    case 42:
      return Shape(EllipsePath(Rect32(r, P)), true, true);
    case 43:
      return Shape(RectPath(Rect32(r, P)), true, true);
    case 44:
      return Shape(RoundRectPath(Rect32(r, P), r.S32(P + 16), r.S32(P + 20)), true, true);
    case 45:
    case 46:
    case 47:
    case 55: {  // ARC, CHORD, PIE, ARCTO
      const ArcKind kind = type == 46 ? ArcKind::Chord : type == 47 ? ArcKind::Pie : ArcKind::Open;
      const RectF box = Rect32(r, P);
      Path path;
      if (type == 55) path.MoveTo(s.current);
      AddArc(path, box, Point32(r, P + 16), Point32(r, P + 24), s.clockwise, kind, type == 55);
      if (type == 55) s.current = ArcEndPoint(box, Point32(r, P + 24));
      if (type == 55 && recording_) {
        path.elements.erase(path.elements.begin());
        path_.Append(path.Mapped(ToDevice()));
        return;
      }
      return Shape(path, kind != ArcKind::Open, true);
    }
    case 41: {  // ANGLEARC: centre, radius, start and sweep in degrees
      const PointF c = Point32(r, P);
      const double radius = r.U32(P + 8);
      const double a0 = r.F32(P + 12) * std::numbers::pi / 180;
      const double sweep = r.F32(P + 16) * std::numbers::pi / 180;
      if (!std::isfinite(a0) || !std::isfinite(sweep) || sweep == 0) return;
      const RectF box{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
      const PointF start{c.x + radius * std::cos(a0), c.y - radius * std::sin(a0)};
      const PointF end{c.x + radius * std::cos(a0 + sweep), c.y - radius * std::sin(a0 + sweep)};
      Path path;
      path.MoveTo(s.current);
      AddArc(path, box, start, end, sweep < 0, ArcKind::Open, true);
      s.current = end;
      return Shape(path, false, true);
    }
    case 15: {  // SETPIXELV
      const PointF d = ToDevice().Map(Point32(r, P));
      Path px =
          RectPath({std::floor(d.x), std::floor(d.y), std::floor(d.x) + 1, std::floor(d.y) + 1});
      return DeviceFill(px, SolidBrush(ColorRef(r.U32(P + 8))), false);
    }
    case 59:
      recording_ = true;
      path_ = Path{};
      return;
    case 60:
      recording_ = false;
      return;
    case 61:
      if (recording_) path_.Close();
      return;
    case 62:
    case 63:
    case 64:
      recording_ = false;
      if (type != 64) FillDevice(path_);
      if (type != 62) StrokeDevice(path_);
      path_ = Path{};
      return;
    case 67: {  // SELECTCLIPPATH
      recording_ = false;
      const std::uint32_t mode = r.U32(P);
      if (mode == 5) AddClip({ClipStep::Kind::Reset, {}});
      const auto kind = mode == 2   ? ClipStep::Kind::Unite
                        : mode == 4 ? ClipStep::Kind::Exclude
                                    : ClipStep::Kind::Intersect;
      AddClip({kind, std::move(path_)});
      path_ = Path{};
      return;
    }
    case 68:
      recording_ = false;
      path_ = Path{};
      return;
    case 29:
      return AddClip({ClipStep::Kind::Exclude, RectPath(Rect32(r, P)).Mapped(ToDevice())});
    case 30:
      return AddClip({ClipStep::Kind::Intersect, RectPath(Rect32(r, P)).Mapped(ToDevice())});
    case 75:
      return EmfClipRegion(r);
    case 83:
    case 84:
      return EmfText(r);
    case 76:
    case 77:
    case 80:
    case 81:
    case 114:
      return EmfBitmap(r, type);
    default:  // comments (EMF+ included), palettes and the rest draw nothing
      return;
  }
}

}  // namespace vcl::meta
