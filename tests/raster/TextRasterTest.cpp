#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "TextDevice.h"
#include "TextProbe.h"
#include "vcl/graphics/metafile/Records.h"

namespace {

namespace emr = vcl::meta::emr;
namespace text = vcl::raster::text;

using iconmeta::EmfBuilder;
using iconmeta::Writer;
using rastertest::TextDevices;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;
using vcl::meta::TextRun;

constexpr Pixel kBlack = 0xFF000000u;

struct FontSpec {
  const char* face;
  int height = -40;  // negative: the em; positive: the character cell
  int width = 0;
  int charset = 0;
};

using Put = iconmeta::TextPut;
using iconmeta::Ink;
using iconmeta::InkColumns;
using iconmeta::InkExtent;
using iconmeta::InkRows;

// One EXTTEXTOUTW of text at 10, 10 in the font.
Surface DrawText(const FontSpec& f, const std::u16string& text, Put put = Put::BlackOnWhite) {
  return iconmeta::PlayTextRun(TextDevices(), f.face, f.height, f.width, f.charset, text, put);
}

// A run drawn on its own onto a white surface.
Surface DrawRun(const TextRun& run, int w = 400, int h = 400) {
  Surface s(w, h, vcl::clWhite);
  text::FontCache fonts;
  text::DrawTextRun(run, s, fonts);
  return s;
}

TextRun MakeRun(const char* family, double em, std::u16string s) {
  TextRun run;
  run.text = std::move(s);
  run.font.family = family;
  run.font.pixelSize = em;
  run.origin = {200, 200};
  return run;
}

// Text in a Windows font draws with one of its stand-in's advances: a run of n + 1 letters
// ends n advances of the real font further right than a run of one.
TEST(FreeTypeText, WindowsFontsDrawWithTheirOwnAdvances) {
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

// A positive height is the character cell: the em that the font's OS/2 winAscent and
// winDescent give for it, rounded. The 205-pixel em's H measures the same by either height.
TEST(FreeTypeText, APositiveHeightIsTheCharacterCell) {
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
    const auto [top, bottom] = InkRows(s);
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
// reports as Arial's average (904/2048 em) leaves them as they are.
TEST(FreeTypeText, AWidthStretchesTheGlyphsSideways) {
  const std::u16string text(8, u'W');
  auto inkWidth = [&](int width) {
    const auto [left, right] = InkColumns(DrawText({"Arial", -100, width}, text));
    return right - left;
  };
  const int narrow = inkWidth(25), wide = inkWidth(50);
  ASSERT_GT(narrow, 100) << "nothing drawn";
  EXPECT_NEAR(static_cast<double>(wide) / narrow, 2.0, 0.06);
  EXPECT_NEAR(inkWidth(44), inkWidth(0), inkWidth(0) * 0.02);
}

// libwmf's Eg.wmf names bold Times New Roman 3478 high and 1345 wide: the width the font's
// own average gives at that height (the weighted average of Liberation Serif Bold's
// advances, the stand-in's, to a thousandth), so its letters are drawn as wide as without
// a width. Stretched by the stand-in's OS/2 figure (1217/2048 em) they would come out 0.72
// times as wide, the "P" 84 pixels instead of 118.
TEST(FreeTypeText, EgWmfLettersKeepTheirWidth) {
  const auto data = iconmeta::TestData();
  if (!data) GTEST_SKIP() << "no test pictures";
  const TMetafile m = TMetafile::FromWmf(iconmeta::ReadFile(*data / "wmf/libwmf/Eg.wmf"));
  const auto runs = rastertest::RunsOf(m, m.Width(), m.Height());
  const auto pixie =
      std::find_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text == u"Pixie"; });
  ASSERT_NE(pixie, runs.end());
  ASSERT_GT(pixie->font.width, 0);
  const struct {
    char16_t letter;
    int width;  // unstretched, in pixels
  } cases[] = {{u'P', 118}, {u'x', 102}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.letter));
    auto inkWidth = [&](double width) {
      TextRun run = *pixie;
      run.text = std::u16string(1, c.letter);
      run.advances.clear();
      run.origin = {50, 20};
      run.vAlign = vcl::meta::TextVAlign::Top;
      run.color = kBlack;
      run.background.reset();
      run.font.width = width;
      const auto [left, right] = InkColumns(DrawRun(run, 400, 300));
      return right - left + 1;
    };
    const int plain = inkWidth(0);
    EXPECT_NEAR(plain, c.width, 2);
    EXPECT_NEAR(inkWidth(pixie->font.width), plain, 1);
    EXPECT_NEAR(inkWidth(pixie->font.width * 0.72), plain * 0.72, 2) << "the width still counts";
  }
}

