#include <gtest/gtest.h>

#include <vector>

#include "vcl/graphics/Canvas.h"

namespace vcl {
namespace {

TEST(Rect, IntersectKeepsWhatBothCover) {
  const struct {
    TRect a, b, both;
    bool empty;
  } cases[] = {
      {Rect(0, 0, 10, 10), Rect(5, 2, 20, 8), Rect(5, 2, 10, 8), false},
      {Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5), false},
      {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), Rect(10, 0, 10, 10), true},  // edges touch
      {Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), Rect(20, 20, 10, 10), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.Intersect(c.b), c.both);
    EXPECT_EQ(c.b.Intersect(c.a), c.both);
    EXPECT_EQ(c.both.Empty(), c.empty);
  }
}

// A part cut in place keeps each pixel of it as it was, whatever rows and columns go: the
// rows moved down the same memory must not overwrite ones not moved yet.
TEST(SurfaceCrop, KeepsThePartsPixelsInPlace) {
  constexpr int kW = 7, kH = 5;
  auto at = [](int x, int y) {
    return MakePixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9);
  };
  const struct {
    TRect part, kept;  // kept: the part within the surface
  } cases[] = {
      {Rect(2, 1, 6, 4), Rect(2, 1, 6, 4)},      // inside
      {Rect(0, 0, kW, kH), Rect(0, 0, kW, kH)},  // all of it
      {Rect(0, 2, 1, kH), Rect(0, 2, 1, kH)},    // one column, to the bottom
      {Rect(-3, -2, 3, 9), Rect(0, 0, 3, kH)},   // reaching past the sides
      {Rect(8, 1, 12, 3), Rect(kW, 1, kW, 3)},   // beside it: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part.Left << "," << c.part.Top << " - " << c.part.Right
                                    << "," << c.part.Bottom);
    Surface s(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) s.Set(x, y, at(x, y));
    s.Crop(c.part);
    ASSERT_EQ(s.Width(), c.kept.Width());
    ASSERT_EQ(s.Height(), c.kept.Height());
    EXPECT_EQ(s.Data().size(), static_cast<std::size_t>(s.Width()) * s.Height());
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        EXPECT_EQ(s.At(x, y), at(c.kept.Left + x, c.kept.Top + y));
  }
}

// Pixel i of a test row has blue channel i (and a touch of red, so 0 is not black).
Pixel Indexed(int i) {
  return MakePixel(1, 0, static_cast<std::uint8_t>(i));
}

TBitmap Row(int n) {
  Surface s(n, 1);
  for (int i = 0; i < n; ++i) s.Set(i, 0, Indexed(i));
  return TBitmap::FromPixels(std::move(s), TPixelFormat::pf24bit);
}

std::vector<int> Indices(const TBitmap& b, int y = 0) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) {
    const Pixel p = b.Pixels().At(x, y);
    out.push_back(p == clBlack ? -1 : PixelB(p));  // -1: black from outside the source
  }
  return out;
}

TBitmap Pattern(int w, int h) {
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.Set(x, y,
            MakePixel(static_cast<std::uint8_t>(x * 13 + y), static_cast<std::uint8_t>(y * 7),
                      static_cast<std::uint8_t>(x ^ y)));
  return TBitmap::FromPixels(std::move(s), TPixelFormat::pf24bit);
}

