#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "tools/gdiref/Reference.h"
#include "vcl/graphics/metafile/Records.h"

// The judge itself: where it works around Wine or makes our program's choices, a fault
// would pass wrong drawing or fail right drawing on every picture of that kind.
namespace {

namespace emr = vcl::meta::emr;
namespace wmf = vcl::meta::wmf;
using iconmeta::EmfBuilder;
using iconmeta::WmfBuilder;
using iconmeta::Writer;

constexpr std::uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

std::uint32_t At(const std::vector<std::uint32_t>& px, int w, int x, int y) {
  return px[static_cast<std::size_t>(y) * w + x];
}

TEST(GdiReference, DrawsWithPensThatWineLeavesEmpty) {
  // A geometric pen 9 pixels wide, blue, flat ends, along y = 50.
  EmfBuilder b;
  b.Record(emr::kExtCreatePen, Writer()
                                   .U32(1)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0x10000 | 0x200)
                                   .U32(9)
                                   .U32(0)
                                   .U32(0xFF0000)  // COLORREF: blue
                                   .U32(0)
                                   .U32(0));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kPolyline,
           Writer().S32(0).S32(0).S32(0).S32(0).U32(2).S32(10).S32(50).S32(90).S32(50));
  const auto px = gdiref::Draw(b.Finish(100, 100), 100, 100, 0);
  ASSERT_TRUE(px);
  EXPECT_EQ(At(*px, 100, 50, 50), kBlue);
  EXPECT_EQ(At(*px, 100, 50, 47), kBlue);
  EXPECT_EQ(At(*px, 100, 50, 40), 0u);
}

TEST(GdiReference, MapsTheFrameOntoTheWholeOutput) {
  // A rectangle as large as the frame fills every pixel, at the natural size and at twice it.
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(0x00FF00).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kSelectObject, Writer().U32(0x80000008));  // no pen
  b.Record(emr::kRectangle, Writer().S32(0).S32(0).S32(60).S32(40));
  const std::vector<std::uint8_t> file = b.Finish(60, 40);
  for (const int scale : {1, 2}) {
    const int w = 60 * scale, h = 40 * scale;
    const auto px = gdiref::Draw(file, w, h, 0);
    ASSERT_TRUE(px);
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      EXPECT_EQ(At(*px, w, x, y), kGreen) << scale << ": " << x << ", " << y;
  }
}

TEST(GdiReference, FitsAWmfDrawnOutsideItsBoxAsOurProgramDoes) {
  // The box is 0..100 but the only rectangle lies at 100..200: fitted, it fills the output.
  WmfBuilder b;
  b.Record(wmf::kCreateBrushIndirect, {0, 0xFF00, 0x0000, 0});  // green
  b.Record(wmf::kSelectObject, {0});
  b.Record(wmf::kRectangle, {200, 200, 100, 100});  // bottom, right, top, left
  const auto px = gdiref::Draw(b.Finish(100, 100), 100, 100, 0);
  ASSERT_TRUE(px);
  EXPECT_EQ(At(*px, 100, 50, 50), kGreen);
  EXPECT_EQ(At(*px, 100, 5, 5), kGreen);
}

// The first and last columns where text drawn black over white left a dark pixel.
std::pair<int, int> InkColumns(const std::vector<std::uint32_t>& px, int w, int h) {
  int left = -1, right = -1;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if ((At(px, w, x, y) & 0xFF) < 128) {
        if (left < 0) left = x;
        right = x;
        break;
      }
  return {left, right};
}

// One WMF text run at 10, 10 in a font of the face, charset and width, 100 pixels high.
std::vector<std::uint32_t> TextIn(const char* face, int charset, int width, const char* text) {
  std::vector<int> font = {-100, width, 0, 0, 400, 0, charset << 8, 0, 0};
  for (std::size_t i = 0; i < 32; i += 2)
    font.push_back((i < std::strlen(face) ? face[i] : 0) |
                   (i + 1 < std::strlen(face) ? face[i + 1] : 0) << 8);
  std::vector<int> run = {static_cast<int>(std::strlen(text))};
  for (std::size_t i = 0; i < std::strlen(text); i += 2)
    run.push_back(text[i] | (i + 1 < std::strlen(text) ? text[i + 1] : 0) << 8);
  run.insert(run.end(), {10, 10});
  WmfBuilder b;
  b.Record(wmf::kCreateFontIndirect, font).Record(wmf::kSelectObject, {0});
  b.Record(wmf::kTextOut, run);
  auto px = gdiref::Draw(b.Finish(600, 150), 600, 150, kWhite);
  return px ? *px : std::vector<std::uint32_t>{};
}

