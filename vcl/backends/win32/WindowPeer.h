#pragma once

#include <memory>
#include <vector>

#include "vcl/backends/win32/Win.h"
#include "vcl/controls/Backend.h"
#include "vcl/graphics/Surface.h"

namespace vcl::win32 {

// The name of the window class every form's window belongs to.
inline constexpr const wchar_t* kFormClass = L"VlmrForm";

// The style of a form's window: a fixed frame with caption, system menu and minimise box.
inline constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
inline constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The backend's state of one form window, reached from its handle (GWLP_USERDATA). Button
// peers keep a weak reference, since the window may go first.
struct WindowData {
  WindowData(TForm& f, HFONT uiFont) : form(f), font(uiFont) {}

  TForm& form;
  HFONT font;  // the buttons' font, owned by the backend
  HWND hwnd = nullptr;
  Surface frame;  // what the library composed, kept between paints
  struct NativeButton {
    HWND hwnd;
    TButton* button;
  };
  std::vector<NativeButton> buttons;
  int nextButtonId = 100;

  // Stacks the native buttons in the order their TabOrder gives, which is the order the
  // dialog manager's Tab key follows.
  void ReorderTabs();
};

// The program's icon: the icon group the executable carries under this number, which is
// also the one Explorer shows. Without it (test programs) windows get the system's default.
inline constexpr int kAppIconId = 1;
HICON LoadAppIcon(HINSTANCE instance, int side);

// Registers the form window class; false when the system refuses.
bool RegisterFormClass(HINSTANCE instance);

class WindowPeer : public IWindowPeer {
 public:
  // Throws EWindowSystem when the window cannot be created.
  WindowPeer(TForm& form, HINSTANCE instance, HFONT font, HWND owner);
  ~WindowPeer() override;
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;

  HWND Handle() const { return data_->hwnd; }
  const std::shared_ptr<WindowData>& Data() const { return data_; }

  void SetCaption(const std::string& caption) override;
  void SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) override;
  TPoint OuterTopLeft() const override;
  TPoint ClientOrigin() const override;
  void Show() override;
  void Hide() override;
  void Invalidate(const TRect& clientRect) override;

 private:
  std::shared_ptr<WindowData> data_;
};

}  // namespace vcl::win32
