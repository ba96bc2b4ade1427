// Replacing a figure's or the scene's picture from a file picked in the dialog.
#include <fstream>

#include "ProgramFixture.h"
#include "vcl/controls/OpenPictureDialog.h"
#include "vcl/controls/SysUtils.h"

namespace program_test {
namespace {

constexpr vcl::Pixel kInk = vcl::MakePixel(200, 30, 30);

class PictureTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    fs::create_directories(Folder() / "data" / "_fon_");
    WriteBmp(Folder() / "data" / "block.bmp", Block(40, 60, vcl::clWhite, kInk, {10, 10, 30, 50}));
  }
  // A double-click on the figure at panel point p, answered with the given file.
  void ChooseForFigure(TPoint p, Answer answer) {
    backend_.QueueDialogAnswer(std::move(answer));
    backend_.MoveTo(PanelScreen(p.X, p.Y));
    backend_.DoubleClick(TMouseButton::mbLeft);
  }
  void ChooseForScene(Answer answer) {
    backend_.QueueDialogAnswer(std::move(answer));
    backend_.MoveTo(PanelScreen(300, 10));
    backend_.DoubleClick(TMouseButton::mbLeft);
  }
  std::string DataFile(const char* name) const { return (Folder() / "data" / name).string(); }
};

TEST_F(PictureTest, DialogStartsInTheDataFoldersAndRemembersTheLastChoice) {
  Create(3);
  ChooseForFigure({85, 130}, Choose(DataFile("block.bmp")));
  backend_.Advance(600);
  ChooseForScene(Cancel());

  // The folder as ExtractFilePath gives it, ending in the system's separator.
  const std::string program = (Folder() / "").string();
  const auto& requests = backend_.DialogRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].initialDir, program + "data");
  EXPECT_EQ(requests[0].fileName, "");
  EXPECT_EQ(requests[1].initialDir, program + "data" + vcl::PathDelim + "_fon_");
  EXPECT_EQ(requests[1].fileName, DataFile("block.bmp"));
  for (const auto& r : requests) EXPECT_EQ(r.filter, "Bitmaps (*.bmp)|*.bmp");
}

// Each dialog opens where its own kind of picture was last taken from, whichever was chosen
// last; the file name handed to it stays the full path chosen last, preselected only in
// its own folder.
TEST_F(PictureTest, EachDialogShowsTheFolderItsKindWasLastChosenFrom) {
  fs::create_directories(Folder() / "data" / "people");
  WriteBmp(Folder() / "data" / "people" / "man.bmp", Block(10, 20, vcl::clWhite, kInk, {}));
  WriteBmp(Folder() / "data" / "_fon_" / "sky.bmp", Block(320, 190, vcl::clWhite, kInk, {}));
  const std::string man = (Folder() / "data" / "people" / "man.bmp").string();
  const std::string sky = (Folder() / "data" / "_fon_" / "sky.bmp").string();
  const std::string typed = (Folder() / "data" / "nowhere" / "typed.bmp").string();
  // The program's folders as it names them; those chosen from as the chosen names give them.
  const std::string data = (Folder() / "").string() + "data";
  const std::string scenes = data + vcl::PathDelim + "_fon_";
  const std::string people = vcl::ExtractFilePath(man), skies = vcl::ExtractFilePath(sky);
  struct Step {
    const char* what;
    bool scene;
    Answer answer;
    std::string folder;    // shown
    std::string fileName;  // handed over
    std::string preselected;
  };
  const Step steps[] = {
      {"first figure", false, Choose(man), data, "", ""},
      {"first scene", true, Choose(sky), scenes, man, ""},
      {"figure after a scene", false, Cancel(), people, sky, ""},
      {"figure after a cancel", false, Choose(man), people, sky, ""},
      {"figure after a figure", false, Cancel(), people, man, man},
      {"scene after a figure", true, Choose(typed), skies, man, ""},
      {"scene after a name in no folder", true, Cancel(), skies, typed, ""},
  };
  Create();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.scene) {
      ChooseForScene(step.answer);
    } else {
      ChooseForFigure({85, 130}, step.answer);
    }
    backend_.Advance(600);
    const vcl::OpenDialogRequest& request = backend_.DialogRequests().back();
    EXPECT_EQ(request.fileName, step.fileName);
    const vcl::DialogStart start = vcl::DialogStartOf(request);
    EXPECT_EQ(start.folder, step.folder);
    EXPECT_EQ(start.preselected, step.preselected);
  }
  EXPECT_TRUE(backend_.ErrorBoxes().empty());
}

TEST_F(PictureTest, ChosenBitmapResizesTheFigureInPlace) {
  Create(3);
  Obj(3)->SetLeft(150);
  Obj(3)->SetTop(30);
  ChooseForFigure({155, 40}, Choose(DataFile("block.bmp")));

  EXPECT_EQ(Obj(3)->BoundsRect(), vcl::Bounds(150, 30, 40, 60));
  EXPECT_EQ(Obj(3)->Picture().Bitmap()->Pixels().At(15, 15), kInk);
  EXPECT_EQ(Form().SpinEdit1->Value(), 3);
  EXPECT_EQ(Form().ShowObj->Picture().Bitmap()->Pixels(), Obj(3)->Picture().Bitmap()->Pixels());
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46)) << "others keep theirs";
  EXPECT_TRUE(backend_.ErrorBoxes().empty());
}

