#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/paint/GdiPaintDevice.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::win32::test {
namespace {

using meta::Path;
using meta::RectF;

constexpr Pixel kRed = MakePixel(0xFF, 0, 0);

int CountIf(const Surface& s, const TRect& r, const std::function<bool(Pixel)>& pred) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (pred(s.At(x, y))) ++n;
  return n;
}

TEST(GdiPaintDeviceTest, FilledRectangleIsOpaqueInsideAndUntouchedOutside) {
  GdiPaintDevice device(40, 30);
  device.Fill(meta::RectPath(RectF{5, 5, 25, 15}), meta::SolidBrush(kRed), true);
  const Surface out = device.TakeResult();
  EXPECT_EQ(out.At(5, 5), kRed);
  EXPECT_EQ(out.At(24, 14), kRed);
  EXPECT_EQ(out.At(4, 5), 0u);
  EXPECT_EQ(out.At(25, 14), 0u);
  EXPECT_EQ(out.At(24, 15), 0u);
  EXPECT_EQ(CountIf(out, Bounds(0, 0, 40, 30), [](Pixel p) { return p == kRed; }), 20 * 10);
}

TEST(GdiPaintDeviceTest, AClipRegionLimitsWhatAFillTouches) {
  GdiPaintDevice device(40, 30);
  const meta::Region clip =
      meta::Region(meta::PixelRect{0, 0, 20, 30})
          .Combined(meta::Region(meta::PixelRect{0, 0, 10, 30}), meta::Region::Op::Subtract);
  device.SetClip(&clip);
  device.Fill(meta::RectPath(RectF{0, 0, 40, 30}), meta::SolidBrush(kRed), true);
  const Surface out = device.TakeResult();
  EXPECT_EQ(CountIf(out, Bounds(0, 0, 40, 30), [](Pixel p) { return p == kRed; }), 10 * 30);
  EXPECT_EQ(out.At(10, 0), kRed);
  EXPECT_EQ(out.At(9, 0), 0u);
  EXPECT_EQ(out.At(20, 0), 0u);
}

TEST(GdiPaintDeviceTest, StrokedLineAndTextTouchOnlyTheirPlace) {
  GdiPaintDevice device(120, 40);
  meta::TextRun run;
  run.text = u"Фон";
  run.origin = {10, 5};
  run.font.family = "Tahoma";
  run.font.pixelSize = 20;
  run.color = clBlack;
  device.Text(run);
  Path line;
  line.MoveTo({0, 35});
  line.LineTo({119, 35});
  meta::DevPen pen;
  pen.color = kRed;
  pen.width = 1;
  device.Stroke(line, pen);
  const Surface out = device.TakeResult();

  // Ink below the top-left origin, in black with its own coverage; nothing above it.
  EXPECT_GT(CountIf(out, Bounds(10, 5, 60, 25), [](Pixel p) { return PixelA(p) > 128; }), 20);
  EXPECT_EQ(CountIf(out, Bounds(0, 0, 120, 5), [](Pixel p) { return PixelA(p) != 0; }), 0);
  EXPECT_EQ(CountIf(out, Bounds(10, 5, 60, 25),
                    [](Pixel p) { return PixelA(p) == 255 && (p & 0xFFFFFF) != 0; }),
            0);
  EXPECT_EQ(out.At(60, 35), kRed);
  EXPECT_EQ(out.At(60, 36), 0u);
}

// On a line of its own each character is drawn level, as alone at its place on the line.
TEST(GdiPaintDeviceTest, CharactersStayLevelOnALineOfTheirOwn) {
  const struct {
    double line;
    std::vector<meta::PointF> level;  // where each character alone, on its baseline
  } cases[] = {{90, {{30, 80}, {30, 55}, {30, 30}}}, {-90, {{30, 30}, {30, 55}}}};
  const auto runOf = [](std::u16string text, meta::PointF at) {
    meta::TextRun run;
    run.text = std::move(text);
    run.origin = at;
    run.font.family = "Tahoma";
    run.font.pixelSize = 20;
    run.vAlign = meta::TextVAlign::Baseline;
    return run;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    GdiPaintDevice device(80, 110);
    meta::TextRun run = runOf(std::u16string(c.level.size(), u'H'), c.level[0]);
    run.advances.assign(c.level.size(), 25);
    run.baseline = c.line;
    device.Text(run);
    GdiPaintDevice expected(80, 110);
    for (const meta::PointF at : c.level) expected.Text(runOf(u"H", at));
    EXPECT_TRUE(device.TakeResult().Data() == expected.TakeResult().Data());
  }
}

TEST(GdiPaintDeviceTest, CopiedImagesKeepTheirOwnTransparency) {
  Surface image(2, 1);
  image.Set(0, 0, MakePixel(0, 0, 0xFF, 0xFF));
  image.Set(1, 0, MakePixel(0, 0xFF, 0, 0x80));
  GdiPaintDevice device(8, 4);
  device.Image(image, meta::ScaleBy(2, 2).Then(meta::Translate(2, 1)), meta::BlitOp{}, 255);
  const Surface out = device.TakeResult();
  EXPECT_EQ(out.At(2, 1), MakePixel(0, 0, 0xFF));
  EXPECT_EQ(out.At(3, 2), MakePixel(0, 0, 0xFF));
  EXPECT_EQ(PixelA(out.At(4, 1)), 0x80);
  EXPECT_EQ(PixelG(out.At(4, 1)), 0xFF);
  EXPECT_EQ(out.At(1, 1), 0u);
  EXPECT_EQ(out.At(6, 1), 0u);
}

// Labels: DrawText puts the window's font into the composition within box and clip.
TEST(DrawTextTest, TextLandsInItsBoxAlignedAndClipped) {
  const TRect box = Bounds(10, 5, 200, 16);
  struct Ink {
    int first, last;
  };
  auto inkColumns = [&](TAlignment alignment, const TRect& clip) {
    Surface s(240, 30, clWhite);
    Backend().DrawText(s, box, "Объект 12", alignment, clBlack, clip);
    int first = -1, last = -1, outside = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 240; ++x) {
        if (s.At(x, y) == clWhite) continue;
        if (!box.Contains(Point(x, y)) || !clip.Contains(Point(x, y))) ++outside;
        if (first < 0 || x < first) first = x;
        last = std::max(last, x);
      }
    EXPECT_EQ(outside, 0);
    return Ink{first, last};
  };
  const TRect all = Bounds(0, 0, 240, 30);
  const auto left = inkColumns(TAlignment::taLeftJustify, all);
  const auto centre = inkColumns(TAlignment::taCenter, all);
  const auto right = inkColumns(TAlignment::taRightJustify, all);
  ASSERT_GE(left.first, 10);
  EXPECT_LT(left.first, 14);
  EXPECT_GT(right.last, 205);
  EXPECT_NEAR((centre.first + centre.last) / 2.0, 110, 3);
  const auto clipped = inkColumns(TAlignment::taLeftJustify, Bounds(0, 0, 30, 30));
  EXPECT_LT(clipped.last, 30);

  Surface alpha(50, 20, MakePixel(0xFF, 0xFF, 0xFF, 0x40));
  Backend().DrawText(alpha, Bounds(0, 0, 50, 20), "Ж", TAlignment::taLeftJustify, clBlack,
                     Bounds(0, 0, 50, 20));
  EXPECT_EQ(CountIf(alpha, Bounds(0, 0, 50, 20), [](Pixel p) { return PixelA(p) != 0x40; }), 0);
}

}  // namespace
}  // namespace vcl::win32::test
