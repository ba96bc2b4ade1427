#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vcl/graphics/raster/Raster.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

// The line, fill, mix and ternary cases below are the ones fixtures/raster_rules.emf
// (tests/gdiref) draws, where GDI under Wine puts exactly these pixels.
namespace {

using vcl::Pixel;
using vcl::Surface;
using vcl::meta::Mix;
using vcl::meta::PixelRect;
using vcl::meta::Region;
using vcl::raster::Figure;
using vcl::raster::Ink;
using vcl::raster::IPoint;
using vcl::raster::Raster;

constexpr Pixel kInk = 0xFF000000u;

using PixelSet = std::set<std::pair<int, int>>;

// The pixels a raster has drawn on (anything not transparent).
PixelSet Drawn(const Surface& s) {
  PixelSet out;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if (s.At(x, y) != 0) out.insert({x, y});
  return out;
}

std::string Show(const PixelSet& set) {
  std::string out;
  char pixel[32];
  for (const auto& [x, y] : set) {
    std::snprintf(pixel, sizeof pixel, "(%d,%d)", x, y);
    out += pixel;
  }
  return out;
}

PixelSet LinePixels(IPoint a, IPoint b, int side = 16) {
  Raster r(side, side);
  r.Line(a, b, Ink::Solid(kInk, Mix::CopyPen), {}, 0);
  return Drawn(r.Take());
}

TEST(RasterLine, PixelsPerDirectionEndBeforeTheLastPoint) {
  // From (8,8): the end point is never drawn, and where the line passes exactly between two
  // pixels, the octants that GDI biases take the pixel nearer the start.
  const struct {
    IPoint to;
    PixelSet want;
  } cases[] = {
      {{12, 8}, {{8, 8}, {9, 8}, {10, 8}, {11, 8}}},
      {{4, 8}, {{8, 8}, {7, 8}, {6, 8}, {5, 8}}},
      {{8, 11}, {{8, 8}, {8, 9}, {8, 10}}},
      {{8, 5}, {{8, 8}, {8, 7}, {8, 6}}},
      {{11, 11}, {{8, 8}, {9, 9}, {10, 10}}},
      {{5, 5}, {{8, 8}, {7, 7}, {6, 6}}},
      // Slope 1/2, ties at odd steps: towards the end in octant 1, towards the start in 5.
      {{12, 10}, {{8, 8}, {9, 8}, {10, 9}, {11, 9}}},
      {{4, 6}, {{8, 8}, {7, 7}, {6, 7}, {5, 6}}},
      // Steep, slope 2: octant 2 ties away from the start, octant 6 towards it.
      {{10, 12}, {{8, 8}, {8, 9}, {9, 10}, {9, 11}}},
      {{6, 4}, {{8, 8}, {7, 7}, {7, 6}, {6, 5}}},
      // Octants 3 and 8 take the bias too, 4 and 7 do not.
      {{6, 12}, {{8, 8}, {7, 9}, {7, 10}, {6, 11}}},
      {{12, 6}, {{8, 8}, {9, 7}, {10, 7}, {11, 6}}},
      {{4, 10}, {{8, 8}, {7, 8}, {6, 9}, {5, 9}}},
      {{10, 4}, {{8, 8}, {8, 7}, {9, 6}, {9, 5}}},
      {{8, 8}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
    EXPECT_EQ(Show(LinePixels({8, 8}, c.to)), Show(c.want));
  }
}

TEST(RasterLine, ALineAndItsReverseCoverTheSamePixelsBetweenTheirEnds) {
  for (int dx = -7; dx <= 7; ++dx) {
    for (int dy = -7; dy <= 7; ++dy) {
      if (dx == 0 && dy == 0) continue;
      SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
      const IPoint a{8, 8}, b{8 + dx, 8 + dy};
      PixelSet forward = LinePixels(a, b), backward = LinePixels(b, a);
      forward.insert({b.x, b.y});
      backward.insert({a.x, a.y});
      EXPECT_EQ(Show(forward), Show(backward));
    }
  }
}

TEST(RasterLine, ALineCutByTheRasterOrTheClipKeepsItsPixelsInside) {
  // Lines from far outside, drawn on a small raster and with a comb clip, against the same
  // lines drawn whole on a raster that holds them.
  const Region comb = Region(PixelRect{0, 0, 5, 40})
                          .Combined(Region(PixelRect{9, 3, 17, 21}), Region::Op::Unite)
                          .Combined(Region(PixelRect{25, 0, 40, 40}), Region::Op::Unite);
  const std::pair<IPoint, IPoint> lines[] = {{{-1000, -333}, {50, 17}},
                                             {{-7, 95}, {33, -260}},
                                             {{45, 3}, {-20, 30}},
                                             {{3, -50}, {36, 85}},
                                             {{-600, 20}, {700, 21}}};
  constexpr int kFar = 2000;
  for (const auto& [a, b] : lines) {
    SCOPED_TRACE(std::to_string(a.x) + "," + std::to_string(a.y));
    Raster whole(2 * kFar, 2 * kFar);
    whole.Line({a.x + kFar, a.y + kFar}, {b.x + kFar, b.y + kFar}, Ink::Solid(kInk, Mix::CopyPen),
               {}, 0);
    const Surface all = whole.Take();
    for (const bool clipped : {false, true}) {
      Raster r(40, 40);
      if (clipped) r.SetClip(&comb);
      r.Line(a, b, Ink::Solid(kInk, Mix::CopyPen), {}, 0);
      const Surface got = r.Take();
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
          bool inClip = !clipped;
          for (const PixelRect& p : comb.Rects())
            inClip |= x >= p.left && x < p.right && y >= p.top && y < p.bottom;
          ASSERT_EQ(got.At(x, y), inClip ? all.At(x + kFar, y + kFar) : 0u) << x << "," << y;
        }
    }
  }
}

TEST(RasterLine, DashesRunOnAcrossTheSegmentsOfAFigure) {
  // GDI's dot is three on, three off, counted along the line from where the figure starts.
  Raster r(20, 3);
  const std::vector<int>& dots = vcl::raster::CosmeticDashes(vcl::meta::PenStyle::Dot);
  const Ink ink = Ink::Solid(kInk, Mix::CopyPen);
  int phase = r.Line({0, 1}, {4, 1}, ink, dots, 0);
  phase = r.Line({4, 1}, {11, 1}, ink, dots, phase);
  r.Line({11, 1}, {16, 1}, ink, dots, phase);
  std::string row;
  const Surface s = r.Take();
  for (int x = 0; x < 17; ++x) row += s.At(x, 1) ? '#' : '.';
  EXPECT_EQ(row, "###...###...###..");
}

TEST(RasterCurve, CubicsAreHalvedUntilFlatAsGdiHalvesThem) {
  // Control points on the chord: no halving at all.
  std::vector<IPoint> straight;
  vcl::raster::FlattenCubic({0, 0}, {1, 0}, {2, 0}, {3, 0}, straight);
  EXPECT_EQ(straight, (std::vector<IPoint>{{3, 0}}));
  // A control point beyond an end is never flat, however close.
  std::vector<IPoint> overshoot;
  vcl::raster::FlattenCubic({0, 0}, {4, 0}, {2, 0}, {3, 0}, overshoot);
  EXPECT_GT(overshoot.size(), 1u);
  // A quarter of a circle of radius 1000: halved at most eight times, ending on its end,
  // every point within a pixel of the curve.
  std::vector<IPoint> arc;
  vcl::raster::FlattenCubic({1000, 0}, {1000, 552}, {552, 1000}, {0, 1000}, arc);
  EXPECT_LE(arc.size(), 256u);
  EXPECT_GE(arc.size(), 16u);
  EXPECT_EQ(arc.back(), (IPoint{0, 1000}));
  for (const IPoint& p : arc) EXPECT_NEAR(std::hypot(p.x, p.y), 1000, 1.5) << p.x << "," << p.y;
}

PixelSet Filled(const std::vector<std::vector<IPoint>>& figures, bool winding) {
  Raster r(16, 16);
  r.Polygon(figures, winding, Ink::Solid(kInk, Mix::CopyPen));
  return Drawn(r.Take());
}

PixelSet Box(int left, int top, int right, int bottom) {
  PixelSet out;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) out.insert({x, y});
  return out;
}

