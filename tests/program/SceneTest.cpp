// Creating figures, the selection and the hover line.
#include "ProgramFixture.h"

namespace program_test {
namespace {

TEST_F(ProgramTest, FirstCreateMakesObj1SelectedAndPreviewed) {
  Create();
  ASSERT_EQ(ObjCount, 1);
  vcl::TImage* obj = Obj(1);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->Name(), "Obj1");
  EXPECT_EQ(obj->Tag(), 1);
  EXPECT_EQ(obj->Parent(), Form().Panel1);
  EXPECT_EQ(obj->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
  EXPECT_TRUE(obj->Transparent());
  EXPECT_TRUE(obj->AutoSize());
  EXPECT_TRUE(obj->Visible());
  // Equal pixels show that a new figure starts with the picture of DefaultObj.
  EXPECT_EQ(obj->Picture().Bitmap()->Pixels(), Form().DefaultObj->Picture().Bitmap()->Pixels());

  EXPECT_EQ(Form().SpinEdit1->Value(), 1);
  EXPECT_EQ(Form().SpinEdit1->MinValue(), 0);
  EXPECT_EQ(Form().SpinEdit1->MaxValue(), 1);
  ASSERT_NE(Form().ShowObj->Picture().Bitmap(), nullptr);
  EXPECT_EQ(Form().ShowObj->Picture().Bitmap()->Pixels(),
            Form().DefaultObj->Picture().Bitmap()->Pixels());
}

TEST_F(ProgramTest, RepeatedCreatesStackWithTheNewestOnTop) {
  // All three figures get the same starting position, so only their order on the panel decides
  // which one is on top.
  Create(3);
  ASSERT_EQ(ObjCount, 3);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(Obj(n), nullptr);
    EXPECT_EQ(Obj(n)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
    EXPECT_EQ(Obj(n)->Tag(), n);
    EXPECT_EQ(Form().Panel1->Controls(n), Obj(n));  // drawn after FON, in creation order
  }
  EXPECT_EQ(Form().SpinEdit1->Value(), 3);
  EXPECT_EQ(Form().SpinEdit1->MaxValue(), 3);

  // The newest catches the pointer first.
  PressAt(PanelScreen(85, 130));
  EXPECT_EQ(DragNum, 3);
  backend_.Release(TMouseButton::mbLeft);
}

TEST_F(ProgramTest, LeftPressOnAnOlderFigureSelectsIt) {
  Create(2);
  // Obj1 is moved out from under Obj2, which would otherwise catch the press.
  Obj(1)->SetLeft(200);
  // New figures look alike, so Obj1 gets a picture of its own. Without it the preview check would
  // pass for either figure. AutoSize shrinks Obj1 to 10 x 10 at (200, 120), and the press at (203,
  // 123) is still inside.
  Obj(1)->Picture().SetBitmap(Block(10, 10, vcl::clWhite, vcl::clBlack, {2, 2, 8, 8}));
  ClickAt(PanelScreen(203, 123), TMouseButton::mbLeft);
  EXPECT_EQ(Form().SpinEdit1->Value(), 1);
  EXPECT_EQ(Form().ShowObj->Picture().Bitmap()->Pixels(), Obj(1)->Picture().Bitmap()->Pixels());
}

TEST_F(ProgramTest, HoverLineNamesTheFigureUnderThePointer) {
  Create(12);
  // Obj12 covers columns 80 to 96, so Obj11 starts at 97 with no gap and ends at column 113.
  Obj(11)->SetLeft(80 + 17);  // touching Obj12's right edge

  struct Step {
    TPoint panelPoint;
    const char* caption;
    const char* what;
  };
  // The order matters, because a caption depends on the move before it. Columns 96 and 97 check
  // the border between the two figures, and 113 and 114 check the right edge of Obj11, where the
  // right bound is exclusive.
  const Step steps[] = {
      {{85, 130}, "Объект 12", "onto the topmost figure"},
      {{20, 20}, "", "the background clears it"},
      {{96, 130}, "Объект 12", "back onto the figure"},
      {{97, 130}, "Объект 11", "straight onto the next figure"},
      {{113, 130}, "Объект 11", "its last column"},
      {{114, 130}, "", "off its right edge"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    backend_.MoveTo(PanelScreen(s.panelPoint.X, s.panelPoint.Y));
    EXPECT_EQ(Form().SeeNameObj->Caption(), s.caption);
  }
}

TEST_F(ProgramTest, HoverLineLeavesThePanelUnchangedOffAFigureAtTheEdge) {
  Create();
  // The figure now covers columns 304 to 320, the last columns of the 321-wide panel, so the
  // pointer can leave it without crossing the background.
  Obj(1)->SetLeft(321 - 17);  // touches the panel's right edge
  backend_.MoveTo(PanelScreen(318, 130));
  ASSERT_EQ(Form().SeeNameObj->Caption(), "Объект 1");
  backend_.MoveTo(PanelScreen(330, 130));  // out of the panel onto the window
  // The background is what clears the caption, and the pointer never passed over it, so the old
  // text stays.
  EXPECT_EQ(Form().SeeNameObj->Caption(), "Объект 1");
}

TEST_F(ProgramTest, MovesDuringALeftPressOnTheBackgroundStayWithTheBackground) {
  Create();
  PressAt(PanelScreen(20, 20));
  // The pointer is now over the figure, but the background took the press and keeps receiving the
  // moves until the button is released.
  backend_.MoveTo(PanelScreen(85, 130));
  EXPECT_EQ(Form().SeeNameObj->Caption(), "");
  backend_.Release(TMouseButton::mbLeft);
  // One more move is made after the release, and that move reaches the figure and sets the
  // caption.
  backend_.MoveTo(PanelScreen(86, 130));
  EXPECT_EQ(Form().SeeNameObj->Caption(), "Объект 1");
}

}  // namespace
}  // namespace program_test
