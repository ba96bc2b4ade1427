#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "vcl/graphics/metafile/Records.h"

// Ellipses, rounded rectangles, arcs, chords and pies as GDI draws them: one small picture
// per case, a black pen over a red brush, the picture mapping one to one (or mirrored).
namespace shapes {

inline constexpr int kSize = 64;  // each case's picture, square

enum class Kind { Ellipse, RoundRect, Arc, ArcTo, Chord, Pie, Rectangle };
// The page as it lands on the picture: one to one, mirrored on an axis, or scaled down by
// 64/100 across and 64/90 down.
enum class Mirror { None, X, Y, Scaled };

struct Case {
  std::string name;
  Kind kind = Kind::Ellipse;
  int left = 0, top = 0, right = 0, bottom = 0;
  int a = 0, b = 0, c = 0, d = 0;  // corner width and height, or the radial points
  int pen = 1;                     // 0: no pen
  bool brush = true;
  bool clockwise = false;
  Mirror mirror = Mirror::None;
  bool wmf = false;          // a WMF's record, played in GDI's compatible mode, instead of an EMF's
  bool insideFrame = false;  // the pen drawn inside the box
  int dashes = 0;            // the pen's style: 1 dashed, 2 dotted
};

inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::Ellipse:
      return "ellipse";
    case Kind::RoundRect:
      return "roundrect";
    case Kind::Arc:
      return "arc";
    case Kind::ArcTo:
      return "arcto";
    case Kind::Chord:
      return "chord";
    case Kind::Pie:
      return "pie";
    case Kind::Rectangle:
      return "rectangle";
  }
  return "";
}

