// Right press mirrors a figure, middle press removes it.
#include "ProgramFixture.h"

namespace program_test {
namespace {

// A 4 x 4 icon with one 32-bit entry: opaque red, one transparent corner.
std::vector<std::uint8_t> TinyIcon() {
  // Pixels run top-down with four per row, so index 12 is row 3, column 0. The AND mask passed to
  // IconFile is all false, which leaves the alpha byte of that one pixel as the only mark of
  // transparency.
  std::vector<vcl::Pixel> pixels(16, 0xFFFF0000u);
  pixels[12] = 0;  // bottom-left
  return IconFile(4, 4, 32, pixels, std::vector<bool>(16, false));
}

TEST_F(ProgramTest, RightPressMirrorsInPlaceAndTwiceRestores) {
  Create(2);
  Obj(2)->SetLeft(150);
  // The surface is copied into a local value, so it keeps the pixels from before the press while
  // the figure's own bitmap changes.
  const vcl::Surface original = Obj(2)->Picture().Bitmap()->Pixels();

  ClickAt(Screen(*Obj(2), 3, 3), TMouseButton::mbRight);
  EXPECT_EQ(Obj(2)->BoundsRect(), vcl::Bounds(150, 120, 17, 46));
  EXPECT_EQ(Obj(2)->Tag(), 2);
  EXPECT_EQ(Obj(2)->Picture().Bitmap()->Pixels(), Mirrored(original));
  EXPECT_EQ(Obj(1)->Picture().Bitmap()->Pixels(), original) << "only the pressed figure";
  EXPECT_EQ(Form().DefaultObj->Picture().Bitmap()->Pixels(), original);
  EXPECT_EQ(Form().SpinEdit1->Value(), 2);  // a right press selects nothing
  EXPECT_EQ(DragNum, 0);

  // The mirrored figure is what the export shows.
  vcl::TPicture mirrored;
  // The expected picture is built independently from the saved pixels, so the export is not
  // compared with the bitmap the program itself mirrored.
  mirrored.SetBitmap(vcl::TBitmap::FromPixels(Mirrored(original), vcl::TPixelFormat::pf24bit));
  EXPECT_EQ(Differences(ExportPixels(),
                        Compose(Form().FON->Picture(), {{Form().DefaultObj->Picture(), {80, 120}},
                                                        {mirrored, {150, 120}}})),
            0);

  // A quick right double-click mirrors at each of its presses.
  backend_.MoveTo(Screen(*Obj(2), 3, 3));
  // The figure enters this step mirrored. Two presses take it to the original and back to
  // mirrored, and the single click after that brings back the original.
  backend_.DoubleClick(TMouseButton::mbRight);
  EXPECT_EQ(Obj(2)->Picture().Bitmap()->Pixels(), Mirrored(original));
  ClickAt(Screen(*Obj(2), 3, 3), TMouseButton::mbRight);
  EXPECT_EQ(Obj(2)->Picture().Bitmap()->Pixels(), original);
}

TEST_F(ProgramTest, MirroringAnIconShowsTheErrorAndChangesNothing) {
  const auto bytes = TinyIcon();
  const fs::path ico = WriteFile(Folder() / "tiny.ico", bytes);
  Create();
  // The answer has to be queued before the double-click, because that is what opens the picture
  // dialog.
  backend_.QueueDialogAnswer(Choose(ico.string()));
  backend_.MoveTo(PanelScreen(85, 130));
  backend_.DoubleClick(TMouseButton::mbLeft);
  ASSERT_EQ(Obj(1)->Picture().Kind(), vcl::TGraphicKind::Icon);
  ASSERT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 4, 4));
  // 600 ms is the interval of WaitTimer, so it can run out before the next press.
  backend_.Advance(600);

  ClickAt(Screen(*Obj(1), 1, 1), TMouseButton::mbRight);
  EXPECT_EQ(ErrorMessages(),
            std::vector<std::string>{"Can only modify an image if it contains a bitmap."});
  EXPECT_EQ(Obj(1)->Picture().Kind(), vcl::TGraphicKind::Icon);
  // The icon is compared with a fresh decode of the same bytes, so a partly mirrored image would
  // show up even though the kind is still Icon.
  EXPECT_EQ(Obj(1)->Picture().Icon()->Image(), vcl::TIcon::FromIco(bytes).Image());
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 4, 4));
  EXPECT_EQ(Form().FlipImg->Picture().Kind(), vcl::TGraphicKind::Icon);  // its copy stays

  // The icon still drags.
  PressAt(Screen(*Obj(1), 1, 1));
  // The icon is held at its point (1, 1), so a pointer at (31, 41) puts its corner at (30, 40).
  // The 100 ms that follow are one interval of PerenosTimer.
  backend_.MoveTo(PanelScreen(31, 41));
  backend_.Advance(100);
  backend_.Release(TMouseButton::mbLeft);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(30, 40, 4, 4));
}

