/*
 * Tests how a form hands pointer input to the controls on it: by position and stacking order, or
 * to the control that captured the pointer with a left press. The fixture builds a fixed layout
 * and gives its controls handlers that write to the shared log. Tests then move and click through
 * the backend and compare the whole log, order included. A table covers the plain gestures; the
 * separate tests after it cover handlers that open dialogs or throw, and capture holders that are
 * hidden or destroyed.
 */
#include <stdexcept>

#include "Harness.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/OpenPictureDialog.h"
#include "vcl/controls/Panel.h"
#include "vcl/controls/Timer.h"

namespace controls_test {
namespace {

using vcl::TMouseButton;
using vcl::TPoint;
using vcl::TShiftFlag;
using vcl::TShiftState;

// A panel holding a background, two overlapping images (B above A), an image C with a
// hidden image H over it, and a button on the form. Every pointer event is logged as
// "<name> <event> <button> x,y" in the receiver's own coordinates.
//
//   client:  panel (10,10) 100x80; bg fills it; A (15,15)-(35,35); B (25,25)-(45,45);
//            C and H (60,15)-(80,35); button (120,10)-(170,30). Form at screen (100,50).
class RoutingTest : public AppTest {
 protected:
  RoutingTest() {
    form_->SetName("Form");
    form_->SetBounds(100, 50, 200, 150);
    panel_ = new vcl::TPanel(form_);
    panel_->SetName("Panel");
    panel_->SetParent(form_);
    panel_->SetBounds(10, 10, 100, 80);
    // Creation order is stacking order here: the background comes first so that it lies lowest,
    // and B after A so that client point (30,30), which is inside both, reaches B. Reordering
    // these calls changes the expected logs.
    bg_ = MakeImage("BG", 0, 0, 100, 80);
    a_ = MakeImage("A", 5, 5, 20, 20);
    b_ = MakeImage("B", 15, 15, 20, 20);
    c_ = MakeImage("C", 50, 5, 20, 20);
    h_ = MakeImage("H", 50, 5, 20, 20);
    // H covers exactly the same area as C, so if hidden controls were still hit, points such as
    // (65,20) would be logged under H instead of C.
    h_->SetVisible(false);
    button_ = new vcl::TButton(form_);
    button_->SetName("Btn");
    button_->SetParent(form_);
    button_->SetBounds(120, 10, 50, 20);
    // The images are already watched by MakeImage; these three are not. The casts give the list
    // one element type, which the loop needs.
    for (vcl::TControl* c :
         {static_cast<vcl::TControl*>(form_), static_cast<vcl::TControl*>(panel_),
          static_cast<vcl::TControl*>(button_)}) {
      Watch(*c);
    }
    form_->Show();
  }

  // The position is relative to the panel, which sits at (10,10) in the form: B at 15,15 starts at
  // client (25,25). The name must be set before Watch, which copies it into the handlers.
  vcl::TImage* MakeImage(const char* name, int x, int y, int w, int h) {
    auto* img = new vcl::TImage(form_);
    img->SetName(name);
    img->SetParent(panel_);
    img->SetBounds(x, y, w, h);
    Watch(*img);
    return img;
  }

  static std::string Button(TMouseButton b) {
    return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
  }

  // Each handler keeps its own copy of the name but refers to the backend's log, so a test may
  // clear the log and go on. Setting a handler again replaces the logging one, which is why tests
  // that install their own write the log line themselves if they expect it.
  void Watch(vcl::TControl& c) {
    auto& log = backend_.log;
    std::string name = c.Name();
    // The suffix sets the second press of a double-click apart from an ordinary press.
    auto where = [](TShiftState s, int x, int y) {
      return std::to_string(x) + "," + std::to_string(y) +
             (s.Contains(TShiftFlag::ssDouble) ? " dbl" : "");
    };
    c.SetOnMouseDown(
        [&log, name, where](vcl::TObject*, TMouseButton b, TShiftState s, int x, int y) {
          log.push_back(name + " down " + Button(b) + " " + where(s, x, y));
        });
    c.SetOnMouseUp([&log, name, where](vcl::TObject*, TMouseButton b, TShiftState s, int x, int y) {
      log.push_back(name + " up " + Button(b) + " " + where(s, x, y));
    });
    c.SetOnMouseMove([&log, name, where](vcl::TObject*, TShiftState s, int x, int y) {
      log.push_back(name + " move " + where(s, x, y));
    });
    c.SetOnClick([&log, name](vcl::TObject*) { log.push_back(name + " click"); });
    c.SetOnDblClick([&log, name](vcl::TObject*) { log.push_back(name + " dblclick"); });
  }

