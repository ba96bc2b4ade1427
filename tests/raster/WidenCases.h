#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vcl/graphics/metafile/Device.h"

// Wide pens as GDI draws them: one small picture per case, its pen stroking a polyline in
// device pixels (the picture maps one to one).
namespace widen {

struct Case {
  std::string name;
  int width = 1;
  vcl::meta::PenCap cap = vcl::meta::PenCap::Round;
  vcl::meta::PenJoin join = vcl::meta::PenJoin::Round;
  vcl::meta::PenStyle style = vcl::meta::PenStyle::Solid;
  double miterLimit = 10;
  std::vector<std::pair<int, int>> points;
  bool closed = false;
};

inline constexpr int kSize = 64;  // each case's picture, square

inline const char* CapName(vcl::meta::PenCap c) {
  return c == vcl::meta::PenCap::Round    ? "round"
         : c == vcl::meta::PenCap::Square ? "square"
                                          : "flat";
}
inline const char* JoinName(vcl::meta::PenJoin j) {
  return j == vcl::meta::PenJoin::Round   ? "round"
         : j == vcl::meta::PenJoin::Bevel ? "bevel"
                                          : "miter";
}

inline std::vector<Case> Cases() {
  using vcl::meta::PenCap;
  using vcl::meta::PenJoin;
  using vcl::meta::PenStyle;
  std::vector<Case> out;
  // One segment each way and slope, each end.
  const std::vector<std::pair<int, int>> directions = {{30, 0},    {-30, 0},  {0, 30},   {0, -30},
                                                       {21, 21},   {-21, 21}, {28, 14},  {10, 30},
                                                       {-30, -10}, {25, -10}, {-7, -29}, {29, 1}};
  for (const int w : {2, 3, 5, 8, 13}) {
    for (const PenCap cap : {PenCap::Round, PenCap::Square, PenCap::Flat}) {
      for (const auto& [dx, dy] : directions) {
        Case c;
        c.name = "line_w" + std::to_string(w) + "_" + CapName(cap) + "_" + std::to_string(dx) +
                 "_" + std::to_string(dy);
        c.width = w;
        c.cap = cap;
        const int x0 = 32 - dx / 2, y0 = 32 - dy / 2;
        c.points = {{x0, y0}, {x0 + dx, y0 + dy}};
        out.push_back(c);
      }
    }
  }
  // Two segments meeting at angles from 180 degrees to around GDI's miter limit of 10
  // (11.5 degrees between them).
  const std::vector<std::pair<int, int>> turns = {{20, 8},  {20, 0},  {0, 20},  {-20, 20},
                                                  {-20, 8}, {-20, 5}, {-20, 4}, {-20, 3}};
  for (const int w : {4, 7, 12, 20}) {
    for (const PenJoin join : {PenJoin::Round, PenJoin::Bevel, PenJoin::Miter}) {
      for (std::size_t t = 0; t < turns.size(); ++t) {
        Case c;
        c.name = "join_w" + std::to_string(w) + "_" + JoinName(join) + "_" + std::to_string(t);
        c.width = w;
        c.cap = PenCap::Flat;
        c.join = join;
        const auto [tx, ty] = turns[t];
        c.points = {{8, 40}, {36, 40}, {36 + tx, 40 - ty}};
        out.push_back(c);
      }
    }
  }
  // Closed figures, a polyline crossing itself, a width of 20, a dot.
  for (const PenJoin join : {PenJoin::Round, PenJoin::Bevel, PenJoin::Miter}) {
    for (const int w : {3, 6, 11}) {
      const std::string suffix = std::string("_w") + std::to_string(w) + "_" + JoinName(join);
      out.push_back({"triangle" + suffix,
                     w,
                     PenCap::Round,
                     join,
                     PenStyle::Solid,
                     10,
                     {{12, 50}, {32, 12}, {52, 44}},
                     true});
      out.push_back({"rect" + suffix,
                     w,
                     PenCap::Round,
                     join,
                     PenStyle::Solid,
                     10,
                     {{14, 14}, {50, 14}, {50, 46}, {14, 46}},
                     true});
      out.push_back({"star" + suffix,
                     w,
                     PenCap::Flat,
                     join,
                     PenStyle::Solid,
                     10,
                     {{10, 26}, {54, 26}, {18, 54}, {32, 8}, {46, 54}, {10, 26}},
                     false});
    }
  }
  for (const PenCap cap : {PenCap::Round, PenCap::Square, PenCap::Flat}) {
    out.push_back({std::string("wide20_") + CapName(cap),
                   20,
                   cap,
                   PenJoin::Round,
                   PenStyle::Solid,
                   10,
                   {{16, 20}, {46, 42}},
                   false});
    out.push_back({std::string("dot_w9_") + CapName(cap),
                   9,
                   cap,
                   PenJoin::Round,
                   PenStyle::Solid,
                   10,
                   {{30, 30}, {30, 30}},
                   false});
  }
  // A geometric pen one pixel wide (or of width 0) draws GDI's one-pixel line, its ends
  // as that line's whatever the cap.
  for (const int w : {0, 1}) {
    for (const PenCap cap : {PenCap::Round, PenCap::Square, PenCap::Flat}) {
      for (const auto& [dx, dy] : {std::pair{30, 0}, {0, -30}, {21, 21}, {-28, 14}}) {
        Case c;
        c.name = "thin_w" + std::to_string(w) + "_" + CapName(cap) + "_" + std::to_string(dx) +
                 "_" + std::to_string(dy);
        c.width = w;
        c.cap = cap;
        const int x0 = 32 - dx / 2, y0 = 32 - dy / 2;
        c.points = {{x0, y0}, {x0 + dx, y0 + dy}, {x0 + dx, y0 + dy + 10}};
        out.push_back(c);
      }
    }
  }
  for (const PenStyle style : {PenStyle::Dash, PenStyle::Dot}) {
    out.push_back({"thin_dash" + std::to_string(static_cast<int>(style)),
                   1,
                   PenCap::Flat,
                   PenJoin::Miter,
                   style,
                   10,
                   {{4, 10}, {60, 10}, {60, 30}, {8, 58}},
                   false});
  }
  // Styled geometric pens.
  for (const PenStyle style :
       {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot, PenStyle::DashDotDot}) {
    for (const PenCap cap : {PenCap::Flat, PenCap::Round, PenCap::Square}) {
      const std::string suffix = std::to_string(static_cast<int>(style)) + "_" + CapName(cap);
      out.push_back({"dash_line" + suffix,
                     3,
                     cap,
                     PenJoin::Miter,
                     style,
                     10,
                     {{4, 10}, {60, 10}, {60, 30}, {8, 58}},
                     false});
      out.push_back({"dash_rect" + suffix,
                     4,
                     cap,
                     PenJoin::Miter,
                     style,
                     10,
                     {{10, 10}, {54, 10}, {54, 54}, {10, 54}},
                     true});
    }
  }
  return out;
}

// EXTCREATEPEN's style bits for a case's pen.
inline std::uint32_t PenStyleBits(const Case& c) {
  std::uint32_t bits = 0x10000;  // geometric
  bits |= c.cap == vcl::meta::PenCap::Round    ? 0
          : c.cap == vcl::meta::PenCap::Square ? 0x100
                                               : 0x200;
  bits |= c.join == vcl::meta::PenJoin::Round   ? 0
          : c.join == vcl::meta::PenJoin::Bevel ? 0x1000
                                                : 0x2000;
  bits |= static_cast<std::uint32_t>(c.style);  // PS_SOLID .. PS_DASHDOTDOT in order
  return bits;
}

}  // namespace widen
