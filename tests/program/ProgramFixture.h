#pragma once

#include "ExpectedExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/Unit1.h"
#include "vcl/backends/headless/HeadlessBackend.h"

namespace program_test {

namespace fs = std::filesystem;
using vcl::TMouseButton;
using vcl::TPoint;
using Answer = vcl::headless::HeadlessBackend::DialogAnswer;

// The program started up to its shown window (no event loop) in a fresh program folder,
// with a headless backend that the test drives.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the start-up sequence; SetUp calls it unless a test wants to set the backend up first.
  void Start();
  virtual bool StartInSetUp() const { return true; }

  TForm1& Form() { return *Form1; }
  vcl::TImage* Obj(int n);
  // Screen point of a point in a control's own coordinates.
  TPoint Screen(const vcl::TControl& c, int x, int y) const { return c.ClientToScreen({x, y}); }
  TPoint PanelScreen(int x, int y) const { return Screen(*Form1->Panel1, x, y); }

  void ClickButton(vcl::TButton& b);  // a left click at the button's centre
  void Create(int count = 1) {
    for (int i = 0; i < count; ++i) ClickButton(*Form1->Button1);
  }
  void PressAt(TPoint screen, TMouseButton button = TMouseButton::mbLeft);
  void ClickAt(TPoint screen, TMouseButton button);

  // "Сделать фон", then the file it wrote, read back as pixels.
  vcl::Surface ExportPixels();
  fs::path Folder() const { return dir_; }
  fs::path ReadyPath() const { return dir_ / "ready.bmp"; }

  // The default scene with figures drawn transparently in order, cut to 320 x 190.
  using Figure = test_support::PlacedFigure;
  vcl::Surface Compose(const vcl::TPicture& scene, const std::vector<Figure>& figures) const {
    return test_support::ComposeExport(scene, figures);
  }

  std::vector<std::string> ErrorMessages() const;

  vcl::headless::HeadlessBackend backend_;
  std::unique_ptr<vcl::TApplication> app_;
  fs::path dir_;
};

// Dialog answers: the user cancels, or confirms a name, after elapsedMs of virtual time.
inline Answer Cancel(int elapsedMs = 0) {
  return Answer{false, "", elapsedMs};
}
inline Answer Choose(std::string fileName, int elapsedMs = 0) {
  return Answer{true, std::move(fileName), elapsedMs};
}

// Writes a bitmap file through the library's own encoder.
void WriteBmp(const fs::path& path, const vcl::TBitmap& bitmap);
// A w x h bitmap: ground colour with a block of ink from (x0,y0) to (x1,y1).
vcl::TBitmap Block(int w, int h, vcl::Pixel ground, vcl::Pixel ink, vcl::TRect inkRect);
// A .ico of one w x h DIB entry (24 or 32 bits) from top-down 0xAARRGGBB pixels and AND-mask
// bits (true: masked).
std::vector<std::uint8_t> IconFile(int w, int h, int bits, const std::vector<vcl::Pixel>& pixels,
                                   const std::vector<bool>& masked);
fs::path WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes);
using test_support::Differences;
using test_support::Mirrored;

}  // namespace program_test
