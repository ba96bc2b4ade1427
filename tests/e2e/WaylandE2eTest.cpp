// The real program on a Wayland desktop (weston's kiosk shell), driven through weston's
// window with the real pointer and keyboard. The compositor places the window wherever it
// likes, so every point is taken relative to where the scene is actually seen on screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "ExpectedExport.h"
#include "WestonSession.h"
#include "resources/StoredPictures.h"
#include "vcl/graphics/Picture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vcl::TPoint;

namespace {

using test_support::Differences;
constexpr TPoint kPanel{128, 40};    // panel's place in the client area
constexpr TPoint kCreate{56, 52};    // centre of the create button
constexpr TPoint kExport{288, 284};  // centre of the export button

vcl::Surface Crop(const vcl::Surface& s, TPoint at, int width, int height) {
  vcl::Surface out(width, height, vcl::clBlack);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.Set(x, y, s.At(at.X + x, at.Y + y) | 0xFF000000u);
  return out;
}

class WaylandE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session_.Ok()) GTEST_SKIP() << "no Wayland session: " << session_.Error();
    dir_ = fs::temp_directory_path() / ("vlmr-wayland-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(VLMR_PROGRAM, dir_ / "vlmrqle");
    fs::copy(fs::path(VLMR_PROGRAM).parent_path() / "data", dir_ / "data",
             fs::copy_options::recursive);
    program_ = e2e::Process({(dir_ / "vlmrqle").string()}, session_.Env(), dir_.string() + ".log");
    // The window is where the default scene shows up on weston's screen.
    for (int i = 0; i < 100 && !panel_; ++i) {
      e2e::Sleep(150ms);
      panel_ = e2e::Find(Screen(), SceneTop());
    }
    ASSERT_TRUE(panel_) << "the main window did not appear on weston's screen";
  }
  void TearDown() override {
    program_.Kill();
    if (dir_.empty()) return;
    fs::remove_all(dir_);
    if (!HasFailure()) fs::remove(dir_.string() + ".log");
  }

  vcl::Surface Screen() const { return session_.X11().Screenshot(session_.Window()); }
  // The scene's sky, which no figure in these tests covers.
  vcl::Surface SceneTop() const { return Crop(scene_.Bitmap()->Pixels(), {0, 0}, 320, 40); }
  // Whether the main window shows on top (no dialog over it), waiting up to 10 s for it.
  bool WaitForMainWindow(bool shown) const {
    for (int i = 0; i < 60; ++i) {
      const vcl::Surface screen = Screen();
      const bool visible = screen.Width() >= panel_->X + 320 &&
                           Differences(Crop(screen, *panel_, 320, 40), SceneTop()) == 0;
      if (visible == shown) return true;
      e2e::Sleep(150ms);
    }
    return false;
  }
  // weston's output fills its X window from the corner, so its pixels are X's pixels.
  TPoint Client(TPoint p) const { return {panel_->X - kPanel.X + p.X, panel_->Y - kPanel.Y + p.Y}; }
  TPoint PanelPt(int x, int y) const { return {panel_->X + x, panel_->Y + y}; }
  const e2e::X11Session& X() const { return session_.X11(); }
  void ClickAt(TPoint screen, int button = 1) {
    X().MoveTo(screen);
    X().Click(button);
    e2e::Sleep(150ms);
  }
  // Presses "Сделать фон" and reads back the file it writes; it must equal what the panel
  // shows on screen.
  vcl::Surface Export() {
    fs::remove(dir_ / "ready.bmp");
    X().MoveTo(PanelPt(-100, 280));  // off the panel, so no hover text changes the screen
    e2e::Sleep(200ms);
    const vcl::Surface shown = Crop(Screen(), *panel_, 320, 190);
    ClickAt(Client(kExport));
    for (int i = 0; i < 100 && !fs::exists(dir_ / "ready.bmp"); ++i) e2e::Sleep(50ms);
    e2e::Sleep(100ms);
    vcl::TPicture p;
    p.LoadFromFile((dir_ / "ready.bmp").string());
    const vcl::Surface exported = p.Bitmap()->Pixels();
    EXPECT_EQ(Differences(exported, shown), 0) << "the export differs from the screen";
    return exported;
  }

  e2e::WestonSession session_;
  fs::path dir_;
  e2e::Process program_;
  std::optional<TPoint> panel_;
  vcl::TPicture scene_ = test_support::BmpPicture(resources::DefaultSceneBmp());
  vcl::TPicture figure_ = test_support::BmpPicture(resources::TemplateFigureBmp());
};

TEST_F(WaylandE2E, CreateDragMirrorRemoveRepictureExportAndClose) {
  ClickAt(Client(kCreate));
  ClickAt(Client(kCreate));  // Obj2 lies on Obj1

  // Grab Obj2 at (5, 10) of itself and carry it to panel point (150, 60): the held button
  // keeps the pointer with the program, so it lands exactly there.
  X().MoveTo(PanelPt(80 + 5, 120 + 10));
  X().Down(1);
  for (int step = 1; step <= 5; ++step) {
    X().MoveTo(PanelPt(85 + (150 - 85) * step / 5, 130 + (60 - 130) * step / 5));
    e2e::Sleep(60ms);
  }
  e2e::Sleep(800ms);  // several ticks with the pointer still, even on a busy machine
  X().Up(1);
  e2e::Sleep(200ms);

  ClickAt(PanelPt(150, 60), 3);           // right: mirror Obj2 where it now lies
  ClickAt(PanelPt(80 + 8, 120 + 40), 2);  // middle: remove Obj1, left behind
  EXPECT_EQ(
      Differences(Export(), test_support::ComposeExport(
                                scene_, {{test_support::MirroredPicture(figure_), {145, 50}}})),
      0);

  // A 40 x 60 picture for Obj2, chosen by typing its path into the dialog.
  vcl::TBitmap block(40, 60, vcl::TPixelFormat::pf24bit, vcl::clWhite);
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 30; ++x) block.MutablePixels().Set(x, y, vcl::MakePixel(200, 30, 30));
  vcl::TPicture replacement;
  replacement.SetBitmap(block);
  replacement.SaveToFile((dir_ / "block.bmp").string());
  X().MoveTo(PanelPt(150, 60));
  X().DoubleClick(1);
  ASSERT_TRUE(WaitForMainWindow(false)) << "no dialog came up over the window";
  e2e::Sleep(500ms);  // the dialog takes the keyboard focus
  X().Type((dir_ / "block.bmp").string());
  X().Key("Return");
  ASSERT_TRUE(WaitForMainWindow(true)) << "the dialog did not close";
  e2e::Sleep(1200ms);  // the hold over
  EXPECT_EQ(Differences(Export(), test_support::ComposeExport(scene_, {{replacement, {145, 50}}})),
            0);

  X().MoveTo(Client({20, 200}));
  X().Key("alt+F4");
  auto code = program_.Wait(10s);
  ASSERT_TRUE(code) << "the program did not end when its window closed";
  EXPECT_EQ(*code, 0);
}

}  // namespace