// Glyph edges are grey only where the font's own table asks for it (the Windows fonts and
// their stand-ins: not from 9 to 16 pixels), and then as GDI blends its 17 levels: one of
// the intensities below for black text over white and for white text over black (here:
// the untouched picture, shown over black), and in proportion to them over grey.
TEST(FreeTypeText, GlyphEdgesTakeGdisGreyLevels) {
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
      int shown = vcl::PixelG(p);
      if (c.put == Put::WhiteOnNothing) {
        if (p != 0 && (p & 0xFFFFFFu) != 0xFFFFFFu) ++offLevel;  // white, or nothing at all
        shown = alpha;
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

// Text in the Symbol font draws that font's characters: its "D" is a capital delta, narrow
// at the top and wide at the foot, where a Latin D is as wide at both.
TEST(FreeTypeText, SymbolTextDrawsTheSymbolFontsCharacters) {
  auto topOverFoot = [](const Surface& s) {
    const auto [top, foot] = InkRows(s);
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
  EXPECT_GT(topOverFoot(DrawText({"Times New Roman", -100}, u"D")), 0.8)
      << "the measure tells D apart";
}

// Where a run lies about its reference point: each alignment, each turn (counter-clockwise
// on the screen; the player hands a mirrored mapping's text the other way already).
TEST(FreeTypeText, RunsLieAboutTheirReferencePointAsAligned) {
  using H = vcl::meta::TextHAlign;
  using V = vcl::meta::TextVAlign;
  struct Extent {
    int left, right, top, bottom;
  };
  const struct {
    const char* what;
    H h;
    V v;
    double angle;
    bool (*holds)(const Extent&);
  } cases[] = {
      {"left, top", H::Left, V::Top, 0,
       [](const Extent& e) { return e.left >= 200 && e.left <= 206 && e.top >= 200; }},
      {"right", H::Right, V::Top, 0,
       [](const Extent& e) { return e.right < 200 && e.right >= 194; }},
      {"centre", H::Center, V::Top, 0,
       [](const Extent& e) { return std::abs((e.left + e.right) / 2 - 200) <= 3; }},
      {"baseline: H stands on it", H::Left, V::Baseline, 0,
       [](const Extent& e) { return e.bottom == 199 && e.top < 180; }},
      {"bottom: the descent below the baseline", H::Left, V::Bottom, 0,
       [](const Extent& e) { return e.bottom < 195 && e.bottom > 185; }},
      {"turned 90: up from the point", H::Left, V::Top, 90,
       [](const Extent& e) { return e.bottom < 200 && e.top < 100 && e.left >= 200; }},
      {"turned -90: down", H::Left, V::Top, -90,
       [](const Extent& e) { return e.top >= 200 && e.bottom > 300 && e.right < 200; }},
      {"turned 180: to the left, above", H::Left, V::Top, 180,
       [](const Extent& e) { return e.right < 200 && e.left < 100 && e.bottom < 200; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextRun run = MakeRun("Arial", 40, u"HHHH");
    run.hAlign = c.h;
    run.vAlign = c.v;
    run.angle = c.angle;
    const Surface s = DrawRun(run);
    const auto [left, right] = InkColumns(s);
    const auto [top, bottom] = InkRows(s);
    ASSERT_GE(left, 0) << "nothing drawn";
    EXPECT_TRUE(c.holds({left, right, top, bottom}))
        << left << ".." << right << " x " << top << ".." << bottom;
  }
}

// The background fills the run's cell, ascent plus descent by its advances, turned with it;
// lines under and through it span the run.
TEST(FreeTypeText, CellsAndLinesTurnWithTheRun) {
  constexpr Pixel kRed = vcl::MakePixel(255, 0, 0);
  for (const double angle : {0.0, 90.0, 30.0}) {
    SCOPED_TRACE(angle);
    TextRun run = MakeRun("Arial", 40, u"Wave");
    run.background = kRed;
    run.angle = angle;
    const Surface s = DrawRun(run);
    const auto red = std::count(s.Data().begin(), s.Data().end(), kRed);
    TextRun flat = MakeRun("Arial", 40, u"Wave");
    flat.background = kRed;
    const Surface f = DrawRun(flat);
    const auto flatInk = std::count_if(f.Data().begin(), f.Data().end(),
                                       [](Pixel p) { return p != kRed && p != vcl::clWhite; });
    // Arial at 40: a cell of 37 + 9 rows.
    const auto [left, right] = InkColumns(f);
    EXPECT_NEAR(static_cast<double>(red + flatInk), 46.0 * (right - left + 2), 46.0 * 8)
        << "cell area";
  }
  // Underline and strike-out: a row of ink across the whole run, below and above the
  // baseline.
  for (const bool under : {true, false}) {
    SCOPED_TRACE(under ? "underline" : "strike-out");
    TextRun run = MakeRun("Arial", 40, u"i i i");
    run.vAlign = vcl::meta::TextVAlign::Baseline;
    run.font.underline = under;
    run.font.strikeOut = !under;
    const Surface s = DrawRun(run);
    const auto [left, right] = InkColumns(s);
    int fullRow = -1;
    for (int y = 0; y < s.Height() && fullRow < 0; ++y) {
      int n = 0;
      for (int x = left; x <= right; ++x) n += Ink(s, x, y);
      if (n == right - left + 1) fullRow = y;
    }
    ASSERT_GE(fullRow, 0) << "no line across the run";
    if (under) {
      EXPECT_GE(fullRow, 200);
      EXPECT_LE(fullRow, 206);
    } else {
      EXPECT_LT(fullRow, 200 - 8);
      EXPECT_GT(fullRow, 200 - 20);
    }
  }
}

// On a line of its own each character is drawn level, as alone at its place on the line:
// the advances run along the line, and the top of the cell hangs from the reference point by
// the ascent times the square of the line's cosine (Arial at 40: 36 rows, a quarter of them
// at 60 degrees).
TEST(FreeTypeText, CharactersStayLevelOnALineOfTheirOwn) {
  using V = vcl::meta::TextVAlign;
  const struct {
    const char* what;
    double line;
    V v;
    std::vector<vcl::meta::PointF> level;  // where each character alone, on its baseline
  } cases[] = {
      {"a line up the screen lifts each next character its advance",
       90,
       V::Baseline,
       {{200, 200}, {200, 160}, {200, 120}}},
      {"a line down the screen lowers it", -90, V::Baseline, {{200, 200}, {200, 240}}},
      {"a cell's top at 60 degrees hangs a quarter of the ascent", 60, V::Top, {{200, 209}}},
      {"the line turned with the characters hangs the whole ascent", 0, V::Top, {{200, 236}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextRun run = MakeRun("Arial", 40, std::u16string(c.level.size(), u'H'));
    run.advances.assign(c.level.size(), 40);
    run.baseline = c.line;
    run.vAlign = c.v;
    const Surface s = DrawRun(run);
    Surface expected(400, 400, vcl::clWhite);
    text::FontCache fonts;
    for (const vcl::meta::PointF at : c.level) {
      TextRun alone = MakeRun("Arial", 40, u"H");
      alone.origin = at;
      alone.vAlign = V::Baseline;
      text::DrawTextRun(alone, expected, fonts);
    }
    EXPECT_TRUE(s.Data() == expected.Data());
  }
}

// A bold or italic asked of a family with no such face is made up, as GDI does: emboldened
// a pixel wider, or slanted; a family with the face draws that.
TEST(FreeTypeText, MissingStylesAreMadeUp) {
  text::FontCache fonts;
  const text::FontMatch* realBold = fonts.Find("Arial", 700, false);
  ASSERT_NE(realBold, nullptr);
  EXPECT_FALSE(realBold->emboldened);
  const text::FontMatch* madeBold = fonts.Find("Standard Symbols PS", 700, false);
  ASSERT_NE(madeBold, nullptr);
  if (madeBold->family != "Standard Symbols PS") GTEST_SKIP() << "no fonts-urw-base35";
  EXPECT_TRUE(madeBold->emboldened);
  const text::FontMatch* madeItalic = fonts.Find("Standard Symbols PS", 400, true);
  ASSERT_NE(madeItalic, nullptr);
  EXPECT_TRUE(madeItalic->slanted);

  auto extent = [](int weight, bool italic) {
    TextRun run = MakeRun("Standard Symbols PS", 100, u"\uF07C\uF07C");  // two bars
    run.font.weight = weight;
    run.font.italic = italic;
    const Surface s = DrawRun(run);
    const auto [top, bottom] = InkRows(s);
    auto firstInk = [&](int y) {
      for (int x = 0; x < s.Width(); ++x)
        if (Ink(s, x, y)) return x;
      return -1;
    };
    int ink = 0;
    for (int x = 0; x < s.Width(); ++x) ink += Ink(s, x, (top + bottom) / 2);
    return std::tuple{ink, firstInk(top + 2) - firstInk(bottom - 2)};
  };
  const auto [plainInk, plainLean] = extent(400, false);
  const auto [boldInk, boldLean] = extent(700, false);
  const auto [italicInk, italicLean] = extent(400, true);
  ASSERT_GT(plainInk, 4) << "nothing drawn";
  // A pixel wider, the grey edges at either side maybe darker.
  EXPECT_GE(boldInk, plainInk + 2);
  EXPECT_LE(boldInk, plainInk + 4);
  EXPECT_LE(std::abs(plainLean), 1);
  EXPECT_GT(italicLean, 10) << "the top leans right";
  (void)boldLean;
  (void)italicInk;
}

// Counts what reaches it, drawing nothing.
struct CountingSink final : text::TextSink {
  int backgrounds = 0, glyphs = 0, bars = 0;
  void Background(const text::Quad&, Pixel) override { ++backgrounds; }
  void Glyph(const text::GlyphCoverage& g, Pixel) override {
    ++glyphs;
    for (int i = 0; i < g.height * g.stride; ++i) ASSERT_LE(g.levels[i], 16);
  }
  void Bar(const text::Quad&, Pixel) override { ++bars; }
};

// A file naming 20,000 faces costs a bounded number of font matches: past the play's share,
// names no font is installed under take the default face at once.
TEST(FreeTypeText, ThousandsOfFaceNamesCostABoundedNumberOfMatches) {
  text::FontCache fonts;
  CountingSink sink;
  constexpr int kNames = 20000;
  for (int i = 0; i < kNames; ++i) {
    TextRun run = MakeRun(("Face " + std::to_string(i)).c_str(), 20, u"A");
    text::RenderText(run, fonts, {0, 0, 400, 400}, sink);
  }
  EXPECT_EQ(sink.glyphs, kNames) << "each name draws, in the default face";
  const text::TextWork& work = fonts.Work();
  EXPECT_LE(work.fontMatches, text::FontCache::Limits{}.fullMatches + 2);
  EXPECT_LE(work.facesOpened, 2u);
  EXPECT_LE(work.glyphRenders, 2u) << "one glyph, rasterised once";
  // A name that is installed is still matched in full.
  const text::FontMatch* liberation = fonts.Find("liberation mono", 400, false);
  ASSERT_NE(liberation, nullptr);
  EXPECT_EQ(liberation->family, "Liberation Mono");

  // A cache of a few names starts over and stays right.
  text::FontCache::Limits small;
  small.names = 4;
  small.faces = 2;
  text::FontCache few(small);
  for (int round = 0; round < 3; ++round)
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Symbol", "Nothing"}) {
      const text::FontMatch* m = few.Find(name, 400, false);
      ASSERT_NE(m, nullptr) << name;
      if (std::string(name) == "Courier New") {
        EXPECT_EQ(m->family, "Liberation Mono");
      }
    }
}

// 2,000 turned runs of 1,000 glyphs on an 8192-pixel raster: each glyph is rasterised once
// and only the glyphs that reach the raster are handed over.
TEST(FreeTypeText, LongTurnedRunsCostWhatReachesTheRaster) {
  constexpr int kSide = 8192, kRuns = 2000, kGlyphs = 1000;
  text::FontCache fonts;
  CountingSink sink;
  TextRun run = MakeRun("Arial", 40, std::u16string(kGlyphs, u'W'));
  run.origin = {kSide / 4.0, kSide / 2.0};
  run.angle = 45;
  for (int i = 0; i < kRuns; ++i) text::RenderText(run, fonts, {0, 0, kSide, kSide}, sink);
  const text::TextWork& work = fonts.Work();
  EXPECT_LE(work.glyphRenders, 1u);
  EXPECT_LE(work.glyphLoads, 2u);
  // Up and to the right from (2048, 4096), the run leaves the top edge 4096 * sqrt(2)
  // pixels on, some 150 W's (38 pixels each).
  EXPECT_GT(sink.glyphs, kRuns * 140);
  EXPECT_LT(sink.glyphs, kRuns * 160);

  // Huge glyphs are rasterised only where they meet the visible box.
  text::FontCache huge;
  CountingSink hugeSink;
  TextRun big = MakeRun("Arial", 4000, std::u16string(50, u'W'));
  big.origin = {-20000, 2000};
  big.vAlign = vcl::meta::TextVAlign::Baseline;
  text::RenderText(big, huge, {0, 0, 400, 400}, hugeSink);
  EXPECT_GT(hugeSink.glyphs, 0);
  EXPECT_LE(huge.Work().coveragePixels, 4u * 400 * 400);
}

// Runs no file should hold draw nothing or stay within the raster, and cost no more than
// what reaches it.
TEST(FreeTypeText, OutlandishRunsStayBounded) {
  const struct {
    const char* what;
    void (*spoil)(TextRun&);
  } cases[] = {
      {"origin not a number", [](TextRun& r) { r.origin.x = std::nan(""); }},
      {"origin far away",
       [](TextRun& r) {
         r.origin = {1e300, -1e300};
       }},
      {"angle not a number", [](TextRun& r) { r.angle = std::nan(""); }},
      {"angle of a billion degrees", [](TextRun& r) { r.angle = 1e9; }},
      {"no height", [](TextRun& r) { r.font.pixelSize = 0; }},
      {"the largest height, as a cell",
       [](TextRun& r) {
         r.font.pixelSize = 4096;
         r.font.cellHeight = true;
       }},
      {"the widest width on the smallest em",
       [](TextRun& r) {
         r.font.pixelSize = 1;
         r.font.width = 4096;
       }},
      {"advances not numbers", [](TextRun& r) { r.advances.assign(r.text.size(), std::nan("")); }},
      {"advances far apart", [](TextRun& r) { r.advances.assign(r.text.size(), 1e12); }},
      {"no face name, lone surrogates, controls",
       [](TextRun& r) {
         r.font.family.clear();
         r.text = u"\xD800 \xDFFF\x01\x1F";
       }},
      {"a face name of control bytes", [](TextRun& r) { r.font.family = "\x01\x02\x7F"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextRun run = MakeRun("Arial", 40, u"Wave");
    run.background = vcl::MakePixel(255, 0, 0);
    run.font.underline = true;
    c.spoil(run);
    text::FontCache fonts;
    Surface s(200, 200, vcl::clWhite);
    text::DrawTextRun(run, s, fonts);
    EXPECT_LE(fonts.Work().coveragePixels, 4u * 200 * 200);
    EXPECT_LE(fonts.Work().glyphRenders, 8u);
  }
}

// Plays on several threads at once share the process's open fonts, each face used by one
// play at a time, and draw what one play alone draws.
TEST(FreeTypeText, PlaysOnSeveralThreadsDrawAlike) {
  auto play = [] {
    Surface s(300, 120, vcl::clWhite);
    text::FontCache fonts;
    for (const char* family : {"Arial", "Times New Roman", "Courier New", "Symbol"}) {
      TextRun run = MakeRun(family, 30, u"Wave \uF044");
      run.origin = {10, static_cast<double>(10 + 25 * (family[0] % 4))};
      run.angle = family[0] == 'T' ? 10 : 0;
      text::DrawTextRun(run, s, fonts);
    }
    return s;
  };
  const Surface alone = play();
  std::vector<Surface> together(4);
  std::vector<std::thread> threads;
  for (Surface& out : together)
    threads.emplace_back([&out, &play] {
      for (int i = 0; i < 20; ++i) out = play();
    });
  for (std::thread& t : threads) t.join();
  for (const Surface& s : together) EXPECT_EQ(s, alone);
}

}  // namespace
