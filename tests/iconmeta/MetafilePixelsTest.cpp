#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Records.h"

// Shapes land on the pixels GDI gives them, without anti-aliasing: integer points, corners
// sampled, left and top edges in, right and bottom out; one-pixel lines on their points.
namespace {

using iconmeta::PaintDevices;

namespace emr = vcl::meta::emr;

using iconmeta::EmfBuilder;
using iconmeta::Writer;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;

constexpr Pixel kBlack = 0xFF000000u;
constexpr Pixel kRed = vcl::MakePixel(255, 0, 0);
constexpr Pixel kBlue = vcl::MakePixel(0, 0, 255);

Writer Points(const std::vector<std::pair<int, int>>& points) {
  Writer w;
  w.S32(0).S32(0).S32(0).S32(0).U32(static_cast<std::uint32_t>(points.size()));
  for (const auto& [x, y] : points) w.S32(x).S32(y);
  return w;
}

// Red brush in slot 1, blue in slot 2, no pen.
EmfBuilder Brushes() {
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(0x0000FF).U32(0));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(2).U32(0).U32(0xFF0000).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(0x80000008));
  return b;
}

Surface Play(const EmfBuilder& b) {
  return TMetafile::FromEmf(b.Finish(100, 100)).Render(100, 100, PaintDevices());
}

std::string Row(const Surface& s, int y, int from, int to) {
  std::string out;
  for (int x = from; x < to; ++x) {
    const Pixel p = s.At(x, y);
    out += p == 0u ? '.' : p == kRed ? 'r' : p == kBlue ? 'b' : p == kBlack ? '#' : '?';
  }
  return out;
}

TEST(MetafilePixels, AbuttingPolygonsShareEveryEdgePixelOnce) {
  // Two triangles splitting the square 10..50 along its diagonal, and a 77-sided fan of
  // thin wedges around 75, 75: solid colour throughout, no seam, no half-covered pixel.
  EmfBuilder b = Brushes();
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kPolygon, Points({{10, 10}, {50, 10}, {10, 50}}));
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kPolygon, Points({{50, 10}, {50, 50}, {10, 50}}));
  for (int i = 0; i < 77; ++i) {
    auto corner = [](int k) {
      const double a = 6.283185307179586 * k / 77;
      return std::pair{75 + static_cast<int>(std::lround(20 * std::cos(a))),
                       75 + static_cast<int>(std::lround(20 * std::sin(a)))};
    };
    b.Record(emr::kSelectObject, Writer().U32(1 + i % 2));
    b.Record(emr::kPolygon, Points({{75, 75}, corner(i), corner(i + 1)}));
  }
  const Surface out = Play(b);
  // Lattice points strictly left of the diagonal x + y = 60 are red.
  EXPECT_EQ(Row(out, 10, 8, 52), "..rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr..");
  EXPECT_EQ(Row(out, 11, 8, 52), "..rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrb..");
  EXPECT_EQ(Row(out, 49, 8, 52), "..rbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..");
  EXPECT_EQ(Row(out, 50, 8, 52), "............................................");
  int holes = 0, partial = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const Pixel p = out.At(x, y);
      if (p != 0u && p != kRed && p != kBlue) ++partial;
      // Inside the fan's rim by a pixel and more, every pixel is covered.
      const double dx = x - 75, dy = y - 75;
      if (dx * dx + dy * dy < 17.5 * 17.5 && p == 0u) ++holes;
    }
  EXPECT_EQ(partial, 0);
  EXPECT_EQ(holes, 0);
}

TEST(MetafilePixels, OnePixelLinesAlongTheEdgesAreSolid) {
  // The default pen is black and one pixel wide; a line ends before its last point.
  EmfBuilder b;
  b.Record(emr::kPolyline, Points({{0, 0}, {100, 0}}));
  b.Record(emr::kPolyline, Points({{0, 0}, {0, 99}}));
  b.Record(emr::kPolyline, Points({{20, 20}, {60, 40}}));
  const Surface out = Play(b);
  EXPECT_EQ(Row(out, 0, 0, 100), std::string(100, '#'));
  EXPECT_EQ(Row(out, 1, 0, 3), "#..");
  EXPECT_EQ(out.At(0, 98), kBlack);
  EXPECT_EQ(out.At(0, 99), 0u);
  int grey = 0, slanted = 0;
  for (Pixel p : out.Data()) grey += p != 0u && p != kBlack;
  for (int y = 15; y < 45; ++y)
    for (int x = 15; x < 65; ++x) slanted += out.At(x, y) == kBlack;
  EXPECT_EQ(grey, 0);
#ifndef _WIN32
  // One pixel per column, the last point left out, as GDI documents its lines. Wine's GDI,
  // which the Windows build's device uses here, sets one more on the slant.
  EXPECT_EQ(slanted, 40);
#else
  EXPECT_GE(slanted, 40);
#endif
}

}  // namespace

