#include <gtest/gtest.h>

#include "vcl/graphics/Bitmap.h"

namespace vcl {
namespace {

constexpr Pixel kRed = 0xFFFF0000u;
constexpr Pixel kGreen = 0xFF00FF00u;

TEST(BitmapSharing, CopiesShareUntilOneSideIsDrawnOn) {
  TBitmap a(4, 3, TPixelFormat::pf24bit, kRed);
  TBitmap b = a;
  EXPECT_TRUE(a.SharesPixelsWith(b));

  b.MutablePixels().Set(1, 1, kGreen);
  EXPECT_FALSE(a.SharesPixelsWith(b));
  EXPECT_EQ(a.Pixels().At(1, 1), kRed);
  EXPECT_EQ(b.Pixels().At(1, 1), kGreen);
  EXPECT_EQ(a.Pixels(), Surface(4, 3, kRed));
}

TEST(BitmapSharing, SoleOwnerDrawsInPlaceAndPaletteChangeDetaches) {
  TBitmap a(2, 2, TPixelFormat::pf8bit, clWhite);
  const Pixel* before = a.Pixels().Row(0);
  EXPECT_EQ(a.MutablePixels().Row(0), before);

  TBitmap b = a;
  b.SetPalette({clBlack, clWhite, kRed});
  EXPECT_FALSE(a.SharesPixelsWith(b));
  EXPECT_EQ(a.Palette().size(), 256u);
  EXPECT_EQ(b.Palette().size(), 3u);
}

TEST(BitmapTransparentColor, FollowsBottomLeftPixelAfterDrawing) {
  TBitmap b(3, 2, TPixelFormat::pf24bit, kRed);
  EXPECT_EQ(b.TransparentColor(), kRed);
  b.MutablePixels().Set(0, 1, kGreen);
  EXPECT_EQ(b.TransparentColor(), kGreen);
  b.MutablePixels().Set(0, 0, clBlack);  // top-left does not matter
  EXPECT_EQ(b.TransparentColor(), kGreen);
  // Only the colour counts: a half-transparent corner still keys its opaque colour.
  b.MutablePixels().Set(0, 1, 0x40123456u);
  EXPECT_EQ(b.TransparentColor(), 0xFF123456u);
}

TEST(BitmapTransparentColor, TwoColourBitmapIsAlwaysWhite) {
  TBitmap b(2, 2, TPixelFormat::pf1bit, clBlack);
  EXPECT_EQ(b.Pixels().At(0, 1), clBlack);
  EXPECT_EQ(b.TransparentColor(), clWhite);
}

TEST(BitmapPalette, SnapMapsEveryPixelToNearestEntry) {
  TBitmap b = TBitmap::FromPixels(Surface(3, 1, clWhite), TPixelFormat::pf4bit,
                                  {clBlack, clWhite, kRed, 0xFF0000FFu});
  auto& s = b.MutablePixels();
  s.Set(0, 0, 0xFFF01010u);  // near red
  s.Set(1, 0, 0x80202020u);  // near black, half transparent
  s.Set(2, 0, 0xFF0000FFu);  // exact
  b.SnapToPalette();
  EXPECT_EQ(b.Pixels().At(0, 0), kRed);
  EXPECT_EQ(b.Pixels().At(1, 0), clBlack);
  EXPECT_EQ(b.Pixels().At(2, 0), 0xFF0000FFu);
}

TEST(BitmapPalette, SnapLeavesSharedPixelsAloneWhenAlreadyInPalette) {
  TBitmap a(2, 2, TPixelFormat::pf1bit, clWhite);
  TBitmap b = a;
  b.SnapToPalette();
  EXPECT_TRUE(a.SharesPixelsWith(b));
}

TEST(BitmapPalette, NewPalettedBitmapsHoldTheirFill) {
  struct Case {
    TPixelFormat pf;
    std::size_t entries;
  };
  for (const auto& c : {Case{TPixelFormat::pf1bit, 2}, Case{TPixelFormat::pf4bit, 16},
                        Case{TPixelFormat::pf8bit, 256}, Case{TPixelFormat::pf24bit, 0}}) {
    TBitmap b(2, 2, c.pf, kRed);
    EXPECT_EQ(b.Palette().size(), c.entries) << BitsPerPixel(c.pf);
    // Red is in every palette but the two-colour one, where it is nearer black.
    EXPECT_EQ(b.Pixels().At(1, 1), c.pf == TPixelFormat::pf1bit ? clBlack : kRed)
        << BitsPerPixel(c.pf);
  }
}

TEST(BitmapFormat, BitsMapToFormats) {
  const std::pair<int, TPixelFormat> table[] = {
      {1, TPixelFormat::pf1bit},   {2, TPixelFormat::pf4bit},   {4, TPixelFormat::pf4bit},
      {8, TPixelFormat::pf8bit},   {16, TPixelFormat::pf16bit}, {24, TPixelFormat::pf24bit},
      {32, TPixelFormat::pf32bit},
  };
  for (const auto& [bits, pf] : table) EXPECT_EQ(PixelFormatForBits(bits), pf) << bits;
}

// A bitmap for the screen keeps the display's depth where a bitmap can hold its colours
// without a palette; palette displays get 24 bits.
TEST(BitmapFormat, DisplayDepthsMapToFormats) {
  const std::pair<int, TPixelFormat> table[] = {
      {1, TPixelFormat::pf24bit},  {4, TPixelFormat::pf24bit},  {8, TPixelFormat::pf24bit},
      {15, TPixelFormat::pf24bit}, {16, TPixelFormat::pf16bit}, {24, TPixelFormat::pf24bit},
      {30, TPixelFormat::pf24bit}, {32, TPixelFormat::pf32bit},
  };
  for (const auto& [bits, pf] : table) EXPECT_EQ(DisplayPixelFormat(bits), pf) << bits;
}

}  // namespace
}  // namespace vcl
