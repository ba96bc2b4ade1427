#include <string>
#include <vector>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/Utf.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Panel.h"

namespace vcl::win32::test {
namespace {

class ButtonTest : public FormFixture {
 protected:
  TButton* AddButton(TWinControl* parent, const std::string& caption, int tabOrder, int left,
                     int top) {
    auto* button = new TButton(form_);
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetTabOrder(tabOrder);
    button->SetBounds(left, top, 81, 25);
    button->SetOnClick([this, caption](TObject*) { clicks_.push_back(caption); });
    return button;
  }

  std::vector<HWND> NativeButtons() const {
    std::vector<HWND> out;
    for (HWND child = GetWindow(WindowOf(*form_), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
      out.push_back(child);
    return out;
  }

  static std::string TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return Narrow(text);
  }

  std::vector<std::string> clicks_;
};

TEST_F(ButtonTest, NativeButtonsTakeCaptionPlaceFontAndTabOrder) {
  AddButton(form_, "Сделать фон", 2, 216, 272);
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(100, 10, 200, 100);
  AddButton(panel, "Создать", 1, 16, 40);  // inside the panel: placed in form coordinates
  form_->Show();

  const std::vector<HWND> buttons = NativeButtons();
  ASSERT_EQ(buttons.size(), 2u);
  // Z-order is the Tab key's order.
  EXPECT_EQ(TextOf(buttons[0]), "Создать");
  EXPECT_EQ(TextOf(buttons[1]), "Сделать фон");
  RECT r{};
  GetWindowRect(buttons[0], &r);
  MapWindowPoints(nullptr, WindowOf(*form_), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 81);
  EXPECT_EQ(r.bottom - r.top, 25);
  const HFONT windowFont = dynamic_cast<WindowPeer&>(*form_->Peer()).Data()->font;
  for (HWND b : buttons) {
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(b, WM_GETFONT, 0, 0)), windowFont);
    EXPECT_TRUE(GetWindowLongPtrW(b, GWL_STYLE) & WS_TABSTOP);
  }
  LOGFONTW font{};
  GetObjectW(Backend().Font(), sizeof(font), &font);
  EXPECT_NE(font.lfFaceName[0], L'\0');
}

TEST_F(ButtonTest, ANativeClickReachesTheButtonsOnClickOnce) {
  TButton* create = AddButton(form_, "Создать", 1, 16, 40);
  AddButton(form_, "Сделать фон", 2, 216, 272);
  form_->Show();
  SendMessageW(NativeButtons()[0], BM_CLICK, 0, 0);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Создать"});

  // Hidden buttons hide their native peers; caption changes show at once.
  create->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(NativeButtons()[0]));
  create->SetCaption("Ещё");
  EXPECT_EQ(TextOf(NativeButtons()[0]), "Ещё");
}

TEST_F(ButtonTest, AnExceptionInTheClickHandlerGoesToTheErrorBox) {
  TButton* button = AddButton(form_, "Создать", 1, 16, 40);
  button->SetOnClick([](TObject*) { throw std::runtime_error("Stream read error"); });
  form_->Show();
  std::string title;
  auto timer = StartTimer(50, [&] {
    if (const HWND box = FindDialog()) {
      wchar_t text[64] = {};
      GetWindowTextW(box, text, 64);
      title = Narrow(text);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  });
  app_.SetTitle("VLMR QLE");
  SendMessageW(NativeButtons()[0], BM_CLICK, 0, 0);
  EXPECT_EQ(title, "VLMR QLE");
}

}  // namespace
}  // namespace vcl::win32::test