  // The backend takes screen points, so the form's client origin is added: with the form at
  // (100,50), client (30,30) becomes screen (130,80). Points outside the window, negative ones
  // included, are allowed and are used to test capture.
  void MoveTo(int clientX, int clientY) {
    TPoint o = form_->ClientOrigin();
    backend_.MoveTo(TPoint{o.X + clientX, o.Y + clientY});
  }

  vcl::TPanel* panel_ = nullptr;
  vcl::TImage *bg_ = nullptr, *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *h_ = nullptr;
  vcl::TButton* button_ = nullptr;
};

// One scripted gesture: moves to client points and button actions.
struct Step {
  enum Kind { Move, Press, Release, DoubleClick } kind;
  // Read for Move only; the button actions happen wherever the last move left the pointer.
  int x = 0, y = 0;
  TMouseButton button = TMouseButton::mbLeft;
};
Step At(int x, int y) {
  return {Step::Move, x, y};
}
// The zeros only fill the places before the button in the aggregate; they are not a position.
Step Down(TMouseButton b) {
  return {Step::Press, 0, 0, b};
}
Step Up(TMouseButton b) {
  return {Step::Release, 0, 0, b};
}
Step Dbl(TMouseButton b) {
  return {Step::DoubleClick, 0, 0, b};
}
constexpr auto L = TMouseButton::mbLeft;
constexpr auto R = TMouseButton::mbRight;
constexpr auto M = TMouseButton::mbMiddle;

struct RouteCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> expected;
};

// Each row runs as its own test with a new fixture, so no capture or log line carries over from
// one row to the next.
class RoutingTable : public RoutingTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(RoutingTable, DeliversEachEventWhereTheRulesSay) {
  for (const Step& s : GetParam().steps) {
    switch (s.kind) {
      case Step::Move:
        MoveTo(s.x, s.y);
        break;
      case Step::Press:
        backend_.Press(s.button);
        break;
      case Step::Release:
        backend_.Release(s.button);
        break;
      case Step::DoubleClick:
        backend_.DoubleClick(s.button);
        break;
    }
  }
  EXPECT_EQ(backend_.log, GetParam().expected);
}

// Expected points are the client point less the receiver's origin: B starts at (25,25) and C at
// (60,15), so (65,20) is 5,5 for C but 40,-5 for B while B holds the capture. Right and bottom
// edges are exclusive: B ends at 45, so (45,44) falls to the background as 35,34. A click is
// logged before the release that causes it, and only if that release is inside the pressed
// control. Right and middle presses neither capture nor click.
const RouteCase kRoutes[] = {
    {"TopmostOfStackedGetsPressAndClick",
     {At(30, 30), Down(L), Up(L)},
     {"B move 5,5", "B down L 5,5", "B click", "B up L 5,5"}},
    {"LeftAndTopEdgesInside", {At(25, 25), Down(R)}, {"B move 0,0", "B down R 0,0"}},
    {"RightAndBottomEdgesOutside",
     {At(45, 44), Down(R), At(44, 45), Down(M)},
     {"BG move 35,34", "BG down R 35,34", "BG move 34,35", "BG down M 34,35"}},
    {"HiddenControlPassedOver",
     {At(65, 20), Down(M), Up(M)},
     {"C move 5,5", "C down M 5,5", "C up M 5,5"}},
    {"FormGetsWhatNoControlCovers",
     {At(5, 100), Down(L), Up(L)},
     {"Form move 5,100", "Form down L 5,100", "Form click", "Form up L 5,100"}},
    {"LeftCaptureFollowsPointerOutsideWindow",
     {At(30, 30), Down(L), At(65, 20), At(-50, 300), Up(L), At(65, 20)},
     {"B move 5,5", "B down L 5,5", "B move 40,-5", "B move -75,275", "B up L -75,275",
      "C move 5,5"}},
    {"ReleaseInsideAfterLeavingStillClicks",
     {At(30, 30), Down(L), At(100, 100), At(31, 31), Up(L)},
     {"B move 5,5", "B down L 5,5", "B move 75,75", "B move 6,6", "B click", "B up L 6,6"}},
    {"RightPressCapturesNothing",
     {At(30, 30), Down(R), At(65, 20), Up(R)},
     {"B move 5,5", "B down R 5,5", "C move 5,5", "C up R 5,5"}},
    {"MiddlePressCapturesNothing",
     {At(65, 20), Down(M), At(30, 30), Up(M)},
     {"C move 5,5", "C down M 5,5", "B move 5,5", "B up M 5,5"}},
    {"OtherButtonsDuringLeftDragGoToCaptured",
     {At(30, 30), Down(L), At(65, 20), Down(R), Up(R), Down(M), Up(M), Up(L)},
     {"B move 5,5", "B down L 5,5", "B move 40,-5", "B down R 40,-5", "B up R 40,-5",
      "B down M 40,-5", "B up M 40,-5", "B up L 40,-5"}},
    {"LeftDoubleClickSequence",
     {At(30, 30), Dbl(L)},
     {"B move 5,5", "B down L 5,5", "B click", "B up L 5,5", "B dblclick", "B down L 5,5 dbl",
      "B up L 5,5"}},
    {"RightDoubleClickPressesTwice",
     {At(30, 30), Dbl(R)},
     {"B move 5,5", "B down R 5,5", "B up R 5,5", "B down R 5,5 dbl", "B up R 5,5"}},
    {"ButtonClickedByPressAndRelease",
     {At(130, 15), Down(L), Up(L)},
     {"Btn move 10,5", "Btn down L 10,5", "Btn click", "Btn up L 10,5"}},
    {"NoClickWhenReleasedElsewhere",
     {At(130, 15), Down(L), At(30, 30), Up(L)},
     {"Btn move 10,5", "Btn down L 10,5", "Btn move -90,20", "Btn up L -90,20"}},
};

// The row's name becomes part of the test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rules, RoutingTable, ::testing::ValuesIn(kRoutes),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RoutingTest, PressAfterDoubleClickWaitsForItsHandlerAndDialog) {
  vcl::TTimer timer(form_);
  timer.SetInterval(100);
  timer.SetOnTimer([&](vcl::TObject*) { backend_.log.push_back("tick"); });
  vcl::TOpenPictureDialog dialog(form_);
  // Replaces the logging handler, so it writes its own line, then holds up the rest of the
  // double-click until the dialog closes.
  b_->SetOnDblClick([&](vcl::TObject*) {
    backend_.log.push_back("B dblclick");
    dialog.Execute();
    backend_.log.push_back("dialog closed");
  });
  // The dialog stays open for 250 while the timer fires every 100, so two ticks, at 100 and 200,
  // land between the double-click and "dialog closed".
  backend_.QueueDialogAnswer({false, "", 250});
  MoveTo(30, 30);
  backend_.DoubleClick(L);
  EXPECT_EQ(backend_.log, (std::vector<std::string>{
                              "B move 5,5", "B down L 5,5", "B click", "B up L 5,5", "B dblclick",
                              "tick", "tick", "dialog closed", "B down L 5,5 dbl", "B up L 5,5"}));
}

