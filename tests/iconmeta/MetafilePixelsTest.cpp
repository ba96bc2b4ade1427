#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include "PaintDevices.h"
#include "TestFiles.h"
#include "TextProbe.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Records.h"

// Shapes land on the pixels GDI gives them, without anti-aliasing: integer points, corners
// sampled, left and top edges in, right and bottom out; one-pixel lines on their points.
namespace {

using iconmeta::PaintDevices;

namespace emr = vcl::meta::emr;
namespace wmf = vcl::meta::wmf;

using iconmeta::EmfBuilder;
using iconmeta::WmfBuilder;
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

struct FontSpec {
  const char* face;
  int height = -100;
  int width = 0;
  int charset = 0;  // ANSI_CHARSET
};

using Put = iconmeta::TextPut;
using iconmeta::Ink;
using iconmeta::InkColumns;
using iconmeta::InkExtent;
using iconmeta::InkRows;

// One EXTTEXTOUTW of text at 10, 10 in the font.
Surface DrawText(const FontSpec& f, const std::u16string& text, Put put = Put::BlackOnWhite) {
  return iconmeta::PlayTextRun(PaintDevices(), f.face, f.height, f.width, f.charset, text, put);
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
      return InkColumns(DrawText({c.face, -kEm}, std::u16string(letters, c.letter))).second;
    };
    const int one = inkRight(1);
    ASSERT_GT(one, 10) << "nothing drawn";
    EXPECT_NEAR(inkRight(1 + kMore) - one, kMore * kEm * c.advance, kMore / 2 + 1);
  }
}

// A positive height is the character cell, ascent plus descent: GDI draws the em that the
// font's own ascent and descent (OS/2 winAscent and winDescent, shared by the stand-ins)
// give for it, rounded. The 205-pixel em's letter H comes out the same by either height,
// and a pixel's em less tells apart.
TEST(MetafileFonts, APositiveHeightIsTheCharacterCell) {
#ifdef _WIN32
  GTEST_SKIP() << "GDI maps the height itself, by the metrics of Wine's own stand-ins here";
#endif
  const struct {
    const char* face;
    int cell;
  } cases[] = {
      {"Arial", 229},            // 229 * 2048 / (1854 + 434) = 204.98
      {"Times New Roman", 227},  // 227 * 2048 / (1825 + 443) = 204.98
      {"Courier New", 232},      // 232 * 2048 / (1705 + 615) = 204.80
  };
  auto size = [](const Surface& s) {
    const auto [left, right] = InkColumns(s);
    const auto [top, bottom] = InkExtent(s, true);
    return std::pair{right - left, bottom - top};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const Surface cell = DrawText({c.face, c.cell}, u"H");
    const auto [width, height] = size(cell);
    ASSERT_GT(width, 10) << "nothing drawn";
    EXPECT_EQ(cell, DrawText({c.face, -205}, u"H")) << "the same em, the same pixels";
    EXPECT_NE(size(DrawText({c.face, -204}, u"H")), std::pair(width, height))
        << "the measure tells a pixel's em apart";
  }
}

// A font given a width stretches its glyphs sideways in proportion; the width Windows
// reports as its fonts' average (Arial: 904/2048 em) leaves them as they are.
TEST(MetafileFonts, AWidthStretchesTheGlyphsSideways) {
  const std::u16string text(8, u'W');
  auto inkWidth = [&](int width) {
    const auto [left, right] = InkColumns(DrawText({"Arial", -100, width}, text));
    return right - left;
  };
  const int narrow = inkWidth(25), wide = inkWidth(50);
  ASSERT_GT(narrow, 100) << "nothing drawn";
  EXPECT_NEAR(static_cast<double>(wide) / narrow, 2.0, 0.06);
#ifndef _WIN32
  // Wine stretches by its stand-in's own figure, which Windows' Arial does not have.
  EXPECT_NEAR(inkWidth(44), inkWidth(0), inkWidth(0) * 0.02);
#endif
}

// A height a mapping leaves between whole pixels draws at the whole pixels below it: 20
// units at 100 pixels for 106 units down are 18.87 pixels, drawn as 18 unmapped ones.
TEST(MetafileFonts, AFractionalHeightDrawsAtTheWholePixelsBelowIt) {
  auto draw = [](int windowHeight, int height) {
    WmfBuilder b;
    b.Record(wmf::kSetWindowOrg, {0, 0}).Record(wmf::kSetWindowExt, {windowHeight, 200});
    b.Record(wmf::kSetTextAlign, {24});  // the baseline
    b.Record(wmf::kCreateFontIndirect,
             {-height, 0, 0, 0, 400, 0, 0, 0, 0, 'T' | 'i' << 8, 'm' | 'e' << 8, 's' | ' ' << 8,
              'N' | 'e' << 8, 'w' | ' ' << 8, 'R' | 'o' << 8, 'm' | 'a' << 8, 'n'});
    b.Record(wmf::kSelectObject, {0});
    // The baseline 50 pixels down either way.
    b.Record(wmf::kExtTextOut, {windowHeight / 2, 10, 3, 0, 'S' | 'x' << 8, 'y'});
    return TMetafile::FromWmf(b.Finish(200, 100)).Render(200, 100, PaintDevices());
  };
  const Surface mapped = draw(106, 20);
  ASSERT_GT(iconmeta::InkColumns(mapped).second, 10) << "nothing drawn";
  EXPECT_EQ(mapped, draw(100, 18));
  EXPECT_NE(mapped, draw(100, 19)) << "the measure tells a pixel's em apart";
}

