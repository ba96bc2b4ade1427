#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gdiref/Compare.h"

namespace {

using gdiref::Image;

// A w x h RGBA picture of transparent pixels, with opaque ones in colour where `marks` says.
struct Rgba {
  std::uint8_t r, g, b, a;
};

Image Ours(int w, int h, const std::vector<std::pair<int, int>>& marks, Rgba colour) {
  Image img{w, h, 4, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
  for (const auto& [x, y] : marks) {
    std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
    p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
  }
  return img;
}

// The reference's rendering over one background: background everywhere except the marks.
Image Ref(int w, int h, const std::vector<std::pair<int, int>>& marks, std::uint8_t background,
          int r, int g, int b) {
  Image img{w, h, 3, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3, background)};
  for (const auto& [x, y] : marks) {
    std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 3];
    p[0] = static_cast<std::uint8_t>(r), p[1] = static_cast<std::uint8_t>(g),
    p[2] = static_cast<std::uint8_t>(b);
  }
  return img;
}

std::vector<std::pair<int, int>> Column(int x) {
  std::vector<std::pair<int, int>> column;
  for (int y = 0; y < 10; ++y) column.push_back({x, y});
  return column;
}

TEST(GdiCompare, CountsPixelsOffAllowingOnePixelShiftBothWays) {
  constexpr Rgba kBlack{0, 0, 0, 255};
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> ours, ref;
    int offPixels;
  };
  const Case cases[] = {
      {"the same line", Column(5), Column(5), 0},
      {"a line one pixel off", Column(5), Column(6), 0},
      {"a line two pixels off: both lines count", Column(5), Column(7), 20},
      // Our empty pixels lie within a pixel of the reference's line: only the check from the
      // reference's side finds that we lack it.
      {"a line we lack", {}, Column(5), 10},
      {"a line GDI lacks", Column(5), {}, 10},
  };
  for (const Case& c : cases) {
    const auto off = gdiref::OffShare(Ours(10, 10, c.ours, kBlack), Ref(10, 10, c.ref, 0, 0, 0, 0),
                                      Ref(10, 10, c.ref, 255, 0, 0, 0), 0);
    ASSERT_TRUE(off) << c.what;
    EXPECT_DOUBLE_EQ(*off, c.offPixels / 100.0) << c.what;
  }
}

TEST(GdiCompare, JudgesTransparencyByBothBackgrounds) {
  const std::vector<std::pair<int, int>> all = {{0, 0}};
  // Half-covered red over black is dark red, over white pink; GDI's red drawn opaque is not.
  const Image half = Ours(1, 1, all, {255, 0, 0, 128});
  EXPECT_EQ(
      gdiref::OffShare(half, Ref(1, 1, all, 0, 128, 0, 0), Ref(1, 1, all, 0, 255, 127, 127), 0),
      0.0);
  EXPECT_EQ(gdiref::OffShare(half, Ref(1, 1, all, 0, 255, 0, 0), Ref(1, 1, all, 0, 255, 0, 0), 0),
            1.0);
  // Opaque black where GDI left the background (black over black, white over white).
  EXPECT_EQ(gdiref::OffShare(Ours(1, 1, all, {0, 0, 0, 255}), Ref(1, 1, {}, 0, 0, 0, 0),
                             Ref(1, 1, {}, 255, 0, 0, 0), 0),
            1.0);
}

TEST(GdiCompare, ToleranceIsPerChannelAndSizesMustAgree) {
  const std::vector<std::pair<int, int>> all = {{0, 0}};
  const Image ours = Ours(1, 1, all, {100, 100, 100, 255});
  const Image refBlack = Ref(1, 1, all, 0, 100, 104, 100),
              refWhite = Ref(1, 1, all, 255, 100, 104, 100);
  EXPECT_EQ(gdiref::OffShare(ours, refBlack, refWhite, 4), 0.0);
  EXPECT_EQ(gdiref::OffShare(ours, refBlack, refWhite, 3), 1.0);
  EXPECT_FALSE(gdiref::OffShare(ours, Ref(2, 1, {}, 0, 0, 0, 0), Ref(2, 1, {}, 255, 0, 0, 0), 4));
}

}  // namespace