// The double-click's last release is taken by the dialog, so the press that follows it
// holds a capture no release will end. The first event that shows the left button up ends
// it quietly, and that event already goes where the pointer is.
TEST_F(RoutingTest, CaptureWhoseReleaseADialogTookEndsAtTheNextEvent) {
  struct Case {
    const char* name;
    std::vector<Step> after;
    std::vector<std::string> expected;
  };
  // In the first case the pointer moves on, so C gets the move and can be clicked at once. In the
  // second it stays at (30,30), and B gets the right click only because it lies under the pointer.
  // Neither log has a "B up L", since the capture ends without a release being sent.
  const Case cases[] = {
      {"Move",
       {At(65, 20), Down(L), Up(L)},
       {"C move 5,5", "C down L 5,5", "C click", "C up L 5,5"}},
      {"RightClick", {Down(R), Up(R)}, {"B down R 5,5", "B up R 5,5"}},
  };
  vcl::TOpenPictureDialog dialog(form_);
  b_->SetOnDblClick([&](vcl::TObject*) { dialog.Execute(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vcl::headless::HeadlessBackend::DialogAnswer cancel;
    cancel.releaseInside = true;
    // One answer per round, as each double-click opens the dialog once.
    backend_.QueueDialogAnswer(cancel);
    MoveTo(30, 30);
    backend_.DoubleClick(L);
    // Proves that the capture really is left over; otherwise the steps below would pass without
    // testing anything. The log is cleared next so that only events after the dialog are compared.
    ASSERT_EQ(form_->CaptureControl(), b_);
    backend_.log.clear();
    for (const Step& s : c.after) {
      if (s.kind == Step::Move) MoveTo(s.x, s.y);
      if (s.kind == Step::Press) backend_.Press(s.button);
      if (s.kind == Step::Release) backend_.Release(s.button);
    }
    EXPECT_EQ(backend_.log, c.expected);
    EXPECT_EQ(form_->CaptureControl(), nullptr);
  }
}

TEST_F(RoutingTest, CaptureStaysWhileMovesShowTheLeftButtonHeld) {
  MoveTo(30, 30);
  // Unlike the test above, the left button stays down after the second press. The move to (65,20)
  // therefore still goes to B, as 40,-5, although C is under the pointer, and a right click in
  // between does not end the capture.
  backend_.DoubleClickAndHold(L);
  MoveTo(65, 20);
  backend_.Press(R);
  backend_.Release(R);
  EXPECT_EQ(form_->CaptureControl(), b_);
  backend_.Release(L);
  EXPECT_EQ(backend_.log,
            (std::vector<std::string>{"B move 5,5", "B down L 5,5", "B click", "B up L 5,5",
                                      "B dblclick", "B down L 5,5 dbl", "B move 40,-5",
                                      "B down R 40,-5", "B up R 40,-5", "B up L 40,-5"}));
}

TEST_F(RoutingTest, FailedDoubleClickHandlerDropsTheFollowingPress) {
  // The exception takes the place of the second press: the log has the box but no "B down L 5,5
  // dbl", while the last release still arrives. The box shows the exception text with a full stop
  // added.
  b_->SetOnDblClick([](vcl::TObject*) { throw std::runtime_error("cannot load"); });
  MoveTo(30, 30);
  backend_.DoubleClick(L);
  EXPECT_EQ(backend_.log,
            (std::vector<std::string>{"B move 5,5", "B down L 5,5", "B click", "B up L 5,5",
                                      "box cannot load.", "B up L 5,5"}));
}

TEST_F(RoutingTest, FailingHandlerEndsOnlyItselfAndCancelsCaptureBeforeTheBox) {
  // Logs before it throws, so the log shows both that the move arrived and where the box came
  // after it.
  b_->SetOnMouseMove([&](vcl::TObject*, TShiftState, int x, int y) {
    backend_.log.push_back("B move " + std::to_string(x) + "," + std::to_string(y));
    throw std::runtime_error("Bad move");
  });
  MoveTo(30, 30);
  // The first move failed with no capture held, so it gave only a box. From here B holds the
  // capture, and the next failure first sends B a release at -1,-1 and then opens the box. The
  // real release later goes to C, which logs no click because it was never pressed.
  backend_.Press(L);
  MoveTo(31, 31);  // fails while B holds the capture
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  MoveTo(65, 20);  // no capture any more: the move goes under the pointer
  backend_.Release(L);
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"B move 5,5", "box Bad move.", "B down L 5,5",
                                                    "B move 6,6", "B up L -1,-1", "box Bad move.",
                                                    "C move 5,5", "C up L 5,5"}));
  EXPECT_EQ(backend_.ErrorBoxes().size(), 2u);
  EXPECT_EQ(backend_.ErrorBoxes()[0].title, "Test App");
}

