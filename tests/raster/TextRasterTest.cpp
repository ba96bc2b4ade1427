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
#include "vcl/graphics/raster/text/DrawText.h"

namespace {

namespace emr = vcl::meta::emr;
namespace text = vcl::raster::text;

using iconmeta::EmfBuilder;
using iconmeta::Writer;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;
using vcl::meta::TextRun;

constexpr Pixel kBlack = 0xFF000000u;

using iconmeta::Ink;
using iconmeta::InkColumns;
using iconmeta::InkRows;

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

// A height a mapping leaves between whole pixels draws at the whole pixels below it, as a
// cell height does: libwmf's formula2.wmf maps its 416-unit fonts to 18.88 pixels and GDI
// draws them at 18. A height a hair short of a whole pixel, from rounding, is that pixel.
TEST(FreeTypeText, AFractionalHeightDrawsAtTheWholePixelsBelowIt) {
  const struct {
    double pixels;
    bool cell;
    double same, other;  // draws as the first, not as the second
  } cases[] = {
      {18.88, false, 18, 19},
      {18.5, false, 18, 19},
      {19 - 1e-9, false, 19, 18},
      {21.9, true, 21, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels << (c.cell ? " cell" : " em"));
    auto draw = [&](double pixels) {
      TextRun run = MakeRun("Times New Roman", pixels, u"KSxy");
      run.font.italic = true;
      run.font.cellHeight = c.cell;
      return DrawRun(run);
    };
    const Surface drawn = draw(c.pixels);
    ASSERT_GT(InkColumns(drawn).second, 10) << "nothing drawn";
    EXPECT_EQ(drawn, draw(c.same));
    EXPECT_NE(drawn, draw(c.other)) << "the measure tells a pixel's em apart";
  }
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

// A font that asks for no grey edges (NONANTIALIASED_QUALITY) is drawn in whole pixels even
// at a size whose grey edges the font's table asks for.
TEST(FreeTypeText, AFontAskingForNoGreyEdgesHasNone) {
  for (const bool grey : {true, false}) {
    SCOPED_TRACE(grey ? "grey edges" : "none");
    TextRun run = MakeRun("Arial", 40, u"Wave");
    run.color = kBlack;
    run.font.greyEdges = grey;
    const Surface s = DrawRun(run);
    const auto ink = std::count(s.Data().begin(), s.Data().end(), kBlack);
    const auto greys = std::count_if(s.Data().begin(), s.Data().end(),
                                     [](Pixel p) { return p != kBlack && p != vcl::clWhite; });
    EXPECT_GT(ink, 500) << "nothing drawn";
    if (grey)
      EXPECT_GT(greys, 50);
    else
      EXPECT_EQ(greys, 0);
  }
}

// Coverage falls into GDI's levels in seventeen equal bins, not to the nearest sixteenth,
// and the faintest bin but one draws nothing either: the Symbol font's "=" at 21 pixels, its
// bars 244/255 and 255/255 of a pixel high with rows of 52/255 and 32/255 above them and of
// 8/255 below, has both bars full, the rows above at 3 and 2 and nothing below.
TEST(FreeTypeText, CoverageFallsIntoSeventeenEqualBins) {
  const struct {
    int coverage, level;
  } bins[] = {{0, 0},   {15, 0},  {16, 0},   {30, 0},   {31, 2},
              {120, 7}, {121, 8}, {240, 15}, {241, 16}, {255, 16}};
  for (const auto& b : bins)
    EXPECT_EQ(text::GreyLevel(static_cast<std::uint8_t>(b.coverage)), b.level) << b.coverage;

  struct Keep final : text::TextSink {
    std::vector<std::vector<int>> rows;
    void Background(const text::Quad&, Pixel) override {}
    void Bar(const text::Quad&, Pixel) override {}
    void Glyph(const text::GlyphCoverage& g, Pixel) override {
      for (int y = 0; y < g.height; ++y)
        rows.emplace_back(g.levels + y * g.stride, g.levels + y * g.stride + g.width);
    }
  } sink;
  text::FontCache fonts;
  TextRun run = MakeRun("Symbol", 21, u"\uF03D");
  text::RenderText(run, fonts, {0, 0, 400, 400}, sink);
  ASSERT_FALSE(sink.rows.empty()) << "nothing drawn";
  // Down the middle of the bars, as GDI draws them.
  std::vector<int> middle;
  for (const auto& row : sink.rows) middle.push_back(row[row.size() / 2]);
  EXPECT_EQ(middle, (std::vector<int>{3, 16, 0, 0, 2, 16, 0}));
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

// The underline is centred on the font's underline position, its thickness the font's:
// Arial Bold's stand-in puts the middle 2/2048 em below the baseline and makes it 215/2048
// thick, so at 63 pixels (libwmf's fulltest.wmf title) it covers the 7 rows from 3 above the
// baseline, where GDI draws it; regular Arial's middle is 67/2048 below, 150/2048 thick.
TEST(FreeTypeText, TheUnderlineIsCentredOnTheFontsUnderlinePosition) {
  const struct {
    int weight;
    double em;
    double top, bottom;  // rows from the baseline
  } cases[] = {{700, 63, -3, 4}, {400, 63, 0, 5}, {400, 20, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weight << " at " << c.em);
    struct Keep final : text::TextSink {
      std::vector<text::Quad> bars;
      void Background(const text::Quad&, Pixel) override {}
      void Glyph(const text::GlyphCoverage&, Pixel) override {}
      void Bar(const text::Quad& bar, Pixel) override { bars.push_back(bar); }
    } sink;
    TextRun run = MakeRun("Arial", c.em, u"Wave");
    run.vAlign = vcl::meta::TextVAlign::Baseline;
    run.font.weight = c.weight;
    run.font.underline = true;
    text::FontCache fonts;
    text::RenderText(run, fonts, {0, 0, 400, 400}, sink);
    ASSERT_EQ(sink.bars.size(), 1u);
    EXPECT_EQ(sink.bars[0].corners[0].y, 200 + c.top);
    EXPECT_EQ(sink.bars[0].corners[2].y, 200 + c.bottom);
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
// a pixel wider, or slanted a quarter of a pixel for each pixel up; a family with the face
// draws that.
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
    return std::tuple{ink, firstInk(top + 2) - firstInk(bottom - 2), bottom - top - 4};
  };
  const auto [plainInk, plainLean, plainRise] = extent(400, false);
  const auto [boldInk, boldLean, boldRise] = extent(700, false);
  const auto [italicInk, italicLean, italicRise] = extent(400, true);
  ASSERT_GT(plainInk, 4) << "nothing drawn";
  // A pixel wider, the grey edges at either side maybe darker.
  EXPECT_GE(boldInk, plainInk + 2);
  EXPECT_LE(boldInk, plainInk + 4);
  EXPECT_LE(std::abs(plainLean), 1);
  EXPECT_NEAR(italicLean, italicRise / 4.0, 1) << "the top leans right";
  (void)boldLean;
  (void)boldRise;
  (void)plainRise;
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
