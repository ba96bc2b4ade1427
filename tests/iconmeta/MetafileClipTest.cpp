#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "ClipRegions.h"
#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/Region.h"

// Clip regions reach the platform's device intact, however many rectangles they hold and in
// whatever order the file lists them; every drawing call stays inside them.
namespace {

using iconmeta::PaintDevices;

namespace emr = vcl::meta::emr;

using iconmeta::ClipLayout;
using iconmeta::ClipRect;
using iconmeta::EmfBuilder;
using iconmeta::StretchedDib;
using iconmeta::Writer;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;

constexpr Pixel kOpaqueBlack = 0xFF000000u;

using vcl::meta::PixelRect;
using vcl::meta::Region;

// Regions built from rectangles in any order, overlapping, touching, empty or reaching past
// the picture, then combined every way: each keeps the banded form a toolkit requires and
// holds exactly the pixels the sets say.
TEST(MetafileClipRegion, EveryRegionIsBandedWhateverItsRectangles) {
  constexpr int kSide = 48;
  const PixelRect limit{0, 0, kSide, kSide};
  std::minstd_rand random(11);
  auto coordinate = [&] { return static_cast<int>(random() % (kSide + 12)) - 6; };
  using Pixels = std::vector<bool>;
  auto rectangles = [&](int count, Region& region, Pixels& pixels) {
    vcl::meta::Path path;
    pixels.assign(kSide * kSide, false);
    for (int i = 0; i < count; ++i) {
      // Narrow rectangles, often touching or overlapping the ones before.
      const int l = coordinate(), t = coordinate();
      const int r = l + static_cast<int>(random() % 9), b = t + static_cast<int>(random() % 9);
      path.Append(vcl::meta::RectPath({double(l), double(t), double(r), double(b)}));
      for (int y = std::max(t, 0); y < std::min(b, kSide); ++y)
        for (int x = std::max(l, 0); x < std::min(r, kSide); ++x) pixels[y * kSide + x] = true;
    }
    std::size_t work = 0;
    region = Region::FromPath(path, true, limit, work, SIZE_MAX);
  };
  auto holds = [&](const Region& region, const Pixels& pixels) {
    Pixels got(kSide * kSide, false);
    for (const PixelRect& r : region.Rects())
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) got[y * kSide + x] = true;
    return got == pixels;
  };
  const struct {
    Region::Op op;
    bool (*keep)(bool, bool);
  } ops[] = {{Region::Op::Intersect, [](bool a, bool b) { return a && b; }},
             {Region::Op::Unite, [](bool a, bool b) { return a || b; }},
             {Region::Op::Subtract, [](bool a, bool b) { return a && !b; }},
             {Region::Op::Xor, [](bool a, bool b) { return a != b; }}};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Region a, b;
    Pixels pa, pb;
    rectangles(1 + round % 7 * 9, a, pa);
    rectangles(1 + round % 5 * 11, b, pb);
    ASSERT_TRUE(a.WellFormed());
    ASSERT_TRUE(holds(a, pa));
    for (const auto& op : ops) {
      const Region c = a.Combined(b, op.op);
      Pixels pc(kSide * kSide);
      for (std::size_t i = 0; i < pc.size(); ++i) pc[i] = op.keep(pa[i], pb[i]);
      EXPECT_TRUE(c.WellFormed());
      EXPECT_TRUE(holds(c, pc));
    }
  }
}

// One-pixel columns over thousands of rows, each then filled through. Combs of thousands of
// teeth overran the heap inside the toolkit's rasteriser (its clip allocation is rows times
// rectangles, counted in int); the smaller ones here still pass the device's limit for
// handing a region to the toolkit, so they are clipped by hand, and must come out exact.
struct CombCase {
  int teeth;
  ClipLayout layout;
  const char* name;
};

Surface RenderComb(const CombCase& c, int side) {
  const TMetafile m = TMetafile::FromEmf(
      iconmeta::ClipFillEmf(iconmeta::Laid(iconmeta::CombRects(c.teeth, side), c.layout), side));
  EXPECT_EQ(m.Width(), side);
  return m.Render(side, side, PaintDevices());
}

