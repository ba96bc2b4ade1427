// The form follows the user's system settings (button face colour, message font), draws
// what its buttons need around them, and window creation failures say why.
#include <memory>
#include <string>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/WindowPeer.h"
#include "vcl/controls/Button.h"

namespace vcl::win32::test {
namespace {

class SystemLookTest : public FormFixture {
 protected:
  SystemLookTest() {
    button_ = new TButton(form_);
    button_->SetParent(form_);
    button_->SetCaption("Создать");
    button_->SetBounds(16, 40, 81, 25);
    form_->Show();
    formWnd_ = WindowOf(*form_);
    buttonWnd_ = GetWindow(formWnd_, GW_CHILD);
    UpdateWindow(formWnd_);
  }

  COLORREF ScreenPixel(int x, int y) const {
    const HDC dc = GetDC(formWnd_);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(formWnd_, dc);
    return c;
  }

  TButton* button_ = nullptr;
  HWND formWnd_ = nullptr;
  HWND buttonWnd_ = nullptr;
};

TEST_F(SystemLookTest, TheFaceFollowsTheSystemsButtonFaceColour) {
  const COLORREF before = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ScreenPixel(4, 4), before);

  const int element = COLOR_BTNFACE;
  const COLORREF chosen = RGB(200, 180, 150);
  ASSERT_TRUE(SetSysColors(1, &element, &chosen));
  PumpUntil([&] { return ScreenPixel(4, 4) == chosen; });
  const COLORREF after = ScreenPixel(4, 4);
  SetSysColors(1, &element, &before);
  PumpUntil([&] { return ScreenPixel(4, 4) == before; });

  EXPECT_EQ(after, chosen);
  EXPECT_EQ(ScreenPixel(4, 4), before);
  // A colour of the program's own choosing stays as it is.
  form_->SetColor(MakePixel(0x12, 0x34, 0x56));
  UpdateWindow(formWnd_);
  EXPECT_EQ(ScreenPixel(4, 4), RGB(0x12, 0x34, 0x56));
}

TEST_F(SystemLookTest, ButtonsDrawTheirCornersOverTheFormsFace) {
  form_->SetColor(MakePixel(0x12, 0x34, 0x56));
  UpdateWindow(formWnd_);
  ASSERT_NE(buttonWnd_, nullptr);

  // Classic buttons: the brush the form hands them.
  const HDC screen = GetDC(buttonWnd_);
  SendMessageW(formWnd_, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(screen),
               reinterpret_cast<LPARAM>(buttonWnd_));
  EXPECT_EQ(GetDCBrushColor(screen), RGB(0x12, 0x34, 0x56));
  ReleaseDC(buttonWnd_, screen);

  // Themed buttons: the form prints what lies under them, the composed frame itself.
  const HDC memory = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = TopDownDib32(476, 314);
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  SendMessageW(formWnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  GdiFlush();
  Surface expected(476, 314);
  form_->PaintClient(expected, Bounds(0, 0, 476, 314));
  const auto* printed = static_cast<const Pixel*>(bits);
  int differing = 0;
  for (int i = 0; i < 476 * 314; ++i)
    differing += ((printed[i] ^ expected.Data()[static_cast<std::size_t>(i)]) & 0xFFFFFFu) != 0;
  EXPECT_EQ(differing, 0);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

LOGFONTW FontOf(HWND hwnd) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof(font), &font);
  return font;
}

TEST_F(SystemLookTest, ButtonsTakeANewMessageFont) {
  NONCLIENTMETRICSW before{};
  before.cbSize = sizeof(before);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(before), &before, 0));
  EXPECT_EQ(FontOf(buttonWnd_).lfHeight, before.lfMessageFont.lfHeight);

  NONCLIENTMETRICSW larger = before;
  larger.lfMessageFont.lfHeight = before.lfMessageFont.lfHeight * 2 - 3;
  // Changed for this session only, then announced as the control panel does (Wine announces
  // only changes written to the registry).
  const auto change = [](NONCLIENTMETRICSW& m) {
    SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0);
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS,
                        reinterpret_cast<LPARAM>(L"WindowMetrics"), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
  };
  change(larger);
  PumpUntil([&] { return FontOf(buttonWnd_).lfHeight == larger.lfMessageFont.lfHeight; });
  const LONG taken = FontOf(buttonWnd_).lfHeight;
  change(before);
  PumpUntil([&] { return FontOf(buttonWnd_).lfHeight == before.lfMessageFont.lfHeight; });

  EXPECT_EQ(taken, larger.lfMessageFont.lfHeight);
  // The text the library draws takes the same font.
  LOGFONTW drawn{};
  ASSERT_TRUE(GetObjectW(Backend().Font(), sizeof(drawn), &drawn));
  EXPECT_EQ(drawn.lfHeight, before.lfMessageFont.lfHeight);
}

TEST_F(SystemLookTest, AWindowTheSystemRefusesThrowsWithItsReason) {
  // An owner that is no window: CreateWindowEx fails.
  try {
    WindowPeer peer(*form_, GetModuleHandleW(nullptr), MessageFont(kLayoutDpi),
                    std::make_shared<PendingText>(),
                    reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0)));
    ADD_FAILURE() << "created";
  } catch (const EWindowSystem& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("Cannot create the window: ", 0), 0u) << what;
    EXPECT_GT(what.size(), std::string("Cannot create the window: ").size()) << what;
  }
}

}  // namespace
}  // namespace vcl::win32::test