TEST(RasterFill, APixelIsInsideWhenItsTopLeftCornerIs) {
  // A rectangle fills its left and top edges, not its right and bottom ones.
  EXPECT_EQ(Show(Filled({{{2, 2}, {6, 2}, {6, 5}, {2, 5}}}, false)), Show(Box(2, 2, 6, 5)));
  // The same pixels either way round.
  EXPECT_EQ(Show(Filled({{{2, 2}, {2, 5}, {6, 5}, {6, 2}}}, true)), Show(Box(2, 2, 6, 5)));
  // Right triangles: a corner exactly on the hypotenuse is in where that is a left edge and
  // out where it is a right one.
  EXPECT_EQ(Show(Filled({{{1, 1}, {5, 5}, {1, 5}}}, false)),
            Show({{1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {3, 4}}));
  EXPECT_EQ(Show(Filled({{{1, 1}, {5, 1}, {5, 5}}}, false)),
            Show({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}, {3, 3}, {4, 3}, {4, 4}}));
  // Abutting figures share their edge pixels once.
  PixelSet left = Filled({{{0, 0}, {7, 0}, {3, 9}, {0, 9}}}, false);
  PixelSet right = Filled({{{7, 0}, {12, 0}, {12, 9}, {3, 9}}}, false);
  PixelSet both = Filled({{{0, 0}, {12, 0}, {12, 9}, {0, 9}}}, false);
  for (const auto& p : left) EXPECT_FALSE(right.contains(p)) << p.first << "," << p.second;
  left.insert(right.begin(), right.end());
  EXPECT_EQ(Show(left), Show(both));
}

