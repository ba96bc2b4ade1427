/*
 * Decodes drawing records into points, paths or text and passes them to the player's Poly, PolyTo,
 * PolyPoly, Shape and Text methods. EmfDrawing picks the reader by record type and returns false
 * only for types outside this group, so a malformed record is dropped but still counts as handled.
 * Point and glyph counts are checked and charged before anything is drawn from them. ArcTo and
 * AngleArc start at state_.current and must build their path before they move it.
 */
#include <cmath>
#include <numbers>

#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// EMF records that draw: lines, polygons, shapes, arcs, pixels and text.
namespace vcl::meta {

using namespace emf;

bool Player::EmfDrawing(Bytes r, std::uint32_t type) {
  switch (type) {
    case emr::kPolyBezier:
    case emr::kPolygon:
    case emr::kPolyline:
    case emr::kPolyBezierTo:
    case emr::kPolylineTo:
    case emr::kPolyBezier16:
    case emr::kPolygon16:
    case emr::kPolyline16:
    case emr::kPolyBezierTo16:
    case emr::kPolylineTo16:
      EmfPoly(r, type);
      return true;
    case emr::kPolyPolyline:
    case emr::kPolyPolygon:
    case emr::kPolyPolyline16:
    case emr::kPolyPolygon16:
      EmfPolyPoly(r, type);
      return true;
    case emr::kMoveToEx:
      MoveTo(Point32(r, kEmfParams));
      return true;
    case emr::kLineTo:
      LineTo(Point32(r, kEmfParams));
      return true;
    case emr::kEllipse:
      Shape(EllipsePath(Rect32(r, kEmfParams)), true, true);
      return true;
    case emr::kRectangle:
      Shape(RectPath(Rect32(r, kEmfParams)), true, true);
      return true;
    case emr::kRoundRect:
      Shape(RoundRectPath(Rect32(r, kEmfParams), r.S32(kEmfParams + 16), r.S32(kEmfParams + 20)),
            true, true);
      return true;
    case emr::kArc:
    case emr::kChord:
    case emr::kPie:
    case emr::kArcTo:
      EmfArc(r, type);
      return true;
    case emr::kAngleArc:
      EmfAngleArc(r);
      return true;
    case emr::kSetPixelV: {
      // The point is mapped first and then floored, so one output pixel is filled whatever the
      // scale: (10.7, 3.2) fills 10 to 11 by 3 to 4. The path is already in device pixels, hence
      // DeviceFill and not Shape.
      const PointF d = ToDevice().Map(Point32(r, kEmfParams));
      Path px =
          RectPath({std::floor(d.x), std::floor(d.y), std::floor(d.x) + 1, std::floor(d.y) + 1});
      DeviceFill(px, SolidBrush(ColorRef(r.U32(kEmfParams + 8))), false);
      return true;
    }
    case emr::kExtTextOutA:
    case emr::kExtTextOutW:
      EmfText(r, type);
      return true;
    default:
      return false;
  }
}

namespace {

// Decides how the points of a record are read. A type not listed here is taken as 32-bit, so
// another 16-bit record has to be added to this list as well as to EmfDrawing.
bool Is16Bit(std::uint32_t type) {
  switch (type) {
    case emr::kPolyBezier16:
    case emr::kPolygon16:
    case emr::kPolyline16:
    case emr::kPolyBezierTo16:
    case emr::kPolylineTo16:
    case emr::kPolyPolyline16:
    case emr::kPolyPolygon16:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Player::EmfPoly(Bytes r, std::uint32_t type) {
  // Bounds, point count, points.
  const std::size_t count = r.U32(kEmfParams + 16);
  const auto points = Is16Bit(type) ? ReadPoints16(r, kEmfParams + 20, count)
                                    : ReadPoints32(r, kEmfParams + 20, count);
  if (!points || !ChargePoints(count)) return;
  // Poly's flags are closed, then Bezier; PolyTo has the Bezier flag alone.
  switch (type) {
    case emr::kPolyBezier:
    case emr::kPolyBezier16:
      return Poly(*points, false, true);
    case emr::kPolygon:
    case emr::kPolygon16:
      return Poly(*points, true, false);
    case emr::kPolyline:
    case emr::kPolyline16:
      return Poly(*points, false, false);
    case emr::kPolyBezierTo:
    case emr::kPolyBezierTo16:
      return PolyTo(*points, true);
    default:  // the PolylineTo pair
      return PolyTo(*points, false);
  }
}

void Player::EmfPolyPoly(Bytes r, std::uint32_t type) {
  // Bounds, polygon count, total points, counts, points.
  const bool small = Is16Bit(type);
  const std::size_t n = r.U32(kEmfParams + 16);
  const std::size_t total = r.U32(kEmfParams + 20);
  const auto counts = ReadCounts32(r, kEmfParams + 24, n);
  if (!counts) return;
  // The counts take 4 bytes each in both formats; only the points shrink in the 16-bit one. With n
  // = 2 the points begin at kEmfParams + 32.
  const std::size_t at = kEmfParams + 24 + n * 4;
  const auto points = small ? ReadPoints16(r, at, total) : ReadPoints32(r, at, total);
  if (!points || !ChargePoints(std::uint64_t{n} + total)) return;
  // Polygons go over together, because the way they overlap decides what the fill covers;
  // polylines have no interior and can be drawn one by one.
  if (type == emr::kPolyPolygon || type == emr::kPolyPolygon16)
    return PolyPoly(*counts, *points, true);
  // Each line on its own, but none when the counts ask for more points than there are.
  std::uint64_t used = 0;
  // Summed in 64 bits so that large counts can't wrap round to a small total. Counts 3 and 4 with
  // 6 points give 7, and the record is dropped before its first line is drawn.
  for (std::size_t i = 0; i < n; ++i) used += (*counts)[i];
  if (used > total) return;
  std::size_t from = 0;
  // from is the running start of each slice: counts 3 and 2 take points 0 to 2, then 3 to 4.
  for (std::size_t i = 0; i < n; ++i) {
    Poly(points->Sub(from, (*counts)[i]), false, false);
    from += (*counts)[i];
  }
}

void Player::EmfArc(Bytes r, std::uint32_t type) {
  // Box, start and end points; ArcTo also draws from and moves the current position.
  const ArcKind kind = type == emr::kChord ? ArcKind::Chord
                       : type == emr::kPie ? ArcKind::Pie
                                           : ArcKind::Open;
  const bool arcTo = type == emr::kArcTo;
  const RectF box = Rect32(r, kEmfParams);
  Path path;
  if (arcTo) path.MoveTo(state_.current);
  AddArc(path, box, Point32(r, kEmfParams + 16), Point32(r, kEmfParams + 24), state_.clockwise,
         kind, arcTo);
  // The record's end point only gives a direction from the box's centre, so the new position has
  // to be found on the curve: in a box from (0, 0) to (100, 100), an end of (200, 50) means (100,
  // 50).
  if (arcTo) state_.current = ArcEndPoint(box, Point32(r, kEmfParams + 24));
  if (arcTo && recording_) {
    // Without its move: the arc continues the figure under construction.
    Path joined;
    // Skipping the first step relies on the MoveTo above, which is made whenever arcTo is set.
    for (auto step = ++path.begin(); step != path.end(); ++step) joined.Add(*step);
    // path_ takes device coordinates, so the mapping in force at this record is applied now.
    path_.Append(joined.Mapped(ToDevice()));
    return;
  }
  // Chord and pie enclose an area and get the same flags as a rectangle; an open arc passes false
  // for the first.
  Shape(path, kind != ArcKind::Open, true);
}

void Player::EmfAngleArc(Bytes r) {
  // Centre, radius, start and sweep in degrees.
  const PointF c = Point32(r, kEmfParams);
  const double radius = r.U32(kEmfParams + 8);
  const double a0 = r.F32(kEmfParams + 12) * std::numbers::pi / 180;
  const double sweep = r.F32(kEmfParams + 16) * std::numbers::pi / 180;
  // A NaN or infinite angle would give NaN coordinates and leave them in state_.current for later
  // records.
  if (!std::isfinite(a0) || !std::isfinite(sweep) || sweep == 0) return;
  const RectF box{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
  // Angles run counter-clockwise while y grows downwards, so the sine is subtracted: centre (50,
  // 50), radius 10 and 90 degrees give (50, 40).
  const PointF start{c.x + radius * std::cos(a0), c.y - radius * std::sin(a0)};
  const PointF end{c.x + radius * std::cos(a0 + sweep), c.y - radius * std::sin(a0 + sweep)};
  Path path;
  path.MoveTo(state_.current);
  // The direction comes from the sweep's sign, not from state_.clockwise as in EmfArc.
  AddArc(path, box, start, end, sweep < 0, ArcKind::Open, true);
  state_.current = end;
  Shape(path, false, true);
}

void Player::EmfText(Bytes r, std::uint32_t type) {
  // Bounds, graphics mode, x and y scale, then the text: reference point, length, string
  // offset, options, rectangle, advances offset. ExtTextOutA holds 8-bit characters.
  const bool wide = type == emr::kExtTextOutW;
  const PointF at = Point32(r, kEmfParams + 28);
  const std::size_t count = r.U32(kEmfParams + 36);
  const std::uint32_t offString = r.U32(kEmfParams + 40);
  const unsigned options = r.U32(kEmfParams + 44);
  const RectF rect = Rect32(r, kEmfParams + 48);
  const std::uint32_t offDx = r.U32(kEmfParams + 64);
  if (!r.HasArray(offString, count, wide ? 2 : 1) || !ChargeGlyphs(count)) return;
  std::vector<double> advances;
  // Advances are optional: with no offset, or an array that doesn't fit in the record, the list
  // stays empty and the text is still drawn, with the font's own spacing.
  if (offDx != 0 && r.HasArray(offDx, count, 4)) {
    for (std::size_t i = 0; i < count; ++i) advances.push_back(r.S32(offDx + i * 4));
  }
  std::u16string text;
  if (wide) {
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      text.push_back(static_cast<char16_t>(r.U16(offString + i * 2)));
  } else {
    // DecodeText may shorten advances to one per character, so this has to come before both are
    // moved into Text.
    text = DecodeText(r.Sub(offString, count), state_.font.charset, advances);
  }
  Text(at, std::move(text), std::move(advances), options, rect);
}

}  // namespace vcl::meta
