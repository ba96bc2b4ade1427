// Dragging by the 100 ms timer, its end, and the hold after a double-click.
#include "ProgramFixture.h"

namespace program_test {
namespace {

// Window frames a window manager may put around the client area; the figure must stay
// under the grab point whatever the frame.
class DragTest : public ProgramTest, public ::testing::WithParamInterface<vcl::TRect> {};

TEST_P(DragTest, FigureJumpsUnderThePointerAtEachTickOnly) {
  const vcl::TRect frame = GetParam();
  backend_.SetFrame(frame.Left, frame.Top, frame.Right, frame.Bottom);
  Create();
  vcl::TImage& obj = *Obj(1);
  PressAt(Screen(obj, 5, 10));
  EXPECT_EQ((std::vector{DragNum, GrabX, GrabY}), (std::vector{1, 5, 10}));
  EXPECT_TRUE(Form().PerenosTimer->Enabled());

  backend_.MoveTo(PanelScreen(80 + 5 + 30, 120 + 10 - 7));
  backend_.Advance(99);
  EXPECT_EQ(obj.BoundsRect(), vcl::Bounds(80, 120, 17, 46)) << "moved between ticks";
  backend_.Advance(1);
  EXPECT_EQ(obj.BoundsRect(), vcl::Bounds(110, 113, 17, 46));

  // Far outside the panel: positions are not limited.
  backend_.MoveTo(PanelScreen(400, 250));
  backend_.Advance(100);
  EXPECT_EQ(obj.BoundsRect(), vcl::Bounds(395, 240, 17, 46));
  EXPECT_EQ(obj.Tag(), 1);

  backend_.Release(TMouseButton::mbLeft);
  EXPECT_EQ(DragNum, 0);
  EXPECT_FALSE(Form().PerenosTimer->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Frames, DragTest,
                         ::testing::Values(vcl::TRect{0, 0, 0, 0}, vcl::TRect{1, 20, 1, 1},
                                           vcl::TRect{4, 30, 4, 4}),
                         [](const ::testing::TestParamInfo<vcl::TRect>& param) {
                           const vcl::TRect& f = param.param;
                           return "Frame" + std::to_string(f.Left) + "_" + std::to_string(f.Top) +
                                  "_" + std::to_string(f.Right) + "_" + std::to_string(f.Bottom);
                         });

TEST_F(ProgramTest, PressAndReleaseWithinATickMovesNothing) {
  Create();
  PressAt(PanelScreen(85, 130));
  backend_.MoveTo(PanelScreen(150, 60));
  backend_.Advance(60);
  backend_.Release(TMouseButton::mbLeft);
  backend_.Advance(500);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
}

TEST_F(ProgramTest, ReleaseAwayFromTheFigureEndsTheDrag) {
  Create();
  PressAt(PanelScreen(85, 130));
  backend_.MoveTo(PanelScreen(5, 5));  // a fast move: the figure is still at 80, 120
  backend_.Release(TMouseButton::mbLeft);
  EXPECT_EQ(DragNum, 0);
  EXPECT_FALSE(Form().PerenosTimer->Enabled());
  backend_.Advance(300);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
}

TEST_F(ProgramTest, OtherButtonDuringALeftDragActsOnTheDraggedFigureAndEndsTheDrag) {
  struct Case {
    TMouseButton button;
    bool mirrored, hidden;
  };
  for (const Case c :
       {Case{TMouseButton::mbRight, true, false}, Case{TMouseButton::mbMiddle, false, true}}) {
    SCOPED_TRACE(c.mirrored ? "right" : "middle");
    Start();
    Create(2);
    Obj(2)->SetLeft(200);  // the pointer will lie over Obj2 at the click
    const vcl::Surface before = Obj(1)->Picture().Bitmap()->Pixels();
    PressAt(PanelScreen(85, 130));
    backend_.MoveTo(PanelScreen(205, 130));
    backend_.Click(c.button);

    EXPECT_EQ(DragNum, 0);
    EXPECT_FALSE(Form().PerenosTimer->Enabled());
    EXPECT_EQ(Obj(1)->Picture().Bitmap()->Pixels() == Mirrored(before), c.mirrored);
    EXPECT_EQ(!Obj(1)->Visible(), c.hidden);
    EXPECT_EQ(Obj(1)->Tag(), c.hidden ? 0 : 1);
    EXPECT_EQ(Obj(2)->Tag(), 2);
    EXPECT_EQ(Obj(2)->Picture().Bitmap()->Pixels(), before);

    // The left button still holds the capture: moves go to Obj1, ticks move nothing.
    backend_.MoveTo(PanelScreen(20, 20));
    EXPECT_EQ(Form().SeeNameObj->Caption(), c.hidden ? "Объект 0" : "Объект 1");
    backend_.Advance(300);
    EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
    backend_.Release(TMouseButton::mbLeft);
  }
}

// Whether the button is still down after the dialog or was let go inside it (the dialog
// then takes the release), the hold and the drag run the same way.
class HoldTest : public ProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Held() const { return GetParam(); }
  void DoubleClickClosing(Answer answer) {
    answer.releaseInside = !Held();
    backend_.QueueDialogAnswer(answer);
    backend_.DoubleClickAndHold(TMouseButton::mbLeft);
  }
  void LetGo() {
    if (Held()) backend_.Release(TMouseButton::mbLeft);
  }
};

TEST_P(HoldTest, DoubleClickHoldsTheFigureFor600MsAfterTheDialog) {
  Create();
  backend_.MoveTo(PanelScreen(85, 130));
  DoubleClickClosing(Cancel(250));
  // The dialog is over; the hold runs from its close.
  EXPECT_TRUE(WaitFlag);
  EXPECT_TRUE(Form().WaitTimer->Enabled());
  EXPECT_EQ(DragNum, 1) << "the press after the double-click arms the drag";

  backend_.MoveTo(PanelScreen(200, 60));
  backend_.Advance(599);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
  backend_.Advance(1);
  EXPECT_FALSE(WaitFlag);
  EXPECT_EQ(DragNum, 0);
  EXPECT_FALSE(Form().WaitTimer->Enabled());
  EXPECT_FALSE(Form().PerenosTimer->Enabled());
  backend_.Advance(500);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46)) << "the drag is over";
  LetGo();
}

