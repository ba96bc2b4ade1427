#pragma once

#include <memory>
#include <vector>

#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/Text.h"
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
  WindowData(TForm& f, const LOGFONTW& layoutFont, std::shared_ptr<PendingText> text)
      : form(f), baseFont(layoutFont), pendingText(std::move(text)) {}
  ~WindowData();
  WindowData(const WindowData&) = delete;
  WindowData& operator=(const WindowData&) = delete;

  TForm& form;
  LOGFONTW baseFont;  // the UI font in layout pixels
  std::shared_ptr<PendingText> pendingText;
  HWND hwnd = nullptr;
  int dpi = kLayoutDpi;
  HFONT font = nullptr;  // baseFont at dpi: the buttons' and the labels' font
  Surface frame;         // what the library composed, in layout pixels
  Surface device;        // frame scaled to the device, when dpi is not the layout's
  struct NativeButton {
    HWND hwnd;
    TButton* button;
  };
  std::vector<NativeButton> buttons;
  int nextButtonId = 100;
  HWND savedFocus = nullptr;  // the control that had the focus when the window was left
  bool releasingCapture = false;

  // Stacks the native buttons in the order their TabOrder gives, which is the order the
  // dialog manager's Tab key follows.
  void ReorderTabs();
  // Places a native button on its control's layout rectangle, scaled to the device.
  void PlaceButton(const NativeButton& b) const;
  // Takes a new DPI: the font, the buttons' places and fonts follow; the caller sizes the
  // window.
  void SetDpi(int newDpi);
  // The window's outer corner in layout pixels, and a screen point in device pixels as the
  // library counts screen pixels: layout pixels measured from the client area.
  TPoint OuterTopLeft() const;
  TPoint ScreenToLayout(POINT device) const;
  // Gives the focus back to the control that had it, or to the first in tab order.
  void RestoreFocus();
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
  WindowPeer(TForm& form, HINSTANCE instance, const LOGFONTW& layoutFont,
             std::shared_ptr<PendingText> pendingText, HWND owner);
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
