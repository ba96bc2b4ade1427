// The window as start-up leaves it: its stored layout, timers, dialog and globals.
#include "ProgramFixture.h"

namespace program_test {
namespace {

TEST_F(ProgramTest, StartUpMakesTheTitledMainWindow) {
  EXPECT_EQ(app_->Title(), "VLMR QLE");
  // Form1 is the global through which the fixture reaches the window, so it has to be the same
  // form that the application calls its main one.
  EXPECT_EQ(app_->MainForm(), Form1);
  EXPECT_TRUE(Form().IsShown());
  EXPECT_EQ(Form().Caption(), "Velmora: Quillet Edition. Tarnwick");
  EXPECT_EQ(Form().Left(), 224);
  EXPECT_EQ(Form().Top(), 200);
  EXPECT_EQ(Form().ClientWidth(), 476);
  EXPECT_EQ(Form().ClientHeight(), 314);
  EXPECT_EQ(Form().Color(), vcl::clBtnFace);
}

TEST_F(ProgramTest, StoredLayoutPlacesEveryControl) {
  struct Row {
    const char* name;
    const char* parent;
    vcl::TRect bounds;  // left, top, width, height as Bounds
    bool visible;
  };
  // An empty parent name stands for the form itself. Bounds are relative to the parent, so FON at
  // (0, 0) sits at the corner of Panel1, not of the window.
  const Row rows[] = {
      {"Bevel1", "", vcl::Bounds(120, 32, 337, 209), true},
      {"Label1", "", vcl::Bounds(16, 232, 82, 13), false},
      {"SeeNameObj", "", vcl::Bounds(128, 248, 321, 13), true},
      {"ShowObj", "", vcl::Bounds(16, 288, 81, 25), false},
      {"DefaultObj", "", vcl::Bounds(120, 256, 17, 46), false},
      {"ResultImg", "", vcl::Bounds(424, 280, 320, 190), false},  // resized when shown
      {"FlipImg", "", vcl::Bounds(16, 136, 41, 57), false},
      {"SpinEdit1", "", vcl::Bounds(16, 256, 81, 22), false},
      {"Button1", "", vcl::Bounds(16, 40, 81, 25), true},
      {"Button2", "", vcl::Bounds(216, 272, 145, 25), true},
      {"Panel1", "", vcl::Bounds(128, 40, 321, 193), true},
      {"FON", "Panel1", vcl::Bounds(0, 0, 321, 193), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The cast gives null for an unknown name as well as for a component that is not a control,
    // and the assertion then ends the test before the pointer is used.
    auto* c = dynamic_cast<vcl::TControl*>(Form().FindComponent(row.name));
    ASSERT_NE(c, nullptr);
    // The cast of the form gives both branches of the conditional the same pointer type.
    const vcl::TWinControl* parent =
        *row.parent ? dynamic_cast<vcl::TWinControl*>(Form().FindComponent(row.parent))
                    : static_cast<vcl::TWinControl*>(&Form());
    EXPECT_EQ(c->Parent(), parent);
    EXPECT_EQ(c->BoundsRect(), row.bounds);
    EXPECT_EQ(c->Visible(), row.visible);
  }
  // The panel draws above the bevel that frames it, FON first on the panel.
  EXPECT_EQ(Form().Panel1->Controls(0), Form().FON);
}

TEST_F(ProgramTest, StoredSettingsAndPictures) {
  EXPECT_EQ(Form().Button1->Caption(), "Создать");
  EXPECT_EQ(Form().Button2->Caption(), "Сделать фон");
  EXPECT_EQ(Form().Label1->Caption(), "Номер объекта:");
  EXPECT_EQ(Form().SeeNameObj->Caption(), "");
  EXPECT_EQ(Form().SeeNameObj->Alignment(), vcl::TAlignment::taCenter);
  EXPECT_EQ(Form().Panel1->BevelOuter(), vcl::TBevelCut::bvNone);
  EXPECT_EQ(Form().Panel1->Caption(), "");
  // The vector lists the controls in the expected focus order, so the values must read 0 to 3.
  EXPECT_EQ((std::vector{Form().SpinEdit1->TabOrder(), Form().Button1->TabOrder(),
                         Form().Button2->TabOrder(), Form().Panel1->TabOrder()}),
            (std::vector{0, 1, 2, 3}));
  // With no figures the allowed range is just 0. Creating a figure raises the maximum along with
  // the count.
  EXPECT_EQ(Form().SpinEdit1->Value(), 0);
  EXPECT_EQ(Form().SpinEdit1->MaxValue(), 0);

  const vcl::TBitmap* figure = Form().DefaultObj->Picture().Bitmap();
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->Width(), 17);
  EXPECT_EQ(figure->Height(), 46);
  EXPECT_EQ(figure->PixelFormat(), vcl::TPixelFormat::pf8bit);
  EXPECT_EQ(vcl::Opaque(figure->TransparentColor()), vcl::MakePixel(0x87, 0x87, 0xE9));
  EXPECT_EQ(Form().DefaultObj->Tag(), 0);
  EXPECT_TRUE(Form().DefaultObj->AutoSize());
  EXPECT_TRUE(Form().DefaultObj->Transparent());

  const vcl::TBitmap* scene = Form().FON->Picture().Bitmap();
  ASSERT_NE(scene, nullptr);
  // The scene is slightly smaller than FON, which is 321 x 193. With neither stretching nor
  // centring it is drawn from the top-left corner at its own size, so panel coordinates are also
  // scene coordinates.
  EXPECT_EQ(scene->Width(), 320);
  EXPECT_EQ(scene->Height(), 190);
  EXPECT_FALSE(Form().FON->Stretch());
  EXPECT_FALSE(Form().FON->Center());

  // These three images are filled only while the program runs: ShowObj previews the selection,
  // FlipImg takes part in mirroring and ResultImg starts without a picture.
  EXPECT_TRUE(Form().ShowObj->Picture().Empty());
  EXPECT_TRUE(Form().FlipImg->Picture().Empty());
  EXPECT_TRUE(Form().ResultImg->Picture().Empty());
}

TEST_F(ProgramTest, TimersAndDialogStartIdle) {
  EXPECT_FALSE(Form().PerenosTimer->Enabled());
  // Other tests step virtual time by these intervals, with 100 ms for a drag step and 600 ms after
  // a double-click, so a change here affects them too.
  EXPECT_EQ(Form().PerenosTimer->Interval(), 100);
  EXPECT_FALSE(Form().WaitTimer->Enabled());
  EXPECT_EQ(Form().WaitTimer->Interval(), 600);
  EXPECT_EQ(Form().LoadPic->Filter(), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(Form().LoadPic->FileName(), "");
}

// A second window in the same process starts from zero, whatever the first one left.
TEST_F(ProgramTest, EachWindowStartsFromCleanGlobals) {
  Create(2);
  PressAt(Screen(*Obj(2), 3, 4));
  // The flag is set by hand, and the create and press above make ObjCount and DragNum nonzero, so
  // a restart that forgot to reset them would be noticed.
  WaitFlag = true;
  ASSERT_EQ(DragNum, 2);
  backend_.Release(TMouseButton::mbLeft);

  // Start destroys the first application and then builds the second within the same process, so
  // the globals outlive the window they described.
  Start();
  EXPECT_EQ((std::vector{ObjCount, DragNum, GrabX, GrabY}), (std::vector{0, 0, 0, 0}));
  EXPECT_FALSE(WaitFlag);
  Create();
  // Obj searches through Form1, which now has to point to the second window. Finding Obj1 but no
  // Obj2 shows that numbering began again and that no figure was carried over.
  EXPECT_NE(Obj(1), nullptr);
  EXPECT_EQ(Obj(2), nullptr);
}

}  // namespace
}  // namespace program_test
