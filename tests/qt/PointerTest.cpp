#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "tests/qt/FormFixture.h"
#include "vcl/backends/qt/DevicePixels.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Panel.h"

namespace vcl::qt::test {
namespace {

const char* ButtonName(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbLeft:
      return "L";
    case TMouseButton::mbRight:
      return "R";
    case TMouseButton::mbMiddle:
      return "M";
  }
  return "?";
}

// A panel at the program's place holding two images; every event they get is logged.
class PointerTest : public FormFixture {
 protected:
  PointerTest() {
    panel_ = new TPanel(form_);
    panel_->SetParent(form_);
    panel_->SetBounds(128, 40, 321, 193);
    a_ = AddImage("A", 10, 20);
    b_ = AddImage("B", 100, 20);
    form_->Show();
    window_ = WindowOf(*form_).windowHandle();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_));
  }

  TImage* AddImage(const std::string& name, int left, int top) {
    auto* image = new TImage(form_);
    image->SetParent(panel_);
    image->SetBounds(left, top, 40, 50);
    auto down = [this, name](const char* what) {
      return [this, name, what](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        log_.push_back(name + " " + what + " " + ButtonName(button) + " " + std::to_string(x) +
                       "," + std::to_string(y) +
                       (shift.Contains(TShiftFlag::ssDouble) ? " double" : ""));
      };
    };
    image->SetOnMouseDown(down("down"));
    image->SetOnMouseUp(down("up"));
    image->SetOnMouseMove([this, name](TObject*, TShiftState, int x, int y) {
      log_.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
    });
    image->SetOnClick([this, name](TObject*) { log_.push_back(name + " click"); });
    image->SetOnDblClick([this, name](TObject*) { log_.push_back(name + " dblclick"); });
    return image;
  }

  // Client coordinates of a point inside image A or B.
  static QPoint InA(int x, int y) { return QPoint(128 + 10 + x, 40 + 20 + y); }
  static QPoint InB(int x, int y) { return QPoint(128 + 100 + x, 40 + 20 + y); }

  std::vector<std::string> Presses() const {
    std::vector<std::string> out;
    for (const auto& line : log_)
      if (line.find(" move ") == std::string::npos) out.push_back(line);
    return out;
  }

  TPanel* panel_ = nullptr;
  TImage* a_ = nullptr;
  TImage* b_ = nullptr;
  QWindow* window_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(PointerTest, PressReachesTheImageUnderItInItsOwnCoordinates) {
  struct Case {
    Qt::MouseButton button;
    QPoint at;
    std::string expected;  // first logged press, or empty for none
  } const cases[] = {
      {Qt::LeftButton, InA(5, 7), "A down L 5,7"},
      {Qt::RightButton, InB(39, 49), "B down R 39,49"},  // last pixel inside
      {Qt::MiddleButton, InA(0, 0), "A down M 0,0"},
      {Qt::LeftButton, InB(40, 10), ""},  // right edge excluded: the panel gets it
  };
  for (const Case& c : cases) {
    log_.clear();
    QTest::mousePress(window_, c.button, {}, c.at);
    QTest::mouseRelease(window_, c.button, {}, c.at);
    const auto presses = Presses();
    if (c.expected.empty()) {
      EXPECT_TRUE(presses.empty()) << presses.front();
    } else {
      ASSERT_FALSE(presses.empty()) << c.expected;
      EXPECT_EQ(presses.front(), c.expected);
    }
  }
}

TEST_F(PointerTest, DoubleClickBecomesDblClickThenAPressFlaggedDouble) {
  QTest::mouseDClick(window_, Qt::LeftButton, {}, InA(3, 4));
  EXPECT_EQ(Presses(),
            (std::vector<std::string>{"A down L 3,4", "A click", "A up L 3,4", "A dblclick",
                                      "A down L 3,4 double", "A up L 3,4"}));
}

TEST_F(PointerTest, ReleasesFollowTheLibrarysCaptureRules) {
  // A left press captures: the move and release outside the window still reach A.
  QTest::mousePress(window_, Qt::LeftButton, {}, InA(5, 5));
  QTest::mouseMove(window_, QPoint(-30, -40));
  QTest::mouseRelease(window_, Qt::LeftButton, {}, QPoint(-30, -40));
  // (QTest moves the pointer onto the press point first.)
  EXPECT_EQ(log_, (std::vector<std::string>{"A move 5,5", "A down L 5,5", "A move -168,-100",
                                            "A up L -168,-100"}));

  // A right press captures nothing: its release goes to what lies under the pointer,
  // although Qt holds its own grab for the pressed widget.
  log_.clear();
  QTest::mousePress(window_, Qt::RightButton, {}, InA(5, 5));
  QTest::mouseRelease(window_, Qt::RightButton, {}, InB(6, 7));
  EXPECT_EQ(Presses(), (std::vector<std::string>{"A down R 5,5", "B up R 6,7"}));
}

// Another window activated while the left button holds a capture: the captured image gets
// its left release at (-1, -1) at once; the moves and the real release that Qt still
// delivers afterwards go where the pointer is, and click nothing.
TEST_F(PointerTest, LosingTheActivationEndsTheCapture) {
  window_->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  QTest::mousePress(window_, Qt::LeftButton, {}, InA(5, 5));

  QWidget other;
  other.setGeometry(700, 200, 100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(Presses(), (std::vector<std::string>{"A down L 5,5", "A up L -1,-1"}));

  QTest::mouseMove(window_, InB(6, 7));
  QTest::mouseRelease(window_, Qt::LeftButton, {}, InB(6, 7));
  EXPECT_EQ(Presses(), (std::vector<std::string>{"A down L 5,5", "A up L -1,-1", "B up L 6,7"}));
  EXPECT_EQ(form_->CaptureControl(), nullptr);
}

// Layout pixel x lies on device pixels floor(x * s) .. floor((x + 1) * s) - 1, and each device
// pixel maps back to the layout pixel that covers it, at whole and fractional scales alike.
TEST(PixelGridTest, EachDevicePixelMapsToTheLayoutPixelCoveringIt) {
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 1.1, 0.75}) {
    const PixelGrid grid(scale);
    for (int device = -400; device <= 4000; ++device) {
      const int layout = grid.ToLayout(device);
      ASSERT_LE(grid.ToDevice(layout), device) << scale << " at " << device;
      ASSERT_GT(grid.ToDevice(layout + 1), device) << scale << " at " << device;
    }
  }
  struct Case {
    double scale;
    int device, layout;
  };
  // Where the quotient rounded half up (2 at 449) or down (1.25 at 267, 1.5 at 1) errs.
  for (const Case c : {Case{1.25, 267, 214}, Case{1.5, 1, 1}, Case{2.0, 449, 224},
                       Case{1.5, -1, -1}, Case{2.0, -3, -2}})
    EXPECT_EQ(PixelGrid(c.scale).ToLayout(c.device), c.layout) << c.scale << " at " << c.device;
}

TEST_F(PointerTest, MovesWithoutButtonsArrive) {
  QTest::mouseMove(window_, InB(8, 9));
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back(), "B move 8,9");
}

}  // namespace
}  // namespace vcl::qt::test