TEST(RasterFill, TheFillModeDecidesOverlaps) {
  // Two squares turning the same way overlap in 4..6: winding fills it, alternate leaves it.
  const std::vector<std::vector<IPoint>> squares{{{2, 2}, {6, 2}, {6, 6}, {2, 6}},
                                                 {{4, 4}, {8, 4}, {8, 8}, {4, 8}}};
  PixelSet union_ = Box(2, 2, 6, 6);
  const PixelSet second = Box(4, 4, 8, 8);
  union_.insert(second.begin(), second.end());
  EXPECT_EQ(Show(Filled(squares, true)), Show(union_));
  PixelSet ring = union_;
  for (const auto& p : Box(4, 4, 6, 6)) ring.erase(p);
  EXPECT_EQ(Show(Filled(squares, false)), Show(ring));
  // Turning opposite ways, the overlap cancels under winding too.
  const std::vector<std::vector<IPoint>> opposed{{{2, 2}, {6, 2}, {6, 6}, {2, 6}},
                                                 {{4, 4}, {4, 8}, {8, 8}, {8, 4}}};
  EXPECT_EQ(Show(Filled(opposed, true)), Show(ring));
}

TEST(RasterFill, ClippingKeepsExactlyTheRegionsSpans) {
  const Region clip = Region(PixelRect{1, 1, 3, 9})
                          .Combined(Region(PixelRect{5, 0, 6, 12}), Region::Op::Unite)
                          .Combined(Region(PixelRect{8, 4, 20, 6}), Region::Op::Unite);
  Raster r(12, 12);
  r.SetClip(&clip);
  r.Polygon({{{-5, -5}, {40, -5}, {40, 40}, {-5, 40}}}, false, Ink::Solid(kInk, Mix::CopyPen));
  PixelSet want = Box(1, 1, 3, 9);
  for (const auto& b : {Box(5, 0, 6, 12), Box(8, 4, 12, 6)}) want.insert(b.begin(), b.end());
  EXPECT_EQ(Show(Drawn(r.Take())), Show(want));
  EXPECT_EQ(r.Cost().pixels, want.size());
}

