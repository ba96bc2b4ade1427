#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Picture.h"

namespace vcl {
namespace {

constexpr Pixel kRed = 0xFFFF0000u;
constexpr Pixel kGreen = 0xFF00FF00u;
constexpr Pixel kBlue = 0xFF0000FFu;

// 2 x 2, green in the bottom-left corner (the key colour) and also at the top right.
TBitmap Keyed(TPixelFormat pf = TPixelFormat::pf24bit) {
  Surface s(2, 2, kRed);
  s.Set(0, 1, kGreen);
  s.Set(1, 0, kGreen);
  return TBitmap::FromPixels(std::move(s), pf);
}

TEST(PictureDraw, TransparentBitmapLeavesOutItsKeyColour) {
  TPicture p;
  p.SetBitmap(Keyed());
  Surface dst(4, 4, kBlue);
  p.Draw(dst, Rect(0, 0, 4, 4), true, Rect(0, 0, 4, 4));
  // Scaled two times: each source pixel covers a 2 x 2 block.
  EXPECT_EQ(dst.At(0, 0), kRed);
  EXPECT_EQ(dst.At(1, 1), kRed);
  EXPECT_EQ(dst.At(3, 0), kBlue);
  EXPECT_EQ(dst.At(0, 3), kBlue);
  EXPECT_EQ(dst.At(3, 3), kRed);

  Surface opaque(4, 4, kBlue);
  p.Draw(opaque, Rect(0, 0, 4, 4), false, Rect(0, 0, 4, 4));
  EXPECT_EQ(opaque.At(3, 0), kGreen);
  EXPECT_EQ(opaque.At(0, 3), kGreen);
}

TEST(PictureDraw, KeyIsComparedByColourOnly) {
  Surface s(2, 1, 0x00FFFFFFu);  // fully clear white...
  s.Set(1, 0, clWhite);          // ...and opaque white
  TPicture p;
  p.SetBitmap(TBitmap::FromPixels(std::move(s), TPixelFormat::pf1bit, {clBlack, clWhite}));
  Surface dst(2, 1, kBlue);
  p.Draw(dst, Rect(0, 0, 2, 1), true, Rect(0, 0, 2, 1));
  EXPECT_EQ(dst, Surface(2, 1, kBlue));
}

TEST(PictureDraw, ClipsToClipAndToTheSurface) {
  TPicture p;
  p.SetBitmap(TBitmap(4, 4, TPixelFormat::pf24bit, kRed));
  Surface dst(3, 3, kBlue);
  p.Draw(dst, Rect(-1, 1, 3, 5), false, Rect(0, 0, 2, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(dst.At(x, y), (y >= 1 && x < 2) ? kRed : kBlue) << x << "," << y;
}

// 3 x 1, 32 bits with an alpha mask: green (the key), clear red, half-clear red.
std::vector<std::uint8_t> BmpWithAlpha() {
  std::vector<std::uint8_t> b;
  const auto u32 = [&b](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&b](unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  b = {'B', 'M'};
  u32(14 + 56 + 12);
  u32(0);
  u32(14 + 56);
  u32(56);  // header with the alpha mask
  u32(3);
  u32(1);
  u16(1);
  u16(32);
  u32(3);  // bit fields
  u32(12);
  for (int i = 0; i < 4; ++i) u32(0);
  for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) u32(mask);
  for (const std::uint32_t pixel : {0xFF00FF00u, 0x00FF0000u, 0x80FF0000u}) u32(pixel);
  return b;
}

TEST(PictureDraw, BitmapAlphaIsNotShown) {
  // GDI's blits draw a bitmap's colours whatever alpha its file gives them.
  TPicture p;
  p.LoadFromBytes(BmpWithAlpha(), "alpha.bmp");
  for (const bool transparent : {false, true}) {
    Surface dst(3, 1, kBlue);
    p.Draw(dst, Rect(0, 0, 3, 1), transparent, Rect(0, 0, 3, 1));
    EXPECT_EQ(dst.At(0, 0), transparent ? kBlue : kGreen) << transparent;
    EXPECT_EQ(dst.At(1, 0), kRed) << transparent;
    EXPECT_EQ(dst.At(2, 0), kRed) << transparent;
  }
}

TEST(PictureChange, EveryChangeIsAnnouncedOnce) {
  TPicture p;
  int changes = 0;
  p.SetOnChange([&] { ++changes; });
  p.SetBitmap(Keyed());
  TPicture other;
  other.SetBitmap(TBitmap(3, 5));
  p.Assign(other);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(p.Width(), 3);
  EXPECT_TRUE(p.Bitmap()->SharesPixelsWith(*other.Bitmap()));
  p.Assign(p);
  EXPECT_EQ(changes, 2);
  p.Clear();
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(p.Empty());
}

TEST(PictureChange, CopiesLeaveTheHandlerWithTheOwner) {
  int ownerChanges = 0;
  TPicture owned;
  owned.SetOnChange([&] { ++ownerChanges; });
  owned.SetBitmap(Keyed());

  TPicture copy = owned;
  copy.Clear();
  EXPECT_EQ(ownerChanges, 1);
  EXPECT_EQ(owned.Kind(), TGraphicKind::Bitmap);

  owned = copy;  // assigning into the owner's picture is a change it hears about
  EXPECT_EQ(ownerChanges, 2);
  EXPECT_TRUE(owned.Empty());
  owned.SetBitmap(Keyed());
  EXPECT_EQ(ownerChanges, 3);
}

TEST(PictureBytes, BadDataGivesTheLoadersMessageAndKeepsThePicture) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* name;
    const char* message;
  };
  const Case table[] = {
      {{'X', 'Y', 0, 0, 0, 0}, "a.bmp", msg::kInvalidBitmap},
      {{'B', 'M', 1, 2, 3}, "a.bmp", msg::kInvalidBitmap},
      {{1, 2, 3}, "a.gif", "Unknown picture file extension (.gif)"},
      {{1, 2, 3}, "bmp", "Unknown picture file extension (.)"},
  };
  for (const auto& c : table) {
    TPicture p;
    p.SetBitmap(Keyed());
    const TBitmap before = *p.Bitmap();
    int changes = 0;
    p.SetOnChange([&] { ++changes; });
    try {
      p.LoadFromBytes(c.bytes, c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    ASSERT_NE(p.Bitmap(), nullptr);
    EXPECT_TRUE(p.Bitmap()->SharesPixelsWith(before));
    EXPECT_EQ(changes, 0);
  }
}

}  // namespace
}  // namespace vcl
