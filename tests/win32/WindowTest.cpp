/*
 * Shows the fixture's form in a real window and checks the link in both directions: what the form
 * sets must appear in the window's place, caption and pixels, and what Windows sends must reach
 * the form as mouse events, loss of capture, closing and focus. Each test calls Show before it
 * asks WindowOf for the handle, then works on that handle. Input goes out with SendMessageW, which
 * returns after the window has handled it, so results can be checked at once; the close is posted
 * instead and waits for app_.Run to fetch it.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/Utf.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Image.h"

namespace vcl::win32::test {
namespace {

using WindowTest = FormFixture;

TEST_F(WindowTest, OpensAtTheRequestedPlaceWithAFixedClientSize) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  ASSERT_NE(hwnd, nullptr);

  ExpectPlaced(*form_, Point(224, 200), 476, 314);
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  EXPECT_GT(form_->ClientOrigin().Y, 200) << "the caption bar sits above the client area";

  // A fixed frame: nothing to drag or maximise, but a system menu and a minimise box.
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_CAPTION);
  // right and bottom lie just past the window, so its last pixel is one less on each side. With a
  // sizing frame this corner would answer HTBOTTOMRIGHT and let the user drag it.
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(outer.right - 1, outer.bottom - 1)),
            HTBORDER);
}

TEST_F(WindowTest, CaptionIsTheFormsCaptionExactly) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  // The texts include Cyrillic letters and an ampersand, which must arrive as it is and not as a
  // mnemonic mark.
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
  // Posted before Run so that the loop itself finds it; sent, it would be handled before the loop
  // had started.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);  // what the caption bar's close button sends
  app_.Run();                          // returns only when the form's close quit the loop
  EXPECT_FALSE(form_->IsShown());
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

// At any DPI: each device pixel shows the layout pixel that covers it (nearest neighbour).
TEST_F(WindowTest, PaintShowsTheLibrarysCompositionPixelForPixel) {
  form_->SetColor(MakePixel(0x12, 0x34, 0x56));
  auto* image = new TImage(form_);
  image->SetParent(form_);
  image->SetBounds(10, 11, 3, 2);
  // Black, red and blue sit at places without symmetry, so a picture that is mirrored, flipped or
  // has red and blue swapped on its way to the screen shows up as differing pixels.
  Surface checker(3, 2, clWhite);
  checker.Set(0, 0, clBlack);
  checker.Set(2, 0, MakePixel(200, 0, 0));
  checker.Set(1, 1, MakePixel(0, 0, 200));
  image->Picture().SetBitmap(TBitmap::FromPixels(checker, TPixelFormat::pf24bit));
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  // Paints now rather than when the message queue runs dry, so the window shows the picture before
  // it is read back.
  UpdateWindow(hwnd);
  // The reference is the same composition drawn without a window, at layout size.
  Surface expected(476, 314);
  form_->PaintClient(expected, Bounds(0, 0, 476, 314));
  const int dpi = WindowDpi(hwnd);
  const int w = ToDevice(476, dpi), h = ToDevice(314, dpi);

  // Read the client area back from the screen into a top-down DIB.
  const HDC window = GetDC(hwnd);
  const HDC memory = CreateCompatibleDC(window);
  const BITMAPINFO info = TopDownDib32(w, h);
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, window, 0, 0, SRCCOPY);
  // GDI may hold calls back in a batch, and bits is read directly, so the copy has to be finished
  // first.
  GdiFlush();
  const auto* shown = static_cast<const Pixel*>(bits);
  int differing = 0;
  // Walks the device pixels and maps each one back to its layout pixel, so the reference need not
  // be scaled. The top byte is masked off because a copy from the screen carries no dependable
  // alpha.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((shown[y * w + x] & 0xFFFFFF) !=
          (expected.At(ToLayout(x, dpi), ToLayout(y, dpi)) & 0xFFFFFF))
        ++differing;
  EXPECT_EQ(differing, 0);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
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
  // MAKELPARAM keeps the low 16 bits of each coordinate, so -5 travels as 0xFFFB and the window
  // has to read it as signed to report -5 again.
  auto send = [hwnd](UINT msg, WPARAM keys, int x, int y) {
    SendMessageW(hwnd, msg, keys, MAKELPARAM(x, y));
  };

  send(WM_LBUTTONDOWN, MK_LBUTTON, 10, 20);
  EXPECT_EQ(GetCapture(), hwnd);
  send(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 11, 21);
  send(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, -5, 400);  // outside: only capture brings it
  // The key flags name what is still held after the event: MK_RBUTTON here, so the capture must
  // stay, and 0 at the right button's release, where it must end.
  send(WM_LBUTTONUP, MK_RBUTTON, -5, 400);
  EXPECT_EQ(GetCapture(), hwnd) << "the right button is still down";
  send(WM_RBUTTONUP, 0, 30, 40);
  EXPECT_EQ(GetCapture(), nullptr);

  const std::vector<std::string> expected = {"down L 10,20", "down R 11,21", "move -5,400 L R",
                                             "up L -5,400", "up R 30,40"};
  // Comparing the whole log also catches a wrong order and extra events, such as a second release
  // reported when the capture is let go.
  EXPECT_EQ(log, expected);
}

// A capture the system takes away (Alt+Tab, another window's SetCapture, WM_CANCELMODE)
// ends the library's capture as an error box does: the holder gets a left release at -1, -1.
TEST_F(WindowTest, CaptureTakenFromOutsideEndsTheLibrarysCapture) {
  std::vector<std::string> log;
  form_->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int x, int y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  });
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  // This window is not shown; it only has to exist on the same thread so that it can take the
  // capture.
  const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  struct Way {
    const char* name;
    std::function<void()> take;
  };
  // In the first way the old holder learns of its loss through WM_CAPTURECHANGED; in the second
  // the window is told to give up the capture itself.
  const Way ways[] = {
      {"another window captures", [&] { SetCapture(other); }},
      {"cancel mode", [&] { SendMessageW(hwnd, WM_CANCELMODE, 0, 0); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    log.clear();
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    // The form must hold the library's capture first, or the nullptr expected after the loss would
    // prove nothing.
    ASSERT_EQ(form_->CaptureControl(), form_);
    way.take();
    EXPECT_EQ(form_->CaptureControl(), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"up -1,-1"});
    // After the first way the other window still has the capture; letting it go makes the next
    // press start from none.
    ReleaseCapture();
  }
  // Letting go the ordinary way is no loss of capture.
  log.clear();
  // Releasing the system's capture sends WM_CAPTURECHANGED here too. Taken for a loss, it would
  // add an "up -1,-1" to the log, so the single entry "up 10,20" shows that it was not.
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
  SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(12, 20));
  EXPECT_EQ(log, std::vector<std::string>{"up 10,20"});
  DestroyWindow(other);
}

TEST_F(WindowTest, FocusStartsOnTheFirstControlAndReturnsAfterDeactivation) {
  std::vector<TButton*> buttons;
  for (const char* caption : {"Создать", "Сделать фон"}) {
    auto* b = new TButton(form_);
    b->SetParent(form_);
    // buttons.size() is the index of the button being made, which gives tops of 40 and 80 and tab
    // orders of 1 and 2.
    b->SetBounds(16, 40 + 40 * static_cast<int>(buttons.size()), 81, 25);
    b->SetCaption(caption);
    b->SetTabOrder(static_cast<int>(buttons.size()) + 1);
    buttons.push_back(b);
  }
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  // The peer's data pairs each TButton with its native handle. The reference form of dynamic_cast
  // throws if the peer is of another kind.
  const auto& native = dynamic_cast<WindowPeer&>(*form_->Peer()).Data()->buttons;
  auto handle = [&](const TButton* b) {
    for (const auto& n : native)
      if (n.button == b) return n.hwnd;
    return HWND{};
  };
  // The test has not set any focus yet, so showing the form must have put it on the button with
  // the lowest tab order.
  EXPECT_EQ(GetFocus(), handle(buttons[0]));

  // The order matters: the window is deactivated while the second button has the focus, and the
  // focus is cleared only afterwards, so nothing but the activation can bring it back. Using the
  // second button tells a remembered focus from a fresh start on the first.
  SetFocus(handle(buttons[1]));
  SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(nullptr);
  SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), handle(buttons[1]));
}

}  // namespace
}  // namespace vcl::win32::test
