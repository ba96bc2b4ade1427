#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>

#include "tests/qt/FormFixture.h"
#include "vcl/controls/Button.h"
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

// These hold at any display scale; CMake runs them at 1.25, 1.5 and 2 too.
using DevicePaintTest = FormFixture;

// The window's pixels in its backing store, in device pixels (the offscreen platform's
// window grab reads only the window's size in layout pixels from it).
QImage Shown(ClientWidget& w) {
  QPaintDevice* device = w.backingStore() ? w.backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return {};
  return static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
}

// The first device pixel of a layout pixel; a layout pixel x fills device pixels
// First(x) .. First(x + 1) - 1, the rule the Win32 backend keeps.
int First(int layout, double ratio) {
  return static_cast<int>(std::floor(layout * ratio + 1e-9));
}

TEST_F(DevicePaintTest, EachPicturePixelFillsTheDevicePixelsOfItsLayoutPixel) {
  auto* image = new TImage(form_);
  image->SetParent(form_);
  image->SetBounds(135, 49, 3, 2);  // odd places: their device edges fall between pixels
  image->Picture().SetBitmap(Pattern());
  form_->Show();
  ClientWidget& w = WindowOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const double ratio = w.devicePixelRatioF();
  QImage shown;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    shown = Shown(w);
    return shown.width() >= First(476, ratio);
  }));
  const Surface& pattern = image->Picture().Bitmap()->Pixels();
  for (int y = 48; y < 52; ++y)
    for (int x = 134; x < 139; ++x) {
      const bool inside = x >= 135 && x < 138 && y >= 49 && y < 51;
      const QRgb want = inside ? pattern.At(x - 135, y - 49) | 0xFF000000u
                               : Opaque(form_->ResolveColor(form_->Color()));
      for (int dy = First(y, ratio); dy < First(y + 1, ratio); ++dy)
        for (int dx = First(x, ratio); dx < First(x + 1, ratio); ++dx)
          ASSERT_EQ(shown.pixel(dx, dy), want) << "device " << dx << ", " << dy << " of layout "
                                               << x << ", " << y << " at ratio " << ratio;
    }
}

// Repaints of parts of the window (a label's text, a picture moved, a button that repaints
// itself) leave no pixel of an older picture: the window then shows what painting it whole
// shows, the native button's edge over the form's face included.
TEST_F(DevicePaintTest, PartialRepaintsShowWhatAWholePaintShows) {
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(128, 40, 321, 193);
  panel->SetBevelOuter(TBevelCut::bvLowered);
  auto* image = new TImage(form_);
  image->SetParent(panel);
  image->SetBounds(7, 9, 3, 2);
  image->Picture().SetBitmap(Pattern());
  auto* label = new TLabel(form_);
  label->SetParent(form_);
  label->SetBounds(128, 248, 321, 13);
  label->SetAlignment(TAlignment::taCenter);
  auto* button = new TButton(form_);
  button->SetParent(form_);
  button->SetCaption("Создать");
  button->SetBounds(16, 40, 81, 25);
  form_->Show();
  ClientWidget& w = WindowOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* native = w.findChild<QPushButton*>();
  ASSERT_TRUE(native);

  const std::function<void()> steps[] = {
      [&] { label->SetCaption("Объект 1"); },
      [&] { image->SetBounds(40, 31, 3, 2); },
      [&] { label->SetCaption("Объект 12"); },
      [&] { native->update(); },
      [&] { image->SetBounds(41, 30, 3, 2); },
      [&] { label->SetCaption("Объект 3"); },
      [&] { native->update(); },
  };
  for (const auto& step : steps) {
    step();
    QTest::qWait(30);  // each change painted on its own
  }
  const QImage whole = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage shown;
  int differing = -1;
  const bool same = QTest::qWaitFor([&] {
    shown = Shown(w);
    if (shown.size() != whole.size()) return false;
    differing = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) differing += shown.pixel(x, y) != whole.pixel(x, y);
    return differing == 0;
  });
  EXPECT_TRUE(same);
  EXPECT_EQ(shown.size(), whole.size());
  EXPECT_EQ(differing, 0) << "at ratio " << w.devicePixelRatioF();
}

}  // namespace
}  // namespace vcl::qt::test