// Figures reaching far past the raster on both sides fill what lies inside it as they fill
// a raster large enough to hold them, by either rule, within a clip too, each pixel once.
TEST(RasterFill, FiguresReachingPastTheRasterFillItAsALargerRasterDoes) {
  // A star crossing itself, and a comb whose spine lies far left and whose teeth end far
  // right of the raster.
  std::vector<IPoint> star, comb{{-300, -10}};
  for (int i = 0; i < 7; ++i) {
    const double a = i * 4 * 3.14159265358979 / 7;
    star.push_back({static_cast<int>(std::lround(10 + 250 * std::cos(a))),
                    static_cast<int>(std::lround(10 + 14 * std::sin(a)))});
  }
  for (int t = 0; t < 8; ++t) {
    comb.push_back({300, 5 * t - 10});
    comb.push_back({300, 5 * t - 8});
    comb.push_back({t < 7 ? -290 : -300, 5 * t - 8});
    if (t < 7) comb.push_back({-290, 5 * t - 5});
  }
  std::reverse(comb.begin(), comb.end());  // against the star: its teeth cancel it by winding
  const std::vector<std::vector<IPoint>> figures{star, comb};
  const Region clip = Region(PixelRect{4, 0, 15, 9});
  constexpr int kShiftX = 340, kShiftY = 20;
  for (const bool winding : {true, false}) {
    for (const Region* c : {static_cast<const Region*>(nullptr), &clip}) {
      Raster small(20, 20);
      small.SetClip(c);
      small.Polygon(figures, winding, Ink::Solid(kInk, Mix::CopyPen));
      const auto pixels = small.Cost().pixels;
      const PixelSet drawn = Drawn(small.Take());

      std::vector<std::vector<IPoint>> moved = figures;
      for (auto& f : moved)
        for (IPoint& p : f) p = {p.x + kShiftX, p.y + kShiftY};
      Raster large(700, 80);
      large.Polygon(moved, winding, Ink::Solid(kInk, Mix::CopyPen));
      const PixelRect keep = c ? c->Bounds() : PixelRect{0, 0, 20, 20};
      PixelSet want;
      for (const auto& [x, y] : Drawn(large.Take()))
        if (x - kShiftX >= keep.left && x - kShiftX < keep.right && y - kShiftY >= keep.top &&
            y - kShiftY < keep.bottom)
          want.insert({x - kShiftX, y - kShiftY});
      EXPECT_EQ(Show(drawn), Show(want)) << winding << " " << (c != nullptr);
      EXPECT_EQ(pixels, want.size());
      EXPECT_GT(want.size(), 10u);
      EXPECT_LT(want.size(),
                static_cast<std::size_t>((keep.right - keep.left) * (keep.bottom - keep.top)));
    }
  }
}

// Each channel bit of P and D through the mix's own definition.
TEST(RasterMix, AllSixteenMixesCombinePenAndDestination) {
  constexpr Pixel p = 0x005A33C3u, d = 0x00F0CC0Au;
  const struct {
    Mix mix;
    Pixel want;
  } cases[] = {
      {Mix::Black, 0},
      {Mix::NotMergePen, ~(d | p)},
      {Mix::MaskNotPen, ~p & d},
      {Mix::NotCopyPen, ~p},
      {Mix::MaskPenNot, p & ~d},
      {Mix::Not, ~d},
      {Mix::XorPen, p ^ d},
      {Mix::NotMaskPen, ~(p & d)},
      {Mix::MaskPen, p & d},
      {Mix::NotXorPen, ~(p ^ d)},
      {Mix::Nop, d},
      {Mix::MergeNotPen, ~p | d},
      {Mix::CopyPen, p},
      {Mix::MergePenNot, p | ~d},
      {Mix::MergePen, p | d},
      {Mix::White, ~Pixel{0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mix));
    Raster r(3, 1);
    r.Split();  // opaque layers: what lies below is d
    r.Span(0, 0, 3, Ink::Solid(d | kInk, Mix::CopyPen));
    r.Span(0, 1, 2, Ink::Solid(p, c.mix));
    EXPECT_EQ(r.Black().At(1, 0), (c.want & 0x00FFFFFFu) | kInk);
    EXPECT_EQ(r.Black().At(0, 0), d | kInk);
    EXPECT_EQ(r.Black().At(2, 0), d | kInk);
    // The same mix with the pen's colour varying along the row.
    Pixel row[1] = {d | kInk};
    const Pixel pens[1] = {p};
    vcl::raster::MixRow(c.mix, pens, row, 1);
    EXPECT_EQ(row[0], (c.want & 0x00FFFFFFu) | kInk);
  }
}

TEST(RasterBrush, HatchesAndPatternsAreAnchoredAtTheBrushOrigin) {
  vcl::meta::DevBrush hatch;
  hatch.style = vcl::meta::BrushStyle::Hatched;
  hatch.hatch = 4;  // cross: row 3 and column 4 of every eight
  hatch.color = 0xFF0000FFu;
  hatch.originX = 2;
  hatch.originY = 1;
  Raster r(16, 16);
  r.Polygon({{{0, 0}, {16, 0}, {16, 16}, {0, 16}}}, false, Ink(hatch, Mix::CopyPen));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool line = (y - 1 + 8) % 8 == 3 || (x - 2 + 8) % 8 == 4;
      ASSERT_EQ(r.Black().At(x, y), line ? 0xFF0000FFu : 0u) << x << "," << y;
    }
  vcl::meta::DevBrush pattern;
  pattern.style = vcl::meta::BrushStyle::Pattern;
  auto tile = std::make_shared<Surface>(2, 3, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      tile->Set(x, y,
                vcl::MakePixel(static_cast<std::uint8_t>(x * 100),
                               static_cast<std::uint8_t>(y * 50), 7, 255));
  pattern.pattern = tile;
  pattern.originX = -1;
  pattern.originY = 5;
  Raster q(7, 7);
  q.Polygon({{{0, 0}, {7, 0}, {7, 7}, {0, 7}}}, false, Ink(pattern, Mix::CopyPen));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      ASSERT_EQ(q.Black().At(x, y), tile->At((x + 1) % 2, ((y - 5) % 3 + 3) % 3)) << x << "," << y;
}