// Glyph edges are grey only where the font's own table asks for it (the Windows fonts and
// their stand-ins: not from 9 to 16 pixels), and then as GDI blends its 17 levels: lighter
// than in proportion, one of the intensities below for black text over white and for white
// text over black (here: the untouched picture, shown over black), and in proportion to them
// over grey.
TEST(MetafileFonts, GlyphEdgesTakeGdisGreyLevels) {
  constexpr int kIntensities[] = {0,   77,  104, 124, 140, 154, 167, 178, 189,
                                  199, 208, 217, 225, 233, 240, 248, 255};
  const struct {
    int pixels;
    Put put;
    bool grey;
  } cases[] = {{12, Put::BlackOnWhite, false},
               {40, Put::BlackOnWhite, true},
               {40, Put::BlackOnGrey, true},
               {40, Put::WhiteOnNothing, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels << " px, case " << static_cast<int>(c.put));
    const int background = c.put == Put::BlackOnGrey ? 128 : 255;
    std::vector<int> expected;
    for (const int i : kIntensities) expected.push_back(i * background / 255);
    const Surface out = DrawText({"Arial", -c.pixels}, u"Wave 0,9%", c.put);
    int greys = 0, offLevel = 0, maxAlpha = 0;
    for (const Pixel p : out.Data()) {
      const int alpha = vcl::PixelA(p);
      maxAlpha = std::max(maxAlpha, alpha);
      int shown = vcl::PixelG(p);  // black text over its cell
      if (c.put == Put::WhiteOnNothing) {
        if (p != 0 && (p & 0xFFFFFFu) != 0xFFFFFFu) ++offLevel;  // white, or nothing at all
        shown = alpha;                                           // shown over black
      } else if (alpha != 255) {
        continue;  // outside the cell
      }
      if (shown == 0 || shown == background) continue;
      ++greys;
      offLevel += std::find(expected.begin(), expected.end(), shown) == expected.end();
    }
    ASSERT_EQ(maxAlpha, 255) << "nothing drawn";
    if (c.grey) {
      EXPECT_GT(greys, 50);
      EXPECT_EQ(offLevel, 0) << "of " << greys << " grey pixels";
    } else {
      EXPECT_EQ(greys, 0);
    }
  }
}

#ifndef _WIN32
// Whether fontconfig knows a font of exactly this family, as the raster's font matching does.
bool HasFamily(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, wanted);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return found;
}
#endif

// Text in the Symbol font draws that font's characters: its "D" is a capital delta, narrow
// at the top and wide at the foot, where a Latin D is as wide at both.
TEST(MetafileFonts, SymbolTextDrawsTheSymbolFontsCharacters) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine has no Symbol font and draws symbol text in a Latin one";
#else
  if (!HasFamily("Standard Symbols PS"))
    GTEST_SKIP() << "no stand-in for Symbol is installed (Debian: fonts-urw-base35)";
#endif
  // The ink's width an eighth of its height below its top, over that above its foot.
  auto topOverFoot = [](const Surface& s) {
    const auto [top, foot] = InkExtent(s, true);
    auto span = [&](int y) {
      int first = -1, last = -1;
      for (int x = 0; x < s.Width(); ++x)
        if (Ink(s, x, y)) {
          if (first < 0) first = x;
          last = x;
        }
      return last - first + 1;
    };
    const int eighth = (foot - top) / 8;
    return static_cast<double>(span(top + eighth)) / span(foot - eighth);
  };
  const Surface symbol = DrawText({"Symbol", -100, 0, 2}, u"\uF044");
  ASSERT_GT(InkColumns(symbol).second, 10) << "nothing drawn";
  EXPECT_LT(topOverFoot(symbol), 0.5);
  EXPECT_GT(topOverFoot(DrawText({"Times New Roman"}, u"D")), 0.8) << "the measure tells D apart";
}

// A symbol-charset run in a face without the symbol font's characters (a Latin stand-in for
// one not installed) draws the codes' own characters, not empty boxes.
TEST(MetafileFonts, SymbolCodesInAFaceWithoutThemDrawThePlainCharacters) {
#ifdef _WIN32
  GTEST_SKIP() << "the face is a Linux one";
#else
  const Surface amp = DrawText({"DejaVu Sans", -100, 0, 2}, u"\uF026");
  ASSERT_GT(InkColumns(amp).second, 10) << "nothing drawn";
  EXPECT_EQ(amp, DrawText({"DejaVu Sans", -100}, u"&"));
#endif
}

}  // namespace