inline std::vector<Case> Cases() {
  std::vector<Case> out;
  // Boxes tiny to middling, even and odd each way, and one a pixel high.
  struct Box {
    int left, top, right, bottom;
  };
  const std::vector<Box> boxes = {{30, 30, 33, 33}, {30, 30, 34, 34}, {28, 29, 33, 35},
                                  {20, 25, 27, 29}, {20, 22, 40, 36}, {11, 13, 32, 28},
                                  {9, 12, 49, 37},  {10, 31, 50, 32}, {6, 4, 58, 60}};
  // Radial points: the quarters' ends, rays between them, and both rays the same.
  struct Rays {
    int x1, y1, x2, y2;
  };
  const std::vector<Rays> rays = {
      {64, 32, 32, 0}, {0, 10, 60, 50}, {40, 64, 41, 0}, {5, 5, 5, 5}, {50, 20, 10, 25}};
  // A case of a kind over a box, with its corner size or its radial points.
  auto shape = [](Kind kind, const Box& r, int a, int b, int c, int d) {
    Case s;
    s.kind = kind;
    s.left = r.left;
    s.top = r.top;
    s.right = r.right;
    s.bottom = r.bottom;
    s.a = a;
    s.b = b;
    s.c = c;
    s.d = d;
    return s;
  };
  auto name = [](const Case& c, std::size_t box, const std::string& more) {
    return std::string(KindName(c.kind)) + "_b" + std::to_string(box) + "_p" +
           std::to_string(c.pen) + (c.brush ? "" : "_hollow") + more;
  };
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& r = boxes[i];
    for (const int pen : {1, 3, 4, 0}) {
      Case c = shape(Kind::Ellipse, r, 0, 0, 0, 0);
      c.pen = pen;
      c.name = name(c, i, "");
      out.push_back(c);
      c.kind = Kind::RoundRect;
      for (const auto& [w, h] : {std::pair{9, 6}, std::pair{4, 15}, std::pair{2, 8}}) {
        c.a = w;
        c.b = h;
        c.name = name(c, i, "_c" + std::to_string(w) + "x" + std::to_string(h));
        out.push_back(c);
      }
      for (const Kind kind : {Kind::Arc, Kind::Chord, Kind::Pie}) {
        if (kind == Kind::Arc && pen == 0) continue;
        for (std::size_t k = 0; k < rays.size(); ++k) {
          for (const bool clockwise : {false, true}) {
            c.kind = kind;
            c.a = rays[k].x1;
            c.b = rays[k].y1;
            c.c = rays[k].x2;
            c.d = rays[k].y2;
            c.clockwise = clockwise;
            c.name = name(c, i, "_r" + std::to_string(k) + (clockwise ? "_cw" : "_ccw"));
            out.push_back(c);
          }
        }
      }
    }
  }
  // Outlines alone, ArcTo's line from the current position, and mappings that mirror an
  // axis, where the arc's direction is taken on the page.
  for (const Kind kind : {Kind::Ellipse, Kind::Pie, Kind::ArcTo, Kind::Chord}) {
    for (const Mirror mirror : {Mirror::None, Mirror::X, Mirror::Y}) {
      for (const bool clockwise : {false, true}) {
        Case c = shape(kind, boxes[6], 60, 10, 5, 30);
        c.pen = kind == Kind::Chord ? 3 : 1;
        c.brush = kind != Kind::Ellipse;
        c.clockwise = clockwise;
        c.mirror = mirror;
        c.name = name(c, 6, "_r9") + (clockwise ? "_cw" : "_ccw") +
                 (mirror == Mirror::X   ? "_mirror_x"
                  : mirror == Mirror::Y ? "_mirror_y"
                                        : "");
        out.push_back(c);
      }
    }
  }
  // Scaled pages: the box's corners, the corner ellipse and the pen each rounded on the
  // device.
  for (const Kind kind :
       {Kind::Rectangle, Kind::Ellipse, Kind::RoundRect, Kind::Arc, Kind::Chord, Kind::Pie}) {
    for (const int pen : {1, 5}) {
      const bool round = kind == Kind::RoundRect;
      Case c = shape(kind, {14, 19, 77, 58}, round ? 23 : 90, round ? 17 : 30, 15, 40);
      c.pen = pen;
      c.mirror = Mirror::Scaled;
      c.name = name(c, boxes.size(), "_scaled");
      out.push_back(c);
    }
  }
  // The same shapes from a WMF, whose rectangle outline GDI draws inside the box, and an
  // EMF's rectangles, whose outline GDI draws on it.
  for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{5}, std::size_t{6}}) {
    const Box& r = boxes[i];
    for (const int pen : {1, 3, 4, 0}) {
      for (const Kind kind : {Kind::Rectangle, Kind::Ellipse, Kind::RoundRect, Kind::Pie}) {
        for (const bool wmf : {false, true}) {
          if (!wmf && kind != Kind::Rectangle) continue;
          const bool round = kind == Kind::RoundRect;
          Case c = shape(kind, r, round ? 9 : 50, round ? 6 : 20, 10, 25);
          c.pen = pen;
          c.wmf = wmf;
          c.name = name(c, i, wmf ? "_wmf" : "");
          out.push_back(c);
        }
      }
    }
  }
  // Pens drawn inside the box, from thin to wider than a small box.
  for (std::size_t i : {std::size_t{2}, std::size_t{4}, std::size_t{6}}) {
    const Box& r = boxes[i];
    for (const int pen : {1, 4, 5, 9}) {
      for (const Kind kind :
           {Kind::Rectangle, Kind::Ellipse, Kind::RoundRect, Kind::Pie, Kind::Arc}) {
        for (const bool wmf : {false, true}) {
          const bool round = kind == Kind::RoundRect;
          Case c = shape(kind, r, round ? 9 : 50, round ? 6 : 20, 10, 25);
          c.pen = pen;
          c.wmf = wmf;
          c.insideFrame = true;
          c.name = name(c, i, std::string("_inside") + (wmf ? "_wmf" : ""));
          out.push_back(c);
        }
      }
    }
  }
  // Dashed and dotted outlines, their pattern running on around the shape.
  for (std::size_t i : {std::size_t{4}, std::size_t{6}, std::size_t{8}}) {
    const Box& r = boxes[i];
    for (const int dashes : {1, 2}) {
      for (const Kind kind : {Kind::Ellipse, Kind::RoundRect, Kind::Pie, Kind::Arc}) {
        for (const bool wmf : {false, true}) {
          const bool round = kind == Kind::RoundRect;
          Case c = shape(kind, r, round ? 15 : 50, round ? 11 : 20, 10, 25);
          c.brush = false;
          c.wmf = wmf;
          c.dashes = dashes;
          c.name = name(c, i, std::string(dashes == 1 ? "_dash" : "_dot") + (wmf ? "_wmf" : ""));
          out.push_back(c);
        }
      }
    }
  }
  return out;
}

