#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include "tests/qt/FormFixture.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Panel.h"
#include "vcl/graphics/Bitmap.h"

namespace vcl::qt::test {
namespace {

using PaintTest = FormFixture;

constexpr Pixel kPanel = 0xFF3060A0u;

// A 3 x 2 bitmap whose every pixel differs, so a shift or a swap of channels shows.
TBitmap Pattern() {
  TBitmap bitmap(3, 2);
  Surface& s = bitmap.MutablePixels();
  const Pixel colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                           0xFF102030u, 0xFFFFFF00u, 0xFF808080u};
  for (int i = 0; i < 6; ++i) s.Set(i % 3, i / 3, colours[i]);
  return bitmap;
}

TEST_F(PaintTest, WindowShowsTheLibrarysCompositionPixelForPixel) {
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(128, 40, 321, 193);
  panel->SetColor(kPanel);
  panel->SetBevelOuter(TBevelCut::bvNone);
  auto* image = new TImage(form_);
  image->SetParent(panel);
  image->SetBounds(7, 9, 3, 2);
  image->Picture().SetBitmap(Pattern());
  form_->Show();
  ClientWidget& w = WindowOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), QSize(476, 314));
  Surface composed(476, 314);
  form_->PaintClient(composed, Rect(0, 0, 476, 314));
  // The image control's pixels, read where the window shows them.
  EXPECT_EQ(shown.pixel(128 + 7, 40 + 9), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(128 + 9, 40 + 10), 0xFF808080u);
  EXPECT_EQ(shown.pixel(128, 40), kPanel);
  int differing = 0;
  for (int y = 0; y < 314; ++y)
    for (int x = 0; x < 476; ++x)
      if (shown.pixel(x, y) != composed.At(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(PaintTest, ARepaintRequestShowsTheNewPicture) {
  auto* image = new TImage(form_);
  image->SetParent(form_);
  image->SetBounds(20, 30, 3, 2);
  form_->Show();
  ClientWidget& w = WindowOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(0);

  image->Picture().SetBitmap(Pattern());  // the image asks for its area to be repainted
  QImage screen;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    screen = w.screen()->grabWindow(w.winId()).toImage();
    return !screen.isNull() && screen.pixel(22, 31) == 0xFF808080u;
  })) << std::hex
      << (screen.isNull() ? 0u : screen.pixel(22, 31));
}

TEST_F(PaintTest, TextIsAlignedAndClippedInItsBox) {
  // The window's font covers Cyrillic, which the program's labels are written in.
  EXPECT_TRUE(QFontMetrics(QApplication::font()).inFontUcs4(U'Ж'));

  const TRect box = Rect(10, 4, 200, 17);
  struct Case {
    TAlignment alignment;
    TRect clip;
  } const cases[] = {
      {TAlignment::taLeftJustify, box},
      {TAlignment::taRightJustify, box},
      {TAlignment::taCenter, box},
      {TAlignment::taCenter, Rect(60, 0, 100, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Surface s(220, 24, clWhite);
    Backend().DrawText(s, box, "Номер объекта:", c.alignment, clBlack, c.clip);
    int left = s.Width(), right = -1;
    bool outside = false;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) {
        if (s.At(x, y) == clWhite) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        outside = outside || !c.clip.Contains(Point(x, y)) || !box.Contains(Point(x, y));
      }
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_FALSE(outside);
    if (c.clip != box) continue;
    const int leftGap = left - box.Left, rightGap = box.Right - 1 - right;
    switch (c.alignment) {
      case TAlignment::taLeftJustify:
        EXPECT_LE(leftGap, 2);
        break;
      case TAlignment::taRightJustify:
        EXPECT_LE(rightGap, 2);
        break;
      case TAlignment::taCenter:
        EXPECT_NEAR(leftGap, rightGap, 3);
        break;
    }
  }
}

TEST_F(PaintTest, LabelsOnTheWindowAreDrawnWithTheBackendsText) {
  auto* label = new TLabel(form_);
  label->SetParent(form_);
  label->SetBounds(128, 248, 321, 13);
  label->SetAlignment(TAlignment::taCenter);
  label->SetCaption("Obj1");
  Surface composed(476, 314);
  form_->PaintClient(composed, Rect(0, 0, 476, 314));
  int dark = 0;
  for (int y = 248; y < 261; ++y)
    for (int x = 128; x < 449; ++x) dark += PixelR(composed.At(x, y)) < 0x80;
  EXPECT_GT(dark, 0);
}

}  // namespace
}  // namespace vcl::qt::test