TEST(GdiReference, DrawsFontsAsTheWindowsFontsWould) {
  // Arial's own average width, 904/2048 em, leaves its glyphs as they are on Windows, where
  // Wine's stand-in would narrow them by its own figure.
  const auto natural = TextIn("Arial", 0, 0, "WWWW"), asked = TextIn("Arial", 0, 44, "WWWW");
  ASSERT_FALSE(natural.empty());
  ASSERT_FALSE(asked.empty());
  const auto [l0, r0] = InkColumns(natural, 600, 150);
  const auto [l1, r1] = InkColumns(asked, 600, 150);
  ASSERT_GT(r0, l0 + 100) << "nothing drawn";
  EXPECT_NEAR(r1 - l1, r0 - l0, (r0 - l0) * 0.03);
  // Symbol's "D" is a capital delta, narrower near its top than a Latin D, in the symbol
  // charset and in the default one.
  const auto latin = TextIn("Times New Roman", 0, 0, "D");
  auto span = [](const std::vector<std::uint32_t>& px, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < 600; ++x)
      if ((At(px, 600, x, y) & 0xFF) < 128) {
        if (first < 0) first = x;
        last = x;
      }
    return last - first;
  };
  for (const int charset : {2, 1}) {
    // Row 35: just below the capitals' tops at this size.
    EXPECT_LT(span(TextIn("Symbol", charset, 0, "D"), 35), span(latin, 35) / 2) << charset;
  }
}

TEST(GdiReference, LetsABitmapsBottomLeftColourThrough) {
  // 2 x 2, 24 bits, bottom-up: bottom row white, green; top row green, white.
  Writer bmp;
  bmp.U8('B').U8('M').U32(14 + 40 + 16).U32(0).U32(14 + 40);
  bmp.U32(40).S32(2).S32(2).U16(1).U16(24).U32(0).U32(16).S32(0).S32(0).U32(0).U32(0);
  for (const std::uint32_t row : {0u, 1u}) {
    for (const std::uint32_t pixel : {row ? kGreen : kWhite, row ? kWhite : kGreen})
      bmp.U8(pixel & 0xFF).U8((pixel >> 8) & 0xFF).U8(pixel >> 16);
    bmp.U16(0);  // rows are whole 4-byte words
  }
  const auto px = gdiref::Draw(bmp.bytes, 2, 2, 0);
  ASSERT_TRUE(px);
  EXPECT_EQ(*px, (std::vector<std::uint32_t>{kGreen, 0, 0, kGreen}));
}

TEST(GdiReference, ShowsPixelsAnRleBitmapSkipsAsItsFirstColour) {
  // 4 x 2, RLE8, colours blue, green, red. Bottom row: red (the key), a delta over one
  // pixel, green, then the end of the line skips the last one; the end of the bitmap skips
  // the top row whole.
  constexpr std::uint32_t kRed = 0xFF0000;
  const std::uint8_t data[] = {1, 2, 0, 2, 1, 0, 1, 1, 0, 0, 0, 1};
  Writer bmp;
  bmp.U8('B').U8('M').U32(14 + 40 + 12 + sizeof data).U32(0).U32(14 + 40 + 12);
  bmp.U32(40).S32(4).S32(2).U16(1).U16(8).U32(1).U32(sizeof data).S32(0).S32(0).U32(3).U32(0);
  for (const std::uint32_t colour : {kBlue, kGreen, kRed}) bmp.U32(colour);
  for (const std::uint8_t byte : data) bmp.U8(byte);
  const auto px = gdiref::Draw(bmp.bytes, 4, 2, kWhite);
  ASSERT_TRUE(px);
  EXPECT_EQ(*px,
            (std::vector<std::uint32_t>{kBlue, kBlue, kBlue, kBlue, kWhite, kBlue, kGreen, kBlue}));
}

TEST(GdiReference, LeavesOutWhatWineCannotJudge) {
  EmfBuilder metric;
  metric.Record(emr::kSetMapMode, Writer().U32(2));  // MM_LOMETRIC
  EXPECT_TRUE(gdiref::Unjudged(metric.Finish(10, 10)));
  EmfBuilder plain;
  plain.Record(emr::kSetMapMode, Writer().U32(8));  // MM_ANISOTROPIC
  EXPECT_FALSE(gdiref::Unjudged(plain.Finish(10, 10)));
  // A 1 x 1 16-bit bitmap with bit fields of these masks (red, green, blue).
  struct Fields {
    std::uint32_t red, green, blue;
    bool unjudged;
  } const fields[] = {
      {0x7C00, 0x03E0, 0x001F, false},  // 5-5-5
      {0x0E00, 0x01F8, 0x0007, false},  // 3 bits widen within a step
      {0x0030, 0x000E, 0x0001, true},   // 2-3-1
      {0x0800, 0x01FF, 0x0600, true},   // 1-9-2
  };
  for (const Fields& f : fields) {
    Writer bmp;
    bmp.U8('B').U8('M').U32(14 + 40 + 12 + 4).U32(0).U32(14 + 40 + 12);
    bmp.U32(40).S32(1).S32(1).U16(1).U16(16).U32(3).U32(4).S32(0).S32(0).U32(0).U32(0);
    bmp.U32(f.red).U32(f.green).U32(f.blue).U32(0xFFFF);
    EXPECT_EQ(gdiref::Unjudged(bmp.bytes).has_value(), f.unjudged) << std::hex << f.red;
  }
}

}  // namespace
