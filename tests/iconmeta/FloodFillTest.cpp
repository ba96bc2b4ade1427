#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/RasterOps.h"
#include "vcl/graphics/metafile/Records.h"

// Flood fills: they stop at what is drawn, and on the picture's untouched area they act as
// over any background (over black and over white at once).
namespace {

using iconmeta::EmfBuilder;
using iconmeta::Hex;
using iconmeta::PaintDevices;
using iconmeta::WmfBuilder;
using iconmeta::Writer;
using vcl::MakePixel;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;
namespace meta = vcl::meta;
namespace emr = vcl::meta::emr;
namespace wmf = vcl::meta::wmf;

constexpr Pixel kRed = MakePixel(255, 0, 0), kGreen = MakePixel(0, 255, 0),
                kBlue = MakePixel(0, 0, 255);
constexpr Pixel kBlackBg = 0xFF000000u, kWhiteBg = 0xFFFFFFFFu;

// A red square 20..60 holding a blue one 30..40, drawn without a pen; the rest untouched.
EmfBuilder Scene() {
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(0x0000FF).U32(0));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(2).U32(0).U32(0xFF0000).U32(0));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(3).U32(0).U32(0x00FF00).U32(0));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(4).U32(2).U32(0x00FF00).U32(0));  // hatch
  b.Record(emr::kSelectObject, Writer().U32(0x80000008));                            // no pen
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kRectangle, Writer().S32(20).S32(20).S32(61).S32(61));
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kRectangle, Writer().S32(30).S32(30).S32(41).S32(41));
  b.Record(emr::kSelectObject, Writer().U32(3));  // green floods
  return b;
}

Writer Flood(int x, int y, std::uint32_t colorRef, bool surface) {
  return Writer().S32(x).S32(y).U32(colorRef).U32(surface ? 1 : 0);
}

TEST(FloodFill, EmfFloodsWhatIsDrawnAndTheUntouchedAreaAsGdi) {
  using Pixels = std::vector<std::tuple<int, int, Pixel>>;
  const Pixel greenOverWhiteOnly = meta::FromLayers(kBlackBg, kGreen);
  const struct {
    const char* what;
    std::vector<std::pair<std::uint32_t, Writer>> records;
    Pixels want;
    bool hatched = false;
  } cases[] = {
      {"the red surface, around the blue square",
       {{emr::kExtFloodFill, Flood(25, 25, 0x0000FF, true)}},
       {{25, 25, kGreen}, {60, 60, kGreen}, {35, 35, kBlue}, {70, 70, 0u}, {61, 40, 0u}}},
      {"up to a blue border: the untouched area is no border over black or white",
       {{emr::kExtFloodFill, Flood(25, 25, 0xFF0000, false)}},
       {{25, 25, kGreen}, {35, 35, kBlue}, {70, 70, kGreen}, {0, 0, kGreen}}},
      {"starting on the border",
       {{emr::kExtFloodFill, Flood(35, 35, 0xFF0000, false)}},
       {{25, 25, kRed}, {35, 35, kBlue}, {70, 70, 0u}}},
      {"a white surface on the untouched area is white only over white",
       {{emr::kExtFloodFill, Flood(70, 70, 0xFFFFFF, true)}},
       {{70, 70, greenOverWhiteOnly}, {5, 5, greenOverWhiteOnly}, {25, 25, kRed}}},
      {"under a clip",
       {{emr::kIntersectClipRect, Writer().S32(0).S32(0).S32(50).S32(100)},
        {emr::kExtFloodFill, Flood(25, 25, 0x0000FF, true)}},
       {{45, 25, kGreen}, {55, 25, kRed}}},
      {"starting outside the clip",
       {{emr::kIntersectClipRect, Writer().S32(0).S32(0).S32(10).S32(10)},
        {emr::kExtFloodFill, Flood(25, 25, 0x0000FF, true)}},
       {{25, 25, kRed}, {5, 5, 0u}}},
      {"starting outside the picture",
       {{emr::kExtFloodFill, Flood(150, 25, 0x000000, false)}},
       {{25, 25, kRed}, {70, 70, 0u}}},
      {"with the brush's mix: XOR",
       {{emr::kSetRop2, Writer().U32(7)}, {emr::kExtFloodFill, Flood(25, 25, 0x0000FF, true)}},
       {{25, 25, MakePixel(255, 255, 0)}, {35, 35, kBlue}}},
      {"a transparent hatch paints its lines only",
       {{emr::kSetBkMode, Writer().U32(1)},
        {emr::kSelectObject, Writer().U32(4)},
        {emr::kExtFloodFill, Flood(25, 25, 0x0000FF, true)}},
       {{35, 35, kBlue}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmfBuilder b = Scene();
    for (const auto& [type, params] : c.records) b.Record(type, params);
    const Surface out = TMetafile::FromEmf(b.Finish(100, 100)).Render(100, 100, PaintDevices());
    for (const auto& [x, y, want] : c.want)
      EXPECT_EQ(Hex(out.At(x, y)), Hex(want)) << x << "," << y;
    if (c.hatched) {
      // One row in eight is a hatch line; the gaps keep the red below.
      int lines = 0, gaps = 0;
      for (int y = 24; y < 32; ++y) {
        lines += out.At(25, y) == kGreen;
        gaps += out.At(25, y) == kRed;
      }
      EXPECT_EQ(lines, 1);
      EXPECT_EQ(gaps, 7);
    }
  }
}

// Red brush in slot 0, green in 1, a null pen selected from slot 2; a red square 20..60.
WmfBuilder WmfScene() {
  WmfBuilder b;
  b.Record(wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})
      .Record(wmf::kCreateBrushIndirect, {0, 0xFF00, 0, 0})
      .Record(wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})
      .Record(wmf::kSelectObject, {2})
      .Record(wmf::kSelectObject, {0})
      .Record(wmf::kRectangle, {61, 61, 20, 20})
      .Record(wmf::kSelectObject, {1});
  return b;
}