TEST_F(ProgramTest, MirrorErrorDuringALeftDragEndsTheDrag) {
  const auto bytes = TinyIcon();
  const fs::path ico = WriteFile(Folder() / "tiny.ico", bytes);
  Create();
  backend_.QueueDialogAnswer(Choose(ico.string()));
  // Panel point (81, 121) lies inside the 17 x 46 figure and also inside the 4 x 4 icon that
  // replaces it, so the same point serves for the later press.
  backend_.MoveTo(PanelScreen(81, 121));
  backend_.DoubleClick(TMouseButton::mbLeft);
  backend_.Advance(600);

  PressAt(PanelScreen(81, 121));
  // The right click arrives while the left button is still held, so the error is raised in the
  // middle of a drag.
  backend_.Click(TMouseButton::mbRight);
  ASSERT_EQ(backend_.ErrorBoxes().size(), 1u);
  EXPECT_EQ(DragNum, 0);
  EXPECT_FALSE(Form().PerenosTimer->Enabled());
  backend_.MoveTo(PanelScreen(200, 100));
  // 300 ms covers three intervals of PerenosTimer, enough for a drag that was still alive to move
  // the icon.
  backend_.Advance(300);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 4, 4));
  backend_.Release(TMouseButton::mbLeft);
}

TEST_F(ProgramTest, MiddlePressRemovesButKeepsNumberingAndLookup) {
  Create(3);
  Obj(2)->SetLeft(150);
  ClickAt(Screen(*Obj(2), 3, 3), TMouseButton::mbMiddle);

  // The lookup by name still finds the removed figure: it is hidden and its Tag is zeroed, but the
  // component stays.
  vcl::TImage* removed = Obj(2);
  ASSERT_NE(removed, nullptr);
  EXPECT_FALSE(removed->Visible());
  EXPECT_EQ(removed->Tag(), 0);
  EXPECT_EQ(ObjCount, 3);
  EXPECT_EQ(Form().SpinEdit1->Value(), 3);

  // Presses pass through where it was; it is gone from the export.
  ClickAt(Screen(*removed, 3, 3), TMouseButton::mbRight);
  // Figures start with the pixels of DefaultObj, so equality here means that the right press did
  // not mirror the removed one.
  EXPECT_EQ(removed->Picture().Bitmap()->Pixels(), Form().DefaultObj->Picture().Bitmap()->Pixels());
  EXPECT_EQ(Differences(ExportPixels(), Compose(Form().FON->Picture(),
                                                {{Form().DefaultObj->Picture(), {80, 120}},
                                                 {Form().DefaultObj->Picture(), {80, 120}}})),
            0);

  // ObjCount stayed at 3 after the removal, so the next figure becomes Obj4 and the name Obj2 is
  // not reused.
  Create();
  ASSERT_NE(Obj(4), nullptr);
  EXPECT_EQ(Obj(4)->Tag(), 4);
  EXPECT_EQ(Obj(2), removed);
}

TEST_F(ProgramTest, MiddleDoubleClickRemovesTwoStackedFigures) {
  Create(3);
  // Moving Obj1 away leaves Obj2 and Obj3 stacked under the pointer. The first press takes Obj3,
  // and the second falls through to Obj2.
  Obj(1)->SetLeft(200);
  backend_.MoveTo(PanelScreen(85, 130));
  backend_.DoubleClick(TMouseButton::mbMiddle);
  EXPECT_EQ((std::vector{Obj(1)->Visible(), Obj(2)->Visible(), Obj(3)->Visible()}),
            (std::vector{true, false, false}));
  EXPECT_EQ((std::vector{Obj(1)->Tag(), Obj(2)->Tag(), Obj(3)->Tag()}), (std::vector{1, 0, 0}));
}

}  // namespace
}  // namespace program_test