// The first hold ends inside the second dialog; the second figure then follows the
// pointer from its dialog's close until its own hold ends.
TEST_P(HoldTest, SecondDoubleClickWithin600MsLetsItsFigureFollowUntilItsOwnHoldEnds) {
  Create(2);
  Obj(2)->SetLeft(200);
  backend_.QueueDialogAnswer(Cancel(0));
  backend_.MoveTo(PanelScreen(85, 130));
  backend_.DoubleClick(TMouseButton::mbLeft);  // first hold ends at t = 600

  backend_.Advance(300);
  backend_.MoveTo(PanelScreen(205, 130));
  DoubleClickClosing(Cancel(400));  // closes at t = 700
  EXPECT_FALSE(WaitFlag);
  EXPECT_EQ(DragNum, 2) << "the press after the double-click starts a drag";
  EXPECT_EQ(Form().SpinEdit1->Value(), 2);

  backend_.MoveTo(PanelScreen(255, 90));
  backend_.Advance(100);
  EXPECT_EQ(Obj(2)->BoundsRect(), vcl::Bounds(250, 80, 17, 46));
  backend_.Advance(500);  // t = 1300: the second hold's end
  EXPECT_EQ(DragNum, 0);
  backend_.MoveTo(PanelScreen(10, 10));
  backend_.Advance(300);
  EXPECT_EQ(Obj(2)->BoundsRect(), vcl::Bounds(250, 80, 17, 46));
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
  LetGo();
}

INSTANTIATE_TEST_SUITE_P(Button, HoldTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Held" : "LetGoInDialog";
                         });

// The double-click's last release went to the dialog: the figure does not keep the pointer
// once the button is seen up, so hovering and dragging reach the figure under the pointer.
TEST_F(ProgramTest, AfterADialogTookTheReleaseTheNextFigureIsHoveredAndDragged) {
  Create(2);
  Obj(2)->SetLeft(200);
  backend_.MoveTo(PanelScreen(85, 130));
  Answer cancel = Cancel(100);
  cancel.releaseInside = true;
  backend_.QueueDialogAnswer(cancel);
  backend_.DoubleClick(TMouseButton::mbLeft);
  backend_.Advance(700);  // the hold is over

  backend_.MoveTo(PanelScreen(205, 130));
  EXPECT_EQ(Form().SeeNameObj->Caption(), "Объект 2");
  backend_.MoveTo(PanelScreen(30, 30));
  EXPECT_EQ(Form().SeeNameObj->Caption(), "") << "the background clears the line";

  backend_.MoveTo(PanelScreen(205, 130));
  backend_.Press(TMouseButton::mbLeft);
  EXPECT_EQ(DragNum, 2);
  backend_.MoveTo(PanelScreen(255, 90));
  backend_.Advance(100);
  backend_.Release(TMouseButton::mbLeft);
  EXPECT_EQ(Obj(2)->BoundsRect(), vcl::Bounds(250, 80, 17, 46));
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
}

}  // namespace
}  // namespace program_test