// Rows that differ from the comb's own row (the teeth begun by then); with exact false, only
// rows drawn outside the comb count.
int RowsOffTheComb(const Surface& out, int teeth, bool exact) {
  std::vector<Pixel> expected(static_cast<std::size_t>(out.Width()), 0u);
  int wrong = 0;
  for (int y = 0; y < out.Height(); ++y) {
    if (y < teeth) expected[static_cast<std::size_t>(2 * y)] = kOpaqueBlack;
    const Pixel* row = out.Row(y);
    bool off = false;
    for (int x = 0; x < out.Width() && !off; ++x)
      off = exact ? row[x] != expected[static_cast<std::size_t>(x)]
                  : row[x] != 0u && row[x] != expected[static_cast<std::size_t>(x)];
    wrong += off;
  }
  return wrong;
}

TEST(MetafileClipRegion, CombsClippedByHandAreExact) {
  constexpr int kSide = 4096;
  const CombCase cases[] = {{256, ClipLayout::Sorted, "256 teeth, sorted"},
                            {384, ClipLayout::Shuffled, "384 teeth, shuffled"},
                            {512, ClipLayout::Overlapping, "512 teeth, overlapping"}};
#ifdef _WIN32
  // GDI clips by itself; Wine takes minutes over each larger comb, so the smallest stands
  // for them.
  const std::span<const CombCase> tried(cases, 1);
#else
  const std::span<const CombCase> tried(cases);
#endif
  for (const auto& c : tried) {
    SCOPED_TRACE(c.name);
    const Surface out = RenderComb(c, kSide);
    ASSERT_EQ(out.Width(), kSide);
    EXPECT_EQ(RowsOffTheComb(out, c.teeth, true), 0);
  }
}

// The crafted files themselves: they play within the work budget, which may stop before the
// fill, and nothing lands outside the comb.
TEST(MetafileClipRegion, CraftedCombFilesDrawNothingOutsideTheComb) {
#ifdef _WIN32
  // Regions of millions of rectangles took the GDI device hours under Wine when it built
  // them rectangle by rectangle; not yet timed since it builds them in one call.
  GTEST_SKIP() << "not yet timed under Wine";
#endif
  constexpr int kSide = 4096;
  const CombCase cases[] = {{1536, ClipLayout::Sorted, "1536 teeth, sorted"},
                            {1792, ClipLayout::Shuffled, "1792 teeth, shuffled"},
                            {2048, ClipLayout::Overlapping, "2048 teeth, overlapping"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Surface out = RenderComb(c, kSide);
    ASSERT_EQ(out.Width(), kSide);
    EXPECT_EQ(RowsOffTheComb(out, c.teeth, false), 0);
  }
}

// EXTSELECTCLIPRGN, and SELECTCLIPPATH of a path around the same pixels, combine the square
// 4..12 with the clip in each mode, over a clip of the square 0..8 and over none (then the
// whole picture stands for it), as GDI does.
TEST(MetafileClipRegion, ARegionCombinesWithTheClipInEveryMode) {
  // Where a black fill of the whole 12 x 12 picture lands, seen at one pixel of each part:
  // only the clip's square (2, 2), both (6, 6), only the region's (10, 10), neither (2, 10).
  const struct {
    const char* what;
    std::uint32_t mode;
    bool clipFirst;
    const char* drawn;             // at the four points, '#' drawn
    const char* byPath = nullptr;  // where the path's clip differs
  } cases[] = {
      {"AND", 1, true, ".#.."},
      {"OR", 2, true, "###."},
      {"XOR", 3, true, "#.#."},
      {"DIFF", 4, true, "#..."},
      {"COPY", 5, true, ".##."},
      {"AND, no clip", 1, false, ".##."},
      {"OR, no clip", 2, false, "####"},
      {"XOR, no clip", 3, false, "#..#"},
      {"DIFF, no clip", 4, false, "#..#"},
      {"a mode GDI does not know: the region is ignored, the path taken as AND", 6, true, "##..",
       ".#.."},
  };
  for (const auto& c : cases)
    for (const bool path : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.what << (path ? ", path" : ", region"));
      EmfBuilder b;
      if (c.clipFirst) b.Record(emr::kIntersectClipRect, Writer().S32(0).S32(0).S32(8).S32(8));
      if (path) {
        b.Record(emr::kBeginPath, Writer());
        b.Record(emr::kRectangle, Writer().S32(4).S32(4).S32(12).S32(12));
        b.Record(emr::kEndPath, Writer());
        b.Record(emr::kSelectClipPath, Writer().U32(c.mode));
      } else {
        Writer region;
        region.U32(48).U32(c.mode);
        region.U32(32).U32(1).U32(1).U32(16).S32(4).S32(4).S32(12).S32(12);
        region.S32(4).S32(4).S32(12).S32(12);
        b.Record(emr::kExtSelectClipRgn, region);
      }
      b.Record(emr::kSelectObject, Writer().U32(0x80000004));  // BLACK_BRUSH
      b.Record(emr::kSelectObject, Writer().U32(0x80000008));  // NULL_PEN
      b.Record(emr::kRectangle, Writer().S32(0).S32(0).S32(13).S32(13));
      const Surface out = TMetafile::FromEmf(b.Finish(12, 12)).Render(12, 12, PaintDevices());
      std::string drawn;
      for (const auto& [x, y] : {std::pair{2, 2}, {6, 6}, {10, 10}, {2, 10}})
        drawn += out.At(x, y) == kOpaqueBlack ? '#' : '.';
      EXPECT_EQ(drawn, path && c.byPath ? c.byPath : c.drawn);
    }
}