TEST(FloodFill, WmfRecordsFloodWithTheSelectedBrush) {
  const struct {
    const char* what;
    unsigned function;
    std::vector<int> words;
    Pixel inside, outside;
  } cases[] = {
      {"FLOODFILL stops at a red border", wmf::kFloodFill, {0x00FF, 0, 70, 70}, kRed, kGreen},
      {"EXTFLOODFILL over the red surface", wmf::kExtFloodFill, {1, 0x00FF, 0, 25, 25}, kGreen, 0u},
      {"EXTFLOODFILL up to a red border", wmf::kExtFloodFill, {0, 0x00FF, 0, 70, 70}, kRed, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WmfBuilder b = WmfScene();
    b.Record(c.function, c.words);
    const Surface out = TMetafile::FromWmf(b.Finish(100, 100, 16)).Render(100, 100, PaintDevices());
    EXPECT_EQ(Hex(out.At(40, 40)), Hex(c.inside));
    EXPECT_EQ(Hex(out.At(80, 80)), Hex(c.outside));
  }
}

TEST(FloodFill, WmfInvertRegionInvertsDrawnAndUntouchedPixels) {
  WmfBuilder b = WmfScene();
  // A region 10..40 across, 30..50 down (a band: x count, top, bottom, xs, count again).
  b.Record(wmf::kCreateRegion,
           {0, 6, 0, 0, 22 + 8 * 2, 1, 2, 0, 0, 100, 100, 2, 30, 50, 10, 40, 2});
  b.Record(wmf::kInvertRegion, {3});
  const Surface out = TMetafile::FromWmf(b.Finish(100, 100, 16)).Render(100, 100, PaintDevices());
  EXPECT_EQ(Hex(out.At(30, 40)), Hex(MakePixel(0, 255, 255)));                // red, inverted
  EXPECT_EQ(Hex(out.At(15, 40)), Hex(meta::FromLayers(kWhiteBg, kBlackBg)));  // untouched
  EXPECT_EQ(Hex(out.At(45, 40)), Hex(kRed));                                  // beside it
  EXPECT_EQ(out.At(15, 55), 0u);                                              // below it
}

}  // namespace
