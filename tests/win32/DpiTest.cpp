// The window at the prefix's DPI: the library's layout pixels mapped to the device. Every
// expectation is computed from the window's own DPI, so the same tests run at 96, 144 and
// 192 DPI (LogPixels in the Wine prefix).
#include <string>
#include <vector>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/Utf.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"

namespace vcl::win32::test {
namespace {

RECT ChildRect(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE TextExtent(HFONT font, const std::string& text) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  const std::wstring wide = Widen(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

LONG FontHeight(HFONT font) {
  LOGFONTW f{};
  GetObjectW(font, sizeof(f), &f);
  return f.lfHeight;
}

// The main window's controls where the program puts them.
class DpiTest : public FormFixture {
 protected:
  DpiTest() {
    create_ = AddButton("Создать", Bounds(16, 40, 81, 25), 1);
    exportButton_ = AddButton("Сделать фон", Bounds(216, 272, 145, 25), 2);
    line_ = new TLabel(form_);
    line_->SetParent(form_);
    line_->SetBounds(128, 248, 321, 13);
    line_->SetAlignment(TAlignment::taCenter);
    line_->SetCaption("Объект 12");
  }
  TButton* AddButton(const char* caption, const TRect& r, int tabOrder) {
    auto* b = new TButton(form_);
    b->SetParent(form_);
    b->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    b->SetCaption(caption);
    b->SetTabOrder(tabOrder);
    return b;
  }
  WindowData& Data() { return *dynamic_cast<WindowPeer&>(*form_->Peer()).Data(); }
  HWND ButtonHandle(const TButton& b) {
    for (const auto& n : Data().buttons)
      if (n.button == &b) return n.hwnd;
    return nullptr;
  }

  TButton* create_ = nullptr;
  TButton* exportButton_ = nullptr;
  TLabel* line_ = nullptr;
};

TEST_F(DpiTest, WindowButtonsAndFontFollowTheDpi) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  const int dpi = WindowDpi(hwnd);
  RecordProperty("dpi", dpi);
  ExpectPlaced(*form_, Point(224, 200), 476, 314);

  for (const TButton* b : {create_, exportButton_}) {
    SCOPED_TRACE(b->Caption());
    const HWND h = ButtonHandle(*b);
    ASSERT_NE(h, nullptr);
    const RECT r = ChildRect(h, hwnd);
    const TRect expected = ToDevice(b->BoundsRect(), dpi);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
              (std::vector<LONG>{expected.Left, expected.Top, expected.Right, expected.Bottom}));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    EXPECT_EQ(FontHeight(font), FontHeight(Backend().Font()) * dpi / kLayoutDpi);
    // The caption fits inside the button's edges.
    RECT inside{};
    GetClientRect(h, &inside);
    const SIZE text = TextExtent(font, b->Caption());
    EXPECT_LE(text.cx, inside.right - 8);
    EXPECT_LE(text.cy, inside.bottom - 4);
  }
  // The line under the panel is drawn in the window's font and must not lose its bottom.
  const SIZE text = TextExtent(Data().font, line_->Caption());
  EXPECT_LE(text.cy, ToDevice(13, dpi)) << "the hover line is cut off";
  EXPECT_LE(text.cx, ToDevice(321, dpi));
}

// The pointer comes in layout pixels: a device pixel belongs to the layout pixel that covers
// it, and screen positions count from the client area the same way, so a drag by a scaled
// offset moves by exactly the layout offset.
TEST_F(DpiTest, PointerAndCursorPositionInLayoutPixels) {
  std::vector<TPoint> moves;
  form_->SetOnMouseMove([&](TObject*, TShiftState, int x, int y) { moves.push_back({x, y}); });
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  const int dpi = WindowDpi(hwnd);
  for (int x = ToDevice(100, dpi); x < ToDevice(101, dpi); ++x)
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, ToDevice(57, dpi)));
  ASSERT_FALSE(moves.empty());
  for (const TPoint& p : moves) EXPECT_EQ(p, Point(100, 57));

  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const TPoint start = Point(85 + 128, 130 + 40);
  for (const TPoint offset : {Point(0, 0), Point(100, 8), Point(-7, 33), Point(1, 1)}) {
    SetCursorPos(origin.x + ToDevice(start.X + offset.X, dpi),
                 origin.y + ToDevice(start.Y + offset.Y, dpi));
    const TPoint cursor = Backend().CursorPos();
    EXPECT_EQ(cursor.X - form_->ClientOrigin().X, start.X + offset.X);
    EXPECT_EQ(cursor.Y - form_->ClientOrigin().Y, start.Y + offset.Y);
  }
}

TEST_F(DpiTest, DpiChangeMovesToTheSuggestedRectangleAndLaysOutAgain) {
  form_->Show();
  const HWND hwnd = WindowOf(*form_);
  const int newDpi = WindowDpi(hwnd) == 192 ? 144 : 192;
  const RECT size =
      OuterRect(ToDevice(476, newDpi), ToDevice(314, newDpi), kFormStyle, kFormExStyle, newDpi);
  RECT suggested{40, 30, 40 + size.right - size.left, 30 + size.bottom - size.top};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
               reinterpret_cast<LPARAM>(&suggested));
  // The frame stays the system's (nothing really changed DPI), so only the outer
  // rectangle is compared.
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  EXPECT_EQ((std::vector<LONG>{outer.left, outer.top, outer.right, outer.bottom}),
            (std::vector<LONG>{suggested.left, suggested.top, suggested.right, suggested.bottom}));
  const RECT r = ChildRect(ButtonHandle(*exportButton_), hwnd);
  EXPECT_EQ(r.left, ToDevice(216, newDpi));
  EXPECT_EQ(r.bottom, ToDevice(297, newDpi));
  const auto font = reinterpret_cast<HFONT>(SendMessageW(ButtonHandle(*create_), WM_GETFONT, 0, 0));
  EXPECT_EQ(FontHeight(font), FontHeight(Backend().Font()) * newDpi / kLayoutDpi);
}

}  // namespace
}  // namespace vcl::win32::test
