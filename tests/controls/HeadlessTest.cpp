/*
 * Checks the headless backend's own simulated pointer, buttons and clock. Two forms append the
 * mouse moves, presses and releases they receive to the shared log. Each pointer test feeds in
 * screen points and button actions, then compares the whole log, so a lost, extra or reordered
 * event fails. The last test checks the clock instead.
 */
#include "Harness.h"

namespace controls_test {
namespace {

using vcl::TMouseButton;

class HeadlessTest : public AppTest {
 protected:
  // Two windows, the second overlapping the first's right half and shown above it; each logs
  // "<name> <action> x,y" for what reaches it.
  HeadlessTest() {
    app_->CreateForm(second_);
    // Setup ends by showing its form, so the order of these two calls is what puts the second
    // window on top.
    Setup(*form_, "one", 0, 0);
    Setup(*second_, "two", 100, 0);
  }
  void Setup(vcl::TForm& f, const std::string& name, int x, int y) {
    f.SetBounds(x, y, 200, 100);
    static const char* kActions[] = {"move", "press", "release", "dbl"};
    // Copies name, because the handlers run long after Setup has returned.
    auto record = [this, name](const char* action, int px, int py, vcl::TShiftState s) {
      // The state includes a button just pressed and leaves out one just released: with both held,
      // releasing the right one logs "L".
      std::string held = std::string(s.Contains(vcl::TShiftFlag::ssLeft) ? "L" : "") +
                         (s.Contains(vcl::TShiftFlag::ssRight) ? "R" : "");
      backend_.log.push_back(name + " " + action + " " + std::to_string(px) + "," +
                             std::to_string(py) + (held.empty() ? "" : " " + held));
    };
    f.SetOnMouseMove(
        [=](vcl::TObject*, vcl::TShiftState s, int px, int py) { record(kActions[0], px, py, s); });
    f.SetOnMouseDown([=](vcl::TObject*, TMouseButton, vcl::TShiftState s, int px, int py) {
      record(s.Contains(vcl::TShiftFlag::ssDouble) ? kActions[3] : kActions[1], px, py, s);
    });
    f.SetOnMouseUp([=](vcl::TObject*, TMouseButton, vcl::TShiftState s, int px, int py) {
      record(kActions[2], px, py, s);
    });
    f.Show();
  }
  vcl::TForm* second_ = nullptr;
};

TEST_F(HeadlessTest, InputGoesToTheTopWindowUnderThePointerInClientCoordinates) {
  // The frame takes 2 on the left and 20 on top, so (12,25) arrives as 10,5, and (250,30) in the
  // window at x 100 as 250-100-2, 30-20 = 148,10.
  backend_.SetFrame(2, 20, 2, 2);
  backend_.MoveTo({12, 25});
  backend_.MoveTo({250, 30});
  backend_.MoveTo({310, 30});  // right of both windows: nobody hears it
  backend_.MoveTo({1, 1});     // on the first window's frame
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"one move 10,5", "two move 148,10"}));
}

TEST_F(HeadlessTest, TheWindowOfTheFirstPressKeepsEverythingUntilAllButtonsAreUp) {
  backend_.MoveTo({50, 10});
  backend_.Press(TMouseButton::mbRight);
  backend_.MoveTo({150, 10});  // over the second window, which lies on top
  backend_.Press(TMouseButton::mbLeft);
  // The left button is still down, so the first window keeps the input for one more release.
  backend_.Release(TMouseButton::mbRight);
  backend_.Release(TMouseButton::mbLeft);
  backend_.MoveTo({151, 10});
  EXPECT_EQ(backend_.log,
            (std::vector<std::string>{"one move 50,10", "one press 50,10 R", "one move 150,10 R",
                                      "one press 150,10 LR", "one release 150,10 L",
                                      "one release 150,10", "two move 51,10"}));
}

TEST_F(HeadlessTest, DoubleClickArrivesAsPressReleaseDoubleClickRelease) {
  backend_.MoveTo({5, 6});
  backend_.DoubleClick(TMouseButton::mbRight);
  EXPECT_EQ(backend_.log,
            (std::vector<std::string>{"one move 5,6", "one press 5,6 R", "one release 5,6",
                                      "one dbl 5,6 R", "one release 5,6"}));
}

TEST_F(HeadlessTest, ClockOnlyMovesWhenAdvancedOrInsideADialog) {
  EXPECT_EQ(backend_.Now(), 0);
  backend_.Advance(30);
  // The queued answer spends 70 on the clock: 30 + 70 = 100. The second call finds the queue
  // empty, so it returns no file name and takes no time.
  backend_.QueueDialogAnswer({false, "/ignored", 70});
  EXPECT_FALSE(backend_.RunOpenPictureDialog({}).accepted);
  EXPECT_EQ(backend_.Now(), 100);
  EXPECT_TRUE(backend_.RunOpenPictureDialog({}).fileName.empty());
  EXPECT_EQ(backend_.Now(), 100);
}

}  // namespace
}  // namespace controls_test
