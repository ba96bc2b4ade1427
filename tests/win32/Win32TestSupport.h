#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "vcl/backends/win32/Win32Backend.h"
#include "vcl/backends/win32/WindowPeer.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Backend.h"
#include "vcl/controls/Form.h"

namespace vcl::win32::test {

// The one backend of the test run (made by the test main).
Win32Backend& Backend();

// The window handle behind a form that has been shown.
HWND WindowOf(const TForm& form);

// The visible dialog (common dialog or message box) of this thread, or nullptr.
HWND FindDialog();

// Runs pending messages until done() holds or the backend's loop would have to wait for
// far longer than any test step takes; false when it gave up.
bool PumpUntil(const std::function<bool()>& done);

// A timer that calls onTick every intervalMs through the backend, as TTimer does.
std::unique_ptr<ITimerPeer> StartTimer(int intervalMs, std::function<void()> onTick);

// A fresh folder under the system's temp folder, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::wstring& name);
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A 24-bit BMP of w × h pixels in one colour.
void WriteBmp(const std::filesystem::path& file, int w, int h, Pixel color);

// Checks that a shown form's window has its outer corner at outer and a client area of
// clientWidth × clientHeight, layout pixels scaled to the window's DPI, and that the form
// still reports its corner in layout pixels.
void ExpectPlaced(const TForm& form, TPoint outer, int clientWidth, int clientHeight);

// An application on the shared backend with one main form at the program's place and
// size, not yet shown. A watchdog ends any dialog or loop that a failing test leaves
// waiting.
class FormFixture : public ::testing::Test {
 protected:
  FormFixture();
  ~FormFixture() override;

  TApplication app_;
  TForm* form_ = nullptr;

 private:
  std::unique_ptr<ITimerPeer> watchdog_;
};

}  // namespace vcl::win32::test