// Fills, wide strokes, text and bitmaps, each drawn once through the region and once
// without: inside the region the pixels are the same, outside nothing is drawn.
TEST(MetafileClipRegion, EveryDrawingCallStaysInsideTheRegion) {
  constexpr int kSide = 512;
  EmfBuilder draw;
  auto rect = [](int l, int t, int r, int b) { return Writer().S32(l).S32(t).S32(r).S32(b); };
  // A red brush and a 13-pixel blue pen: an ellipse and a zigzag.
  draw.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(0x0000FF).U32(0));
  draw.Record(emr::kCreatePen, Writer().U32(2).U32(0).S32(13).S32(0).U32(0xFF0000));
  draw.Record(emr::kSelectObject, Writer().U32(1)).Record(emr::kSelectObject, Writer().U32(2));
  draw.Record(emr::kEllipse, rect(20, 30, 300, 400));
  Writer zigzag;
  zigzag.Put(rect(0, 0, 0, 0).bytes).U32(4);
  zigzag.S16(40).S16(480).S16(200).S16(250).S16(330).S16(470).S16(500).S16(60);
  draw.Record(emr::kPolyline16, zigzag);
  // 120-pixel green text.
  Writer font;
  font.U32(3).S32(-120).S32(0).S32(0).S32(0).S32(700).U32(0).U32(0);
  for (int i = 0; i < 32; ++i) font.U16(i < 4 ? "Sans"[i] : 0);
  draw.Record(emr::kExtCreateFontIndirectW, font).Record(emr::kSelectObject, Writer().U32(3));
  draw.Record(emr::kSetTextColor, Writer().U32(0x00A000)).Record(emr::kSetBkMode, Writer().U32(1));
  Writer text;
  text.Put(rect(0, 0, 0, 0).bytes).U32(1).F32(1).F32(1);
  text.S32(150).S32(200).U32(3).U32(8 + 68).U32(0).Put(rect(0, 0, 0, 0).bytes).U32(0);
  text.U16('W').U16('M').U16('W').U16(0);
  draw.Record(emr::kExtTextOutW, text);
  // A 2 x 2 bitmap stretched over 200 x 200.
  Writer dib;
  dib.U32(40).S32(2).S32(2).U16(1).U16(24).U32(0).U32(16).S32(0).S32(0).U32(0).U32(0);
  Writer bits;
  bits.U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U16(0);
  bits.U8(0).U8(0).U8(255).U8(255).U8(255).U8(0).U16(0);
  const std::uint32_t offBmi = 8 + 72, offBits = offBmi + 40;
  Writer blit;
  blit.Put(rect(0, 0, 0, 0).bytes).S32(280).S32(20).S32(0).S32(0).S32(2).S32(2);
  blit.U32(offBmi).U32(40).U32(offBits).U32(16).U32(0).U32(0x00CC0020).S32(200).S32(200);
  blit.Put(dib.bytes).Put(bits.bytes);
  draw.Record(emr::kStretchDiBits, blit);

  const Surface unclipped =
      TMetafile::FromEmf(draw.Finish(kSide, kSide)).Render(kSide, kSide, PaintDevices());
  const struct {
    const char* name;
    std::vector<ClipRect> rects;
  } regions[] = {
      {"a few rectangles", {{10, 10, 200, 300}, {150, 250, 500, 500}, {300, 0, 320, 512}}},
      {"a comb of 256 teeth", iconmeta::CombRects(256, kSide)},
  };
  for (const auto& region : regions) {
    SCOPED_TRACE(region.name);
    std::vector<bool> inside(kSide * kSide);
    for (const ClipRect& r : region.rects)
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) inside[y * kSide + x] = true;
    const Surface out = TMetafile::FromEmf(iconmeta::ClipRegionEmf(region.rects, kSide, draw))
                            .Render(kSide, kSide, PaintDevices());
    int drawnInside = 0, wrongInside = 0, drawnOutside = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if (!inside[y * kSide + x]) {
          drawnOutside += out.At(x, y) != 0u;
          continue;
        }
        drawnInside += out.At(x, y) != 0u;
        wrongInside += out.At(x, y) != unclipped.At(x, y);
      }
    }
    EXPECT_GT(drawnInside, 1000);
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(drawnOutside, 0);
  }
}

}  // namespace