// The case as a WMF: pen in slot 0, brush in slot 1, then the shape (its words last
// parameter first, as WMF records hold them).
inline std::vector<std::uint8_t> WmfPicture(const Case& c) {
  namespace wmf = vcl::meta::wmf;
  iconmeta::WmfBuilder b;
  b.Record(wmf::kCreatePenIndirect,
           {c.pen > 0 ? (c.insideFrame ? 6 : c.dashes) : 5, c.pen, 0, 0x0000, 0x0000});
  b.Record(wmf::kCreateBrushIndirect, {c.brush ? 0 : 1, 0x00FF, 0x0000, 0});
  b.Record(wmf::kSelectObject, {0});
  b.Record(wmf::kSelectObject, {1});
  if (c.dashes) b.Record(wmf::kSetBkMode, {1});  // the gaps left as they are
  const std::vector<int> box = {c.bottom, c.right, c.top, c.left};
  auto with = [&](std::vector<int> first) {
    first.insert(first.end(), box.begin(), box.end());
    return first;
  };
  switch (c.kind) {
    case Kind::Rectangle:
      b.Record(wmf::kRectangle, box);
      break;
    case Kind::Ellipse:
      b.Record(wmf::kEllipse, box);
      break;
    case Kind::RoundRect:
      b.Record(wmf::kRoundRect, with({c.b, c.a}));
      break;
    default:
      b.Record(c.kind == Kind::Arc     ? wmf::kArc
               : c.kind == Kind::Chord ? wmf::kChord
                                       : wmf::kPie,
               with({c.d, c.c, c.b, c.a}));
      break;
  }
  return b.Finish(kSize, kSize);
}

// The case as an EMF: pen in slot 1 (or none), red brush in slot 2 (or none), the arc
// direction, the mapping, then the shape.
inline std::vector<std::uint8_t> Picture(const Case& c) {
  if (c.wmf) return WmfPicture(c);
  namespace emr = vcl::meta::emr;
  using iconmeta::Writer;
  iconmeta::EmfBuilder b;
  if (c.pen > 0) {
    b.Record(emr::kCreatePen,
             Writer().U32(1).U32(c.insideFrame ? 6 : c.dashes).S32(c.pen).S32(0).U32(0x000000));
    b.Record(emr::kSelectObject, Writer().U32(1));
  } else {
    b.Record(emr::kSelectObject, Writer().U32(0x80000008));  // the null pen
  }
  if (c.brush) {
    b.Record(emr::kCreateBrushIndirect, Writer().U32(2).U32(0).U32(0x0000FF).U32(0));
    b.Record(emr::kSelectObject, Writer().U32(2));
  } else {
    b.Record(emr::kSelectObject, Writer().U32(0x80000005));  // the hollow brush
  }
  b.Record(emr::kSetArcDirection, Writer().U32(c.clockwise ? 2 : 1));
  if (c.dashes) b.Record(emr::kSetBkMode, Writer().U32(1));  // the gaps left as they are
  if (c.mirror == Mirror::Scaled) {
    b.Record(emr::kSetMapMode, Writer().U32(8));  // anisotropic
    b.Record(emr::kSetWindowExtEx, Writer().S32(100).S32(90));
    b.Record(emr::kSetViewportExtEx, Writer().S32(kSize).S32(kSize));
  } else if (c.mirror != Mirror::None) {
    const bool x = c.mirror == Mirror::X;
    b.Record(emr::kSetMapMode, Writer().U32(8));  // anisotropic
    b.Record(emr::kSetWindowExtEx, Writer().S32(kSize).S32(kSize));
    b.Record(emr::kSetViewportExtEx, Writer().S32(x ? -kSize : kSize).S32(x ? kSize : -kSize));
    b.Record(emr::kSetViewportOrgEx, Writer().S32(x ? kSize : 0).S32(x ? 0 : kSize));
  }
  Writer box = Writer().S32(c.left).S32(c.top).S32(c.right).S32(c.bottom);
  switch (c.kind) {
    case Kind::Ellipse:
      b.Record(emr::kEllipse, box);
      break;
    case Kind::Rectangle:
      b.Record(emr::kRectangle, box);
      break;
    case Kind::RoundRect:
      b.Record(emr::kRoundRect, box.S32(c.a).S32(c.b));
      break;
    case Kind::ArcTo:
      b.Record(emr::kMoveToEx, Writer().S32(2).S32(60));
      b.Record(emr::kArcTo, box.S32(c.a).S32(c.b).S32(c.c).S32(c.d));
      break;
    case Kind::Arc:
    case Kind::Chord:
    case Kind::Pie:
      b.Record(c.kind == Kind::Arc     ? emr::kArc
               : c.kind == Kind::Chord ? emr::kChord
                                       : emr::kPie,
               box.S32(c.a).S32(c.b).S32(c.c).S32(c.d));
      break;
  }
  return b.Finish(kSize, kSize);
}

}  // namespace shapes