TEST(RasterRop, TernaryCodesOverAHatchReadPatternSourceAndDestination) {
  // Through the device: a two-pixel-high source blitted one to one over a destination,
  // with a vertical hatch (column 4) as the pattern.
  constexpr Pixel s0 = 0xFF00FF0Fu, dColour = 0xFF3355AAu, hatchColour = 0xFFF0F000u;
  const struct {
    std::uint8_t code;
    Pixel (*want)(Pixel p, Pixel s, Pixel d);
  } cases[] = {
      {0xCC, [](Pixel, Pixel s, Pixel) { return s; }},
      {0xF0, [](Pixel p, Pixel, Pixel) { return p; }},
      {0x5A, [](Pixel p, Pixel, Pixel d) { return p ^ d; }},
      {0x66, [](Pixel, Pixel s, Pixel d) { return s ^ d; }},
      {0xB8, [](Pixel p, Pixel s, Pixel d) { return (s & d) | (~s & p); }},
      {0xE2, [](Pixel p, Pixel s, Pixel d) { return (s & p) | (~s & d); }},
      {0x00, [](Pixel, Pixel, Pixel) { return Pixel{0}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    vcl::raster::RasterPaintDevice device(10, 2);
    vcl::meta::Path all;
    all.MoveTo({0, 0});
    all.LineTo({10, 0});
    all.LineTo({10, 2});
    all.LineTo({0, 2});
    all.Close();
    device.Fill(all, vcl::meta::SolidBrush(dColour), false);
    Surface source(10, 2, s0);
    vcl::meta::BlitOp op;
    op.rop = c.code;
    op.brush.style = vcl::meta::BrushStyle::Hatched;
    op.brush.hatch = 1;
    op.brush.color = hatchColour;
    op.brush.background = 0xFFFFFFFFu;
    device.Image(source, {}, op, 255);
    const Surface out = device.TakeResult();
    for (int x = 0; x < 10; ++x) {
      const Pixel p = x % 8 == 4 ? hatchColour : 0xFFFFFFFFu;
      EXPECT_EQ(out.At(x, 1), (c.want(p, s0, dColour) & 0x00FFFFFFu) | kInk) << x;
    }
  }
}

// An image mapped far beyond an int's range on any side (a file's stretch out of all
// proportion) draws nothing, rather than converting its reach to int.
TEST(RasterBlits, AnImageFarOffTheOutputDrawsNothing) {
  const vcl::meta::Affine far[] = {{1, 0, 0, 1, 0, -1.6e10},
                                   {1, 0, 0, 1, 0, 1.6e10},
                                   {1, 0, 0, 1, -1.6e10, 0},
                                   {1, 0, 0, 1, 1.6e10, 0}};
  for (const auto& t : far) {
    SCOPED_TRACE(t.dx + t.dy);
    vcl::raster::RasterPaintDevice device(4, 4);
    device.Image(Surface(2, 2, 0xFF00FF00u), t, {}, 255);
    EXPECT_EQ(device.TakeResult(), Surface(4, 4));
  }
}

TEST(RasterLayers, OneLayerUntilACallReadsWhatLiesBelow) {
  vcl::raster::RasterPaintDevice device(4, 1);
  vcl::meta::Path left;
  left.MoveTo({0, 0});
  left.LineTo({2, 0});
  left.LineTo({2, 1});
  left.LineTo({0, 1});
  left.Close();
  device.Fill(left, vcl::meta::SolidBrush(0xFF102030u), false);
  EXPECT_EQ(device.DrawCost(), 1);
  vcl::meta::Path all;
  all.MoveTo({0, 0});
  all.LineTo({4, 0});
  all.LineTo({4, 1});
  all.LineTo({0, 1});
  all.Close();
  vcl::meta::DevBrush invert = vcl::meta::SolidBrush(0xFFFFFFFFu);
  invert.mix = Mix::XorPen;
  device.Fill(all, invert, false);
  EXPECT_EQ(device.DrawCost(), 2);
  const Surface out = device.TakeResult();
  // Inverted colour where something was drawn; where nothing was, inverting black gives
  // white and inverting white gives black: the pixel shows what lies below turned over,
  // which one straight-alpha pixel cannot say, so it stays as over black.
  EXPECT_EQ(out.At(0, 0), 0xFFEFDFCFu);
  EXPECT_EQ(out.At(1, 0), 0xFFEFDFCFu);
  EXPECT_EQ(vcl::PixelA(out.At(3, 0)), 255u);
}

TEST(RasterGlyph, CoverageLevelsBlendAsGdisTextOverBothLayers) {
  // Levels none, half and full, over opaque grey and over nothing, half of it clipped away.
  const std::uint8_t levels[] = {0, 8, 16, 8, 16, 0};
  const vcl::meta::GdiTextBlender blend(0xFF0000C0u);
  constexpr Pixel kGrey = 0xFF808080u;
  Raster r(4, 2);
  r.Span(0, 0, 4, Ink::Solid(kGrey, Mix::CopyPen));
  const Region left(PixelRect{0, 0, 3, 2});
  r.SetClip(&left);
  r.Glyph(0, 0, 3, 2, 3, levels, blend);
  // Half covered over nothing: the picture is split, the glyph blended over each layer.
  EXPECT_TRUE(r.IsSplit());
  const Surface out = r.Take();
  EXPECT_EQ(out.At(0, 0), kGrey);
  EXPECT_EQ(out.At(1, 0), blend(kGrey, 8));
  EXPECT_EQ(out.At(2, 0), 0xFF0000C0u);
  EXPECT_EQ(out.At(3, 0), kGrey);  // outside the clip
  EXPECT_EQ(out.At(0, 1), vcl::meta::FromLayers(blend(vcl::clBlack, 8), blend(vcl::clWhite, 8)));
  EXPECT_EQ(out.At(1, 1), 0xFF0000C0u);
  EXPECT_EQ(out.At(2, 1), 0u);
  // Fully covered pixels alone need no second layer.
  Raster solid(2, 1);
  const std::uint8_t full[] = {16, 0};
  solid.Glyph(0, 0, 2, 1, 2, full, blend);
  EXPECT_FALSE(solid.IsSplit());
  EXPECT_EQ(solid.Take().At(0, 0), 0xFF0000C0u);
}

bool InRegion(const Region& region, int x, int y) {
  for (const auto& band : region.Bands())
    if (band.top <= y && y < band.bottom)
      for (std::size_t k = 0; k + 1 < band.spans.size(); k += 2)
        if (band.spans[k] <= x && x < band.spans[k + 1]) return true;
  return false;
}

// The pixels a flood from (x, y) should reach, walked pixel by pixel: slow and plain, to
// hold the raster's span walk to.
PixelSet FloodReference(const Surface& picture, int x, int y, Pixel color, bool surface,
                        const Region* clip) {
  PixelSet out;
  auto open = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < picture.Width() && py < picture.Height() &&
           (!clip || InRegion(*clip, px, py)) && !out.count({px, py}) &&
           (((picture.At(px, py) ^ color) & 0x00FFFFFFu) == 0) == surface;
  };
  std::vector<std::pair<int, int>> todo;
  if (open(x, y)) todo.emplace_back(x, y);
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    if (!open(px, py)) continue;
    out.insert({px, py});
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}})
      if (open(nx, ny)) todo.emplace_back(nx, ny);
  }
  return out;
}