TEST_F(RoutingTest, HiddenCaptureHolderKeepsMovesUntilLeftRelease) {
  MoveTo(30, 30);
  backend_.Press(L);
  // Hiding B takes it out of the search for the control under the pointer but leaves its capture
  // alone, so it still gets the move and the release.
  b_->SetVisible(false);
  MoveTo(65, 20);
  backend_.Release(L);
  MoveTo(30, 30);  // B is hidden now: A lies under the pointer
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"B move 5,5", "B down L 5,5", "B move 40,-5",
                                                    "B up L 40,-5", "A move 15,15"}));
}

TEST_F(RoutingTest, DestroyedCaptureHolderDropsTheCapture) {
  MoveTo(30, 30);
  backend_.Press(L);
  // The form must forget B here, or the next move would go to a destroyed control. No release is
  // logged for B, and later events go to C by position. b_ dangles from now on and must not be
  // used again in this test.
  delete b_;
  EXPECT_EQ(form_->CaptureControl(), nullptr);
  MoveTo(65, 20);
  backend_.Release(L);
  EXPECT_EQ(backend_.log,
            (std::vector<std::string>{"B move 5,5", "B down L 5,5", "C move 5,5", "C up L 5,5"}));
}

TEST_F(RoutingTest, CancelCaptureSendsLeftReleaseOutsideOnce) {
  MoveTo(30, 30);
  backend_.Press(L);
  form_->CancelCapture();
  // The second call finds no capture and must send nothing. The one release is reported at -1,-1,
  // outside B, so it does not count as a click.
  form_->CancelCapture();
  EXPECT_EQ(backend_.log, (std::vector<std::string>{"B move 5,5", "B down L 5,5", "B up L -1,-1"}));
}

}  // namespace
}  // namespace controls_test