TEST(CanvasCopyRect, StretchesAndMirrorsByPixelCentres) {
  struct Case {
    const char* name;
    int srcWidth;
    TRect src;
    int destWidth;
    std::vector<int> expected;
  };
  const Case table[] = {
      {"same size", 3, Rect(0, 0, 3, 1), 3, {0, 1, 2}},
      {"double", 2, Rect(0, 0, 2, 1), 4, {0, 0, 1, 1}},
      {"triple one pixel", 1, Rect(0, 0, 1, 1), 3, {0, 0, 0}},
      {"shrink 3 to 2", 3, Rect(0, 0, 3, 1), 2, {0, 2}},
      {"shrink 4 to 3", 4, Rect(0, 0, 4, 1), 3, {0, 2, 3}},
      {"grow 2 to 3", 2, Rect(0, 0, 2, 1), 3, {0, 1, 1}},
      {"mirror", 3, Rect(3, 0, 0, 1), 3, {2, 1, 0}},
      {"mirror and double", 2, Rect(2, 0, 0, 1), 4, {1, 1, 0, 0}},
      {"mirror part", 5, Rect(4, 0, 1, 1), 3, {3, 2, 1}},
      {"source partly outside", 2, Rect(1, 0, 4, 1), 3, {1, -1, -1}},
      {"source left of the canvas", 2, Rect(-1, 0, 1, 1), 2, {-1, 0}},
  };
  for (const auto& c : table) {
    TBitmap src = Row(c.srcWidth);
    TBitmap dst(c.destWidth, 1, TPixelFormat::pf24bit, clWhite);
    TBitmapCanvas from(src), to(dst);
    to.CopyRect(Rect(0, 0, c.destWidth, 1), from, c.src);
    EXPECT_EQ(Indices(dst), c.expected) << c.name;
  }
}

TEST(CanvasCopyRect, MirroringTwiceRestoresThePicture) {
  const TBitmap original = Pattern(17, 46);
  TBitmap object = original, flip = original;
  TBitmapCanvas objectCanvas(object), flipCanvas(flip);
  const TRect whole = Rect(0, 0, 17, 46);

  flipCanvas.CopyRect(whole, objectCanvas, Rect(17, 0, 0, 46));
  EXPECT_NE(flip.Pixels(), original.Pixels());
  EXPECT_EQ(flip.Pixels().At(0, 5), original.Pixels().At(16, 5));
  objectCanvas.CopyRect(whole, flipCanvas, Rect(17, 0, 0, 46));
  EXPECT_EQ(object.Pixels(), original.Pixels());

  // Upside down, twice.
  flipCanvas.CopyRect(whole, objectCanvas, Rect(0, 46, 17, 0));
  EXPECT_EQ(flip.Pixels().At(3, 0), original.Pixels().At(3, 45));
  objectCanvas.CopyRect(whole, flipCanvas, Rect(0, 46, 17, 0));
  EXPECT_EQ(object.Pixels(), original.Pixels());
}

TEST(CanvasCopyRect, CopyOntoItselfReadsThePixelsBeforeTheCopy) {
  TBitmap b = Row(4);
  TBitmapCanvas canvas(b);
  canvas.CopyRect(Rect(1, 0, 4, 1), canvas, Rect(0, 0, 3, 1));
  EXPECT_EQ(Indices(b), (std::vector<int>{0, 0, 1, 2}));

  // In place mirror of the whole bitmap, through a second canvas on the same bitmap.
  TBitmap m = Row(4);
  TBitmapCanvas a(m), other(m);
  a.CopyRect(Rect(0, 0, 4, 1), other, Rect(4, 0, 0, 1));
  EXPECT_EQ(Indices(m), (std::vector<int>{3, 2, 1, 0}));
}

TEST(CanvasCopyRect, WritesAreClippedToTheTarget) {
  TBitmap src = Pattern(4, 4);
  TBitmap dst(3, 3, TPixelFormat::pf24bit, clWhite);
  TBitmapCanvas from(src), to(dst);
  to.CopyRect(Rect(-2, 1, 2, 5), from, Rect(0, 0, 4, 4));
  EXPECT_EQ(dst.Pixels().At(0, 0), clWhite);
  EXPECT_EQ(dst.Pixels().At(0, 1), src.Pixels().At(2, 0));
  EXPECT_EQ(dst.Pixels().At(1, 2), src.Pixels().At(3, 1));
  EXPECT_EQ(dst.Pixels().At(2, 1), clWhite);
}

