#include <string>
#include <vector>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/Utf.h"

namespace vcl::win32::test {
namespace {

using WindowTest = FormFixture;

TEST_F(WindowTest, OpensAtTheRequestedPlaceWithAFixedClientSize) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  ASSERT_NE(hwnd, nullptr);

  RECT outer{}, client{};
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(outer.left, 224);
  EXPECT_EQ(outer.top, 200);
  EXPECT_EQ(client.right, 476);
  EXPECT_EQ(client.bottom, 314);
  EXPECT_EQ(form_->Left(), 224);
  EXPECT_EQ(form_->Top(), 200);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(form_->ClientOrigin(), Point(origin.x, origin.y));
  EXPECT_GT(origin.y, 200) << "the caption bar sits above the client area";

  // A fixed frame: nothing to drag or maximise, but a system menu and a minimise box.
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(outer.right - 1, outer.bottom - 1)),
            HTBORDER);
}

TEST_F(WindowTest, CaptionIsTheFormsCaptionExactly) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  for (const std::string caption :
       {"Velmora: Quillet Edition. Tarnwick", "Номер объекта: фон", "&Amp [*] ёЁ"}) {
    form_->SetCaption(caption);
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    EXPECT_EQ(Narrow(text), caption);
  }
}

TEST_F(WindowTest, ClosingTheWindowClosesTheFormAndEndsTheLoop) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  PostMessageW(hwnd, WM_CLOSE, 0, 0);  // what the caption bar's close button sends
  app_.Run();                          // returns only when the form's close quit the loop
  EXPECT_FALSE(form_->IsShown());
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(WindowTest, PaintShowsTheLibrarysCompositionPixelForPixel) {
  form_->SetColor(MakePixel(0x12, 0x34, 0x56));
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  UpdateWindow(hwnd);
  Surface expected(476, 314);
  form_->PaintClient(expected, Bounds(0, 0, 476, 314));

  // Read the client area back from the screen into a top-down DIB.
  const HDC window = GetDC(hwnd);
  const HDC memory = CreateCompatibleDC(window);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 476, -314, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 476, 314, window, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* shown = static_cast<const Pixel*>(bits);
  int differing = 0;
  for (int y = 0; y < 314; ++y)
    for (int x = 0; x < 476; ++x)
      if ((shown[y * 476 + x] & 0xFFFFFF) != (expected.At(x, y) & 0xFFFFFF)) ++differing;
  EXPECT_EQ(differing, 0);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, window);
}

// Every gesture the window reports reaches the form as it came, and the window holds the
// system's capture exactly while some button is down.
TEST_F(WindowTest, PointerGoesToTheFormWithCaptureWhileAnyButtonIsHeld) {
  std::vector<std::string> log;
  auto text = [](TMouseButton b) {
    return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
  };
  form_->SetOnMouseDown([&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    log.push_back(std::string("down ") + text(b) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  });
  form_->SetOnMouseUp([&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    log.push_back(std::string("up ") + text(b) + " " + std::to_string(x) + "," + std::to_string(y));
  });
  form_->SetOnMouseMove([&](TObject*, TShiftState shift, int x, int y) {
    log.push_back(std::string("move ") + std::to_string(x) + "," + std::to_string(y) +
                  (shift.Contains(TShiftFlag::ssLeft) ? " L" : "") +
                  (shift.Contains(TShiftFlag::ssRight) ? " R" : ""));
  });
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  auto send = [hwnd](UINT msg, WPARAM keys, int x, int y) {
    SendMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
  };

  send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
  EXPECT_EQ(GetCapture(), hwnd);
  send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 11, 21);
  send(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, -5, 400);  // outside: only capture brings it
  send(WM_LBUTTONUP, MK_RBUTTON, -5, 400);
  EXPECT_EQ(GetCapture(), hwnd) << "the right button is still down";
  send(WM_RBUTTONUP, 0, 30, 40);
  EXPECT_EQ(GetCapture(), nullptr);

  const std::vector<std::string> expected = {"down L 10,20", "down R 11,21", "move -5,400 L R",
                                             "up L -5,400", "up R 30,40"};
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace vcl::win32::test