// The pixels the raster's flood paints on a split copy of picture; each is painted once.
PixelSet RasterFlooded(const Surface& picture, int x, int y, Pixel color, bool surface,
                       const Region* clip) {
  constexpr Pixel kMark = 0xFF00FF00u;
  Raster r(picture.Width(), picture.Height());
  r.Split();
  for (int row = 0; row < picture.Height(); ++row)
    for (int col = 0; col < picture.Width(); ++col) r.RowOf(0, row)[col] = picture.At(col, row);
  r.SetClip(clip);
  r.Flood(0, x, y, color, surface, Ink::Solid(kMark, Mix::CopyPen));
  PixelSet got;
  for (int row = 0; row < picture.Height(); ++row)
    for (int col = 0; col < picture.Width(); ++col)
      if (r.Black().At(col, row) == kMark) got.insert({col, row});
  EXPECT_EQ(r.Cost().pixels, got.size()) << "a pixel painted twice";
  return got;
}

// A raster from rows of characters: '#' black, anything else white.
Surface FromRows(const std::vector<std::string>& rows) {
  Surface s(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.Row(y)[x] = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#'
                        ? 0xFF000000u
                        : 0xFFFFFFFFu;
  return s;
}

// Pixels marked 'x' in rows of characters.
PixelSet Marked(const std::vector<std::string>& rows) {
  PixelSet out;
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      if (rows[y][x] == 'x') out.insert({static_cast<int>(x), static_cast<int>(y)});
  return out;
}

TEST(RasterFlood, ReachesOnlyConnectedPixelsInsideTheClip) {
  // A walled pocket whose only openings are diagonal, and a wall pixel joined diagonally only.
  const Surface raster = FromRows({
      "........",
      ".######.",
      ".#....#.",
      ".#.##.#.",
      ".#.#..#.",
      ".###.##.",
      "....#...",
      "........",
  });
  constexpr Pixel kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
  const Region clipLeft(PixelRect{0, 0, 4, 8});
  const std::vector<std::string> pocket = {"........", "........", "..xxxx..", "..x..x..",
                                           "..x.xx..", "....x...", "........", "........"};
  const std::vector<std::string> nothing(8, "........");
  const struct {
    const char* what;
    int x, y;
    Pixel color;
    bool surface;
    const Region* clip;
    std::vector<std::string> want;
  } cases[] = {
      {"white surface from the pocket's foot: up, across and back down", 4, 5, kWhite, true,
       nullptr, pocket},
      {"up to a black border: the same pixels", 4, 5, kBlack, false, nullptr, pocket},
      {"the black walls as a surface: a diagonal neighbour does not join",
       1,
       1,
       kBlack,
       true,
       nullptr,
       {"........", ".xxxxxx.", ".x....x.", ".x.xx.x.", ".x.x..x.", ".xxx.xx.", "........",
        "........"}},
      {"a clip cuts the flood",
       2,
       2,
       kWhite,
       true,
       &clipLeft,
       {"........", "........", "..xx....", "..x.....", "..x.....", "........", "........",
        "........"}},
      {"a start outside the clip fills nothing", 6, 0, kWhite, true, &clipLeft, nothing},
      {"a start on the border fills nothing", 1, 1, kBlack, false, nullptr, nothing},
      {"a start outside the raster fills nothing", 8, 2, kWhite, true, nullptr, nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(RasterFlooded(raster, c.x, c.y, c.color, c.surface, c.clip)),
              Show(Marked(c.want)));
  }
}

TEST(RasterFlood, OnlyTheColourBitsCount) {
  Surface raster(3, 1, vcl::MakePixel(10, 20, 30));
  raster.Row(0)[1] = vcl::MakePixel(10, 20, 30) & 0x00FFFFFFu;  // same colour, no alpha
  EXPECT_EQ(RasterFlooded(raster, 0, 0, vcl::MakePixel(10, 20, 30), true, nullptr).size(), 3u);
}

TEST(RasterFlood, ReachesWhatGdisFloodReachesThroughAClip) {
  // Blotches of two colours under a comb of a clip, flooded from many starts in both modes
  // (over one colour, or up to a border of the other), against a plain pixel walk; a brush
  // that leaves every pixel as it was must not lead the walk back to pixels it filled.
  constexpr int kW = 40, kH = 30;
  constexpr Pixel kA = 0xFF204060u, kB = 0xFF802010u;
  Surface picture(kW, kH, kA);
  unsigned seed = 7;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 3 == 0) picture.Set(x, y, kB);
    }
  Region comb(PixelRect{0, 0, 3, kH});
  for (int x = 5; x < kW; x += 4)
    comb = comb.Combined(Region(PixelRect{x, x % 7, x + 2, kH}), Region::Op::Unite);
  comb = comb.Combined(Region(PixelRect{0, 20, kW, 23}), Region::Op::Unite);
  for (const bool surface : {true, false})
    for (const bool clipped : {false, true})
      for (int start = 0; start < 12; ++start) {
        const int x = (start * 13) % kW, y = (start * 7) % kH;
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const Pixel color = surface ? kA : kB;
        const Region* clip = clipped ? &comb : nullptr;
        const PixelSet got = RasterFlooded(picture, x, y, color, surface, clip);
        // Leaving every pixel as it was: the walk touches the same pixels.
        Raster same(kW, kH);
        same.Split();
        for (int row = 0; row < kH; ++row)
          for (int col = 0; col < kW; ++col) same.RowOf(0, row)[col] = picture.At(col, row);
        same.SetClip(clip);
        same.Flood(0, x, y, color, surface, Ink::Solid(0xFFFFFFFFu, Mix::MaskPen));
        EXPECT_EQ(same.Cost().pixels, got.size());
        EXPECT_EQ(Show(got), Show(FloodReference(picture, x, y, color, surface, clip)));
      }
}

