#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vcl/graphics/metafile/Region.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"
#include "vcl/graphics/raster/text/DrawText.h"

// Text on the raster device: what the reference blend draws on a plain surface, cut by the
// clip, and counted.
namespace {

using vcl::Pixel;
using vcl::Surface;
using vcl::meta::PixelRect;
using vcl::meta::Region;
using vcl::meta::TextRun;
using vcl::raster::RasterPaintDevice;

constexpr int kW = 360, kH = 120;

TextRun TestRun(Pixel color, std::optional<Pixel> background, bool underline) {
  TextRun run;
  run.text = u"Wave 0,9%";
  run.font.family = "Arial";
  run.font.pixelSize = 40;
  run.font.underline = underline;
  run.origin = {12, 20};
  run.color = color;
  run.background = background;
  return run;
}

// Each pixel as the reference sink draws the run on a clear surface, inside the clip, and
// untouched outside it; grey edges over nothing split the raster, over the opaque cell not.
TEST(RasterText, DrawsTheReferencePixelsWithinTheClip) {
  const struct {
    const char* name;
    Pixel color;
    std::optional<Pixel> background;
    bool underline;
    std::optional<PixelRect> clip;
    bool split;
  } cases[] = {
      {"red on a yellow cell", 0xFFC02010u, 0xFFF0E040u, false, std::nullopt, false},
      {"cell cut by the clip", 0xFF000000u, 0xFFFFFFFFu, true, PixelRect{40, 30, 200, 50}, false},
      {"white over nothing", 0xFFFFFFFFu, std::nullopt, false, std::nullopt, true},
      {"underlined, clip through the glyphs", 0xFFFFFFFFu, std::nullopt, true,
       PixelRect{30, 35, 150, 100}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextRun run = TestRun(c.color, c.background, c.underline);
    Surface want(kW, kH, 0);
    vcl::raster::text::FontCache fonts;
    vcl::raster::text::DrawTextRun(run, want, fonts);

    RasterPaintDevice device(kW, kH);
    std::optional<Region> clip;
    if (c.clip) clip.emplace(*c.clip);
    device.SetClip(clip ? &*clip : nullptr);
    device.Text(run);
    EXPECT_EQ(device.DrawCost(), c.split ? 2 : 1);
    const Surface got = device.TakeResult();

    int drawn = 0, wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = !c.clip || (x >= c.clip->left && x < c.clip->right &&
                                        y >= c.clip->top && y < c.clip->bottom);
        const Pixel expected = inside ? want.At(x, y) : 0;
        drawn += expected != 0;
        wrong += got.At(x, y) != expected;
      }
    EXPECT_GT(drawn, 300) << "the case draws something";
    EXPECT_EQ(wrong, 0);
  }
}

// The glyphs laid on and their coverage count as the raster's work; a run wholly outside
// the clip rasterises and costs no glyph, and draws nothing.
TEST(RasterText, GlyphsCountAsWorkWhereTheyCanShow) {
  const TextRun run = TestRun(0xFF000000u, std::nullopt, false);
  RasterPaintDevice shown(kW, kH);
  shown.Text(run);
  EXPECT_EQ(shown.Cost().glyphs, 8u) << "every glyph but the space";
  EXPECT_GT(shown.Cost().glyphPixels, 8u * 100);
  EXPECT_EQ(shown.Cost().fontMatches, 1u);

  const Region away(PixelRect{0, 100, kW, kH});  // below the run's cell
  RasterPaintDevice hidden(kW, kH);
  hidden.SetClip(&away);
  hidden.Text(run);
  EXPECT_EQ(hidden.Cost().glyphs, 0u);
  EXPECT_EQ(hidden.Cost().glyphPixels, 0u);
  const Surface out = hidden.TakeResult();
  for (const Pixel p : out.Data()) ASSERT_EQ(p, 0u);
}

}  // namespace