// Same-size copies take a row-copy path of their own: every placement of the source rectangle
// against the source's edges, and of the destination against the target's, must read as the
// pixel-by-pixel rule does (the source pixel, or black outside the source).
TEST(CanvasCopyRect, SameSizeCopiesMatchThePixelRuleAtEveryEdge) {
  TBitmap src = Pattern(6, 5);
  const TRect sources[] = {Bounds(0, 0, 6, 5),   Bounds(1, 1, 3, 2),  Bounds(-2, 0, 4, 5),
                           Bounds(4, 0, 4, 5),   Bounds(0, -3, 6, 4), Bounds(0, 3, 6, 4),
                           Bounds(-1, -1, 8, 7), Bounds(7, 0, 2, 2),  Bounds(0, 6, 3, 2)};
  const TPoint places[] = {{0, 0}, {1, 2}, {-2, -1}, {3, 3}};
  for (const TRect& from : sources) {
    for (const TPoint at : places) {
      TBitmap dst(5, 4, TPixelFormat::pf24bit, clWhite);
      TBitmapCanvas in(src), out(dst);
      const TRect to = Bounds(at.X, at.Y, from.Width(), from.Height());
      out.CopyRect(to, in, from);
      for (int y = 0; y < dst.Height(); ++y) {
        for (int x = 0; x < dst.Width(); ++x) {
          const int sx = x - at.X + from.Left, sy = y - at.Y + from.Top;
          Pixel want = clWhite;
          if (x >= to.Left && x < to.Right && y >= to.Top && y < to.Bottom)
            want = (sx >= 0 && sx < 6 && sy >= 0 && sy < 5) ? src.Pixels().At(sx, sy) : clBlack;
          ASSERT_EQ(dst.Pixels().At(x, y), want)
              << "source " << from.Left << "," << from.Top << " " << from.Width() << "x"
              << from.Height() << " to " << at.X << "," << at.Y << " at pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(CanvasCopyRect, PlainCopyKeepsAlpha) {
  TBitmap src = TBitmap::FromPixels(Surface(1, 1, 0x00123456u), TPixelFormat::pf32bit);
  TBitmap dst(1, 1, TPixelFormat::pf32bit, clWhite);
  TBitmapCanvas from(src), to(dst);
  to.CopyRect(Rect(0, 0, 1, 1), from, Rect(0, 0, 1, 1));
  EXPECT_EQ(dst.Pixels().At(0, 0), 0x00123456u);
}

TEST(CanvasCopyRect, DegenerateRectanglesTouchNothing) {
  TBitmap src = Row(3);
  TBitmap dst(3, 1, TPixelFormat::pf24bit, clWhite);
  TBitmap sharer = dst;
  int changes = 0;
  TBitmapCanvas from(src), to(dst, [&] { ++changes; });
  for (const auto& [d, s] : {std::pair{Rect(0, 0, 0, 1), Rect(0, 0, 3, 1)},
                             std::pair{Rect(0, 0, 3, 1), Rect(2, 0, 2, 1)},
                             std::pair{Rect(0, 0, 3, 1), Rect(0, 1, 3, 1)}}) {
    to.CopyRect(d, from, s);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(dst.SharesPixelsWith(sharer));
}

TEST(CanvasCopyRect, DrawingDetachesAndSnapsPalettedTargets) {
  TBitmap src = TBitmap::FromPixels(Surface(2, 1, 0xFFF01010u), TPixelFormat::pf24bit);
  TBitmap dst =
      TBitmap::FromPixels(Surface(2, 1, clWhite), TPixelFormat::pf1bit, {clBlack, clWhite});
  const TBitmap earlier = dst;
  int changes = 0;
  TBitmapCanvas from(src), to(dst, [&] { ++changes; });
  to.CopyRect(Rect(0, 0, 2, 1), from, Rect(0, 0, 2, 1));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(dst.Pixels().At(0, 0), clBlack);  // reddish snaps to the nearer entry
  EXPECT_EQ(earlier.Pixels().At(0, 0), clWhite);
}

}  // namespace
}  // namespace vcl