TEST(RasterDevice, PensOfAboutAPixelDrawOnePixelLinesAndWiderOnesTheirArea) {
  const struct {
    double width;
    PixelSet want;
  } cases[] = {
      // A unit pen through a scale a hair above one: GDI's line, its end left out.
      {1.0000025, Box(2, 3, 7, 4)},
      {0, Box(2, 3, 7, 4)},
      {1.4, Box(2, 3, 7, 4)},
      // Wider: the pen's area, flat ends at the points, filled as a polygon.
      {2, Box(2, 2, 7, 4)},
      {3, Box(2, 2, 7, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    vcl::raster::RasterPaintDevice device(10, 8);
    vcl::meta::Path line;
    line.MoveTo({2, 3});
    line.LineTo({7, 3});
    vcl::meta::DevPen pen;
    pen.width = c.width;
    pen.cap = vcl::meta::PenCap::Flat;
    device.Stroke(line, pen);
    EXPECT_EQ(Show(Drawn(device.TakeResult())), Show(c.want));
  }
}

TEST(RasterDevice, AWidePensDashesAreMultiplesOfItsWidth) {
  // A dash of three widths, a gap of one; a dot and its gap one width each.
  const struct {
    vcl::meta::PenStyle style;
    const char* row;
  } cases[] = {
      {vcl::meta::PenStyle::Dash, "######..######..######..######.."},
      {vcl::meta::PenStyle::Dot, "##..##..##..##..##..##..##..##.."},
      {vcl::meta::PenStyle::DashDot, "######..##..######..##..######.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    vcl::raster::RasterPaintDevice device(32, 8);
    vcl::meta::Path line;
    line.MoveTo({0, 4});
    line.LineTo({32, 4});
    vcl::meta::DevPen pen;
    pen.width = 2;
    pen.style = c.style;
    pen.cap = vcl::meta::PenCap::Flat;
    device.Stroke(line, pen);
    const Surface out = device.TakeResult();
    for (const int y : {3, 4}) {
      std::string row;
      for (int x = 0; x < 32; ++x) row += out.At(x, y) ? '#' : '.';
      EXPECT_EQ(row, c.row);
    }
    EXPECT_EQ(out.At(0, 2), 0u);
    EXPECT_EQ(out.At(0, 5), 0u);
  }
}

TEST(RasterDevice, OnePixelDashesFollowThePensKindAndFillTheirGapsWhenAsked) {
  // '#' the pen's colour, 'o' the gaps' colour, '.' untouched; the line's last point is left
  // out.
  const struct {
    vcl::meta::PenStyle style;
    bool geometric;
    bool gaps;
    const char* row;
  } cases[] = {
      {vcl::meta::PenStyle::Dash, false, false, "##################......#######."},
      {vcl::meta::PenStyle::Dash, false, true, "##################oooooo#######."},
      {vcl::meta::PenStyle::DashDot, false, true, "#########oooooo###oooooo#######."},
      {vcl::meta::PenStyle::Dash, true, false, "###.###.###.###.###.###.###.###."},
      {vcl::meta::PenStyle::Dot, true, false, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
      {vcl::meta::PenStyle::DashDotDot, true, true, "###o#o#o###o#o#o###o#o#o###o#o#."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    vcl::raster::RasterPaintDevice device(32, 4);
    vcl::meta::Path line;
    line.MoveTo({0, 1});
    line.LineTo({31, 1});
    vcl::meta::DevPen pen;
    pen.style = c.style;
    pen.geometric = c.geometric;
    pen.color = 0xFF000000u;
    if (c.gaps) pen.gapColor = 0xFFFF0000u;
    device.Stroke(line, pen);
    const Surface out = device.TakeResult();
    std::string row;
    for (int x = 0; x < 32; ++x)
      row += out.At(x, 1) == 0xFF000000u ? '#' : out.At(x, 1) == 0xFFFF0000u ? 'o' : '.';
    EXPECT_EQ(row, c.row);
  }
}

}  // namespace