namespace {

// The EMF header grown to 108 bytes with szlMicrometers (the pixel format and OpenGL fields
// before it left zero).
std::vector<std::uint8_t> WithMicrometres(std::vector<std::uint8_t> emf, int cx, int cy) {
  Writer extra;
  extra.U32(0).U32(0).U32(0).S32(cx).S32(cy);
  emf.insert(emf.begin() + 88, extra.bytes.begin(), extra.bytes.end());
  Writer fix;
  fix.bytes = std::move(emf);
  fix.Patch32(4, 108);
  fix.Patch32(48, static_cast<std::uint32_t>(fix.bytes.size()));
  return fix.bytes;
}

TEST(MetafileSize, FrameMapsThroughTheDevicesMillimetresAsGdiDoes) {
  // The builder's reference device: 960 x 960 pixels on 254 x 254 mm. A red square in the
  // far corner of a 400-pixel picture.
  EmfBuilder b = Brushes();
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kRectangle, Writer().S32(380).S32(380).S32(400).S32(400));
  const std::vector<std::uint8_t> plain = b.Finish(400, 400);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"without micrometres", plain},
      {"micrometres that agree", WithMicrometres(plain, 254000, 254000)},
      {"micrometres 25 times too large", WithMicrometres(plain, 25 * 254000, 25 * 254000)},
      {"micrometres 1.6 % off", WithMicrometres(plain, 250000, 258000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TMetafile m = TMetafile::FromEmf(c.bytes);
    ASSERT_EQ(m.Width(), 400);
    const Surface out = m.Render(400, 400, PaintDevices());
    EXPECT_EQ(Row(out, 390, 376, 400), "....rrrrrrrrrrrrrrrrrrrr");
    EXPECT_EQ(Row(out, 379, 376, 400), "........................");
    EXPECT_EQ(out.At(200, 200), 0u);
  }
}

// Text in a Windows font draws with one of the same widths: a run of n + 1 letters ends n
// advances of the real font further right than a run of one (each advance rounded to whole
// pixels, as GDI does, or not).
TEST(MetafileFonts, WindowsFontsDrawWithTheirOwnAdvances) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has these fonts itself; Wine's stand-ins for them are its own choice";
#endif
  const struct {
    const char* face;
    char16_t letter;
    double advance;  // of the Windows font, in ems
  } cases[] = {
      {"Arial", u'W', 1933 / 2048.0},
      {"Times New Roman", u'm', 1593 / 2048.0},
      {"Courier New", u'i', 1229 / 2048.0},
  };
  constexpr int kEm = 100, kMore = 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    auto inkRight = [&](int letters) {
      EmfBuilder b;
      Writer font;
      font.S32(-kEm).S32(0).S32(0).S32(0).S32(400).U32(0).U32(0);  // height ... charset
      for (int i = 0; i < 32; ++i)
        font.U16(
            static_cast<std::uint16_t>(i < static_cast<int>(std::strlen(c.face)) ? c.face[i] : 0));
      b.Record(emr::kExtCreateFontIndirectW, Writer().U32(1).Put(font.bytes));
      b.Record(emr::kSelectObject, Writer().U32(1));
      const auto n = static_cast<std::uint32_t>(letters);
      Writer text;
      text.S32(0).S32(0).S32(0).S32(0).U32(1).F32(1).F32(1);
      text.S32(10).S32(10).U32(n).U32(76).U32(0).S32(0).S32(0).S32(0).S32(0).U32(0);
      for (std::uint32_t i = 0; i < (n + 1) / 2 * 2; ++i) text.U16(i < n ? c.letter : 0);
      b.Record(emr::kExtTextOutW, text);
      const Surface out = TMetafile::FromEmf(b.Finish(1000, 200)).Render(1000, 200, PaintDevices());
      int right = -1;
      for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x)
          if (vcl::PixelA(out.At(x, y)) > 127) right = std::max(right, x);
      return right;
    };
    const int one = inkRight(1);
    ASSERT_GT(one, 10) << "nothing drawn";
    EXPECT_NEAR(inkRight(1 + kMore) - one, kMore * kEm * c.advance, kMore / 2 + 1);
  }
}

}  // namespace
