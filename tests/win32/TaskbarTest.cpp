// The program's presence on the taskbar: the application's own window carries the
// application title and stands for the program; the form is owned by it.
#include <string>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/Utf.h"

namespace vcl::win32::test {
namespace {

std::string TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return Narrow(text);
}

class TaskbarTest : public FormFixture {
 protected:
  TaskbarTest() {
    app_.SetTitle("VLMR QLE");
    form_->SetCaption("Velmora: Quillet Edition. Tarnwick");
    form_->Show();
    formWnd_ = WindowOf(*form_);
    appWnd_ = Backend().AppWindow();
  }
  HWND formWnd_ = nullptr;
  HWND appWnd_ = nullptr;
};

TEST_F(TaskbarTest, TheApplicationWindowCarriesTheTitleAndOwnsTheForm) {
  ASSERT_NE(appWnd_, nullptr);
  EXPECT_EQ(TextOf(appWnd_), "VLMR QLE");
  EXPECT_EQ(TextOf(formWnd_), "Velmora: Quillet Edition. Tarnwick");
  EXPECT_EQ(GetWindow(formWnd_, GW_OWNER), appWnd_);

  // The taskbar lists visible unowned windows that are not tool windows, and owned ones
  // only with WS_EX_APPWINDOW: the application's window, and not the form.
  EXPECT_TRUE(IsWindowVisible(appWnd_));
  EXPECT_EQ(GetWindow(appWnd_, GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(appWnd_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(formWnd_, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  // It takes no room on the screen.
  RECT r{};
  GetWindowRect(appWnd_, &r);
  EXPECT_EQ(r.right - r.left, 0);
  EXPECT_EQ(r.bottom - r.top, 0);

  // A later title reaches it too.
  app_.SetTitle("Другое имя");
  EXPECT_EQ(TextOf(appWnd_), "Другое имя");
}

TEST_F(TaskbarTest, ActivatingTheApplicationWindowActivatesTheForm) {
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == formWnd_; }));
  // What the taskbar button and Alt+Tab do.
  SetActiveWindow(appWnd_);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == formWnd_; }))
      << "active: " << TextOf(GetActiveWindow());
}

TEST_F(TaskbarTest, MinimisingTheFormMinimisesTheProgramAndRestoringBringsItBack) {
  // The form's minimise box.
  SendMessageW(formWnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  PumpUntil([&] { return !IsWindowVisible(formWnd_); });
  EXPECT_TRUE(IsIconic(appWnd_));
  EXPECT_FALSE(IsWindowVisible(formWnd_));
  EXPECT_FALSE(IsIconic(formWnd_)) << "the form itself never lies minimised on the desktop";

  // A click on the taskbar button.
  SendMessageW(appWnd_, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == formWnd_; }));
  EXPECT_FALSE(IsIconic(appWnd_));
  EXPECT_TRUE(IsWindowVisible(formWnd_));
  EXPECT_TRUE(form_->IsShown());
}

TEST_F(TaskbarTest, ClosingFromTheTaskbarClosesTheFormAndEndsTheLoop) {
  PostMessageW(appWnd_, WM_CLOSE, 0, 0);  // the taskbar button's "Close window"
  app_.Run();
  EXPECT_FALSE(form_->IsShown());
  EXPECT_TRUE(IsWindow(appWnd_)) << "the application's window lives as long as the backend";
}

TEST_F(TaskbarTest, ErrorBoxesBelongToTheFormEvenWhileTheApplicationWindowIsActive) {
  HWND owner = nullptr;
  auto timer = StartTimer(50, [&] {
    const HWND box = FindDialog();
    if (!box) return;
    owner = GetWindow(box, GW_OWNER);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  SetActiveWindow(appWnd_);  // before the activation has moved on to the form
  Backend().ShowErrorBox("VLMR QLE", "Ошибка");
  timer->Stop();
  EXPECT_EQ(owner, formWnd_);
}

}  // namespace
}  // namespace vcl::win32::test
