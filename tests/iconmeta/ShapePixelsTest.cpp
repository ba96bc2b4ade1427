#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>

#include "PaintDevices.h"
#include "ShapeCases.h"
#include "vcl/graphics/Graphic.h"

// Ellipses, rounded rectangles, arcs, chords and pies land on the pixels GDI gives them,
// pen and brush each on their own.
namespace {

// Each case's pixels as GDI under Wine draws them (tools/gdiref's gdiref.exe over
// write_shape_fixtures' pictures, read back by tests/gdiref/pixel_spans.py --colours): how many,
// and a hash of their rows written as "Y:X0-X1C,...;" (X1 past the run's last pixel, C the colour).
struct Expected {
  int pixels;
  std::uint64_t hash;
};

const std::map<std::string, Expected>& Gdi() {
  static const std::map<std::string, Expected> table = {
#include "ShapeExpected.inc"
  };
  return table;
}

char Colour(vcl::Pixel p) {
  if (vcl::PixelA(p) == 0) return 0;
  const unsigned rgb = p & 0xFFFFFFu;
  return rgb == 0 ? 'k' : rgb == 0xFF0000u ? 'r' : 'x';
}

std::string Rows(const vcl::Surface& s, int* pixels) {
  std::string out;
  *pixels = 0;
  for (int y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int x = 0; x < s.Width();) {
      const char c = Colour(s.At(x, y));
      if (!c) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < s.Width() && Colour(s.At(x, y)) == c) ++x;
      *pixels += x - from;
      if (!row.empty()) row += ',';
      row += std::to_string(from) + '-' + std::to_string(x) + c;
    }
    if (!row.empty()) out += std::to_string(y) + ":" + row + ";";
  }
  return out;
}

std::uint64_t Fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (const unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

TEST(ShapePixels, AsGdiDrawsThem) {
  int compared = 0;
  for (const shapes::Case& c : shapes::Cases()) {
    const auto want = Gdi().find(c.name);
    ASSERT_NE(want, Gdi().end()) << c.name << " has no GDI pixels: make the table again";
    ++compared;
    const auto bytes = shapes::Picture(c);
    const vcl::Surface drawn =
        (c.wmf ? vcl::TMetafile::FromWmf(bytes) : vcl::TMetafile::FromEmf(bytes))
            .Render(shapes::kSize, shapes::kSize, iconmeta::PaintDevices());
    int pixels = 0;
    const std::string rows = Rows(drawn, &pixels);
    EXPECT_TRUE(pixels == want->second.pixels && Fnv(rows) == want->second.hash)
        << c.name << ": " << pixels << " pixels against GDI's " << want->second.pixels
        << "\n  ours " << rows;
  }
  EXPECT_GT(compared, 0);
}

// A picture drawn in parts (as a large one is) gives each part the whole picture's pixels,
// shapes that run across the parts' edges included.
TEST(ShapePixels, PartsMeetAsTheWholeIsDrawn) {
  const char* names[] = {"ellipse_b8_p3",     "roundrect_b8_p1_c9x6",
                         "pie_b8_p4_r1_cw",   "chord_b8_p1_r4_ccw",
                         "ellipse_b6_p1_wmf", "arcto_b6_p1_r9_cw_mirror_y"};
  std::size_t found = 0;
  for (const shapes::Case& c : shapes::Cases()) {
    if (std::find(std::begin(names), std::end(names), c.name) == std::end(names)) continue;
    ++found;
    const auto bytes = shapes::Picture(c);
    const vcl::TMetafile m =
        c.wmf ? vcl::TMetafile::FromWmf(bytes) : vcl::TMetafile::FromEmf(bytes);
    const vcl::Surface whole = m.Render(shapes::kSize, shapes::kSize, iconmeta::PaintDevices());
    for (const vcl::TRect part : {vcl::Rect(0, 0, 29, 35), vcl::Rect(29, 0, 64, 35),
                                  vcl::Rect(0, 35, 29, 64), vcl::Rect(29, 35, 64, 64)}) {
      const vcl::Surface drawn =
          m.Render(part, shapes::kSize, shapes::kSize, iconmeta::PaintDevices());
      ASSERT_EQ(drawn.Width(), part.Right - part.Left) << c.name;
      int off = 0;
      for (int y = part.Top; y < part.Bottom; ++y)
        for (int x = part.Left; x < part.Right; ++x)
          off += drawn.At(x - part.Left, y - part.Top) != whole.At(x, y);
      EXPECT_EQ(off, 0) << c.name << " in the part from " << part.Left << ", " << part.Top;
    }
  }
  EXPECT_EQ(found, std::size(names)) << "a case named here is no longer in the table";
}

}  // namespace