TEST_F(PictureTest, DoubleClickOnAnOlderFigureSelectsAndReplacesThatOne) {
  Create(2);
  Obj(1)->SetLeft(150);
  ChooseForFigure({155, 130}, Choose(DataFile("block.bmp")));
  EXPECT_EQ(Form().SpinEdit1->Value(), 1);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(150, 120, 40, 60));
  EXPECT_EQ(Obj(2)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
}

// Nothing to load: no picture changes and nothing is shown, for figure and scene alike.
TEST_F(PictureTest, CancelOrMissingFileChangesNothing) {
  const Answer answers[] = {Cancel(), Choose(DataFile("nothing-here.bmp"))};
  Create();
  const vcl::Surface figure = Obj(1)->Picture().Bitmap()->Pixels();
  const vcl::Surface scene = Form().FON->Picture().Bitmap()->Pixels();
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.fileName);
    ChooseForFigure({85, 130}, a);
    backend_.Advance(600);
    ChooseForScene(a);
    EXPECT_EQ(Obj(1)->Picture().Bitmap()->Pixels(), figure);
    EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
    EXPECT_EQ(Form().FON->Picture().Bitmap()->Pixels(), scene);
    EXPECT_TRUE(backend_.ErrorBoxes().empty());
  }
}

TEST_F(PictureTest, UnloadableFilesShowTheLoadersMessageAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"picture.png", {'B', 'M', 0, 0}, "Unknown picture file extension (.png)"},
      {"empty.bmp", {}, "Bitmap image is not valid."},
  };
  Create();
  const vcl::Surface figure = Obj(1)->Picture().Bitmap()->Pixels();
  const vcl::Surface scene = Form().FON->Picture().Bitmap()->Pixels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(Folder() / "data" / c.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()),
               static_cast<std::streamsize>(c.bytes.size()));
    for (bool scenePick : {false, true}) {
      const std::size_t before = backend_.ErrorBoxes().size();
      if (scenePick) {
        ChooseForScene(Choose(DataFile(c.name)));
      } else {
        ChooseForFigure({85, 130}, Choose(DataFile(c.name)));
      }
      ASSERT_EQ(backend_.ErrorBoxes().size(), before + 1);
      EXPECT_EQ(backend_.ErrorBoxes().back().message, c.message);
      EXPECT_EQ(backend_.ErrorBoxes().back().title, "VLMR QLE");
      backend_.Advance(600);
    }
    EXPECT_EQ(Obj(1)->Picture().Bitmap()->Pixels(), figure);
    EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(80, 120, 17, 46));
    EXPECT_EQ(Form().FON->Picture().Bitmap()->Pixels(), scene);
  }
}

// After a failed load the hold still ends, so the figure can be dragged again.
TEST_F(PictureTest, FigureStaysDraggableAfterAFailedLoad) {
  std::ofstream(Folder() / "data" / "empty.bmp").close();
  Create();
  ChooseForFigure({85, 130}, Choose(DataFile("empty.bmp")));
  ASSERT_EQ(backend_.ErrorBoxes().size(), 1u);
  EXPECT_TRUE(WaitFlag);
  backend_.Advance(600);
  EXPECT_FALSE(WaitFlag);
  EXPECT_EQ(DragNum, 0);

  PressAt(PanelScreen(85, 130));
  backend_.MoveTo(PanelScreen(45, 40));
  backend_.Advance(100);
  backend_.Release(TMouseButton::mbLeft);
  EXPECT_EQ(Obj(1)->BoundsRect(), vcl::Bounds(40, 30, 17, 46));
}

TEST_F(PictureTest, ScenePictureIsDrawnUnstretchedFromTheTopLeft) {
  struct Case {
    const char* name;
    int width, height;
  };
  for (const Case c :
       {Case{"small.bmp", 100, 50}, Case{"large.bmp", 400, 250}, Case{"exact.bmp", 320, 190}}) {
    SCOPED_TRACE(c.name);
    Start();
    const vcl::TBitmap picture = Block(c.width, c.height, vcl::MakePixel(20, 120, 40), kInk,
                                       {c.width - 10, c.height - 10, c.width, c.height});
    WriteBmp(Folder() / "data" / "_fon_" / c.name, picture);
    ChooseForScene(Choose((Folder() / "data" / "_fon_" / c.name).string()));

    EXPECT_EQ(Form().FON->BoundsRect(), vcl::Bounds(0, 0, 321, 193));
    EXPECT_EQ(Form().FON->Picture().Width(), c.width);
    vcl::TPicture expectedScene;
    expectedScene.SetBitmap(picture);
    EXPECT_EQ(Differences(ExportPixels(), Compose(expectedScene, {})), 0);
  }
}

}  // namespace
}  // namespace program_test