namespace {

[[maybe_unused]] int Drawn(const Surface& s, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += s.At(x, y) != 0u;
  return n;
}

TEST(MetafileImages, AStretchedBitmapCoversEveryRowOfATallPicture) {
  // Devices may put a large stretch down a band of rows at a time; no row may be lost or
  // shifted where the bands meet. Smoothing devices blend the 2 x 2 bitmap's rows into a
  // gradient, others keep a hard edge in the middle: either way each row follows on from
  // the one above.
  constexpr int kWidth = 4096, kHeight = 3000;
  EmfBuilder emf;
  emf.Record(emr::kStretchDiBits, StretchedDib(0, 0, 100, 100));
  const Surface out =
      TMetafile::FromEmf(emf.Finish(100, 100)).Render(kWidth, kHeight, PaintDevices());
  ASSERT_EQ(out.Height(), kHeight);
  auto near = [](Pixel a, Pixel b) {
    return std::abs(vcl::PixelR(a) - vcl::PixelR(b)) <= 8 &&
           std::abs(vcl::PixelG(a) - vcl::PixelG(b)) <= 8 &&
           std::abs(vcl::PixelB(a) - vcl::PixelB(b)) <= 8 && vcl::PixelA(a) == vcl::PixelA(b);
  };
  const struct {
    int x;
    Pixel top, bottom;
  } columns[] = {
      {10, vcl::MakePixel(255, 0, 0), vcl::MakePixel(0, 0, 255)},
      {kWidth - 10, vcl::MakePixel(255, 255, 255), vcl::MakePixel(0, 255, 0)},
  };
  for (const auto& c : columns) {
    EXPECT_PRED2(near, out.At(c.x, 0), c.top);
    EXPECT_PRED2(near, out.At(c.x, kHeight - 1), c.bottom);
    for (int y = 1; y < kHeight; ++y) {
      SCOPED_TRACE(testing::Message() << c.x << "," << y);
      ASSERT_EQ(vcl::PixelA(out.At(c.x, y)), 255);
      if (std::abs(y - kHeight / 2) > 1) {
        ASSERT_PRED2(near, out.At(c.x, y), out.At(c.x, y - 1));
      }
    }
  }
}

constexpr int kFar = 2147483647;

TEST(MetafileFarAway, BitmapStretchedBillionsOfPixelsShowsItsCornerPixel) {
#ifdef _WIN32
  GTEST_SKIP() << "the expectation is the raster's reach; GDI keeps its own limit";
#else
  for (const int size : {100000, 1 << 30, kFar - 100}) {
    SCOPED_TRACE(size);
    EmfBuilder emf;
    emf.Record(emr::kStretchDiBits, StretchedDib(10, 10, size, size));
    const Surface out = TMetafile::FromEmf(emf.Finish(100, 100)).Render(100, 100, PaintDevices());
    EXPECT_EQ(Drawn(out, 0, 0, 100, 100), 90 * 90);
    // The bitmap's top-left pixel covers all that shows.
    EXPECT_EQ(out.At(10, 10), vcl::MakePixel(255, 0, 0));
    EXPECT_EQ(out.At(99, 99), vcl::MakePixel(255, 0, 0));
  }
#endif
}

}  // namespace
