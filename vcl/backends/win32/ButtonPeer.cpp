/*
 * Keeps a native push button in step with a TButton. The constructor creates it hidden and without
 * size on the form's window, lists it in the shared WindowData, then lets Update copy over
 * caption, bounds and visibility. Later calls do nothing once that window is gone.
 */
#include "vcl/backends/win32/ButtonPeer.h"

#include <algorithm>

#include "vcl/backends/win32/Utf.h"
#include "vcl/backends/win32/Win32Backend.h"
#include "vcl/controls/Button.h"

namespace vcl::win32 {

ButtonPeer::ButtonPeer(const std::shared_ptr<WindowData>& window, TButton& button,
                       HINSTANCE instance)
    : button_(button), window_(window) {
  const int id = window->nextButtonId++;
  hwnd_ = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                          window->hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                          nullptr);
  if (!hwnd_) ThrowLastError("Cannot create the button");
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(window->font), FALSE);
  window->buttons.push_back({hwnd_, &button});
  Update();
}

// With the window gone, its child button went too, so there is nothing left to destroy.
ButtonPeer::~ButtonPeer() {
  const auto window = window_.lock();
  if (!window || !window->hwnd) return;
  // Unlisted before it is destroyed, so the window's list never holds a dead handle.
  std::erase_if(window->buttons,
                [this](const WindowData::NativeButton& b) { return b.hwnd == hwnd_; });
  DestroyWindow(hwnd_);
}

void ButtonPeer::Update() {
  const auto window = window_.lock();
  if (!window || !window->hwnd) return;
  SetWindowTextW(hwnd_, Widen(button_.Caption()).c_str());
  const TPoint at = button_.OffsetInForm();
  SetWindowPos(hwnd_, nullptr, at.X, at.Y, button_.Width(), button_.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd_, button_.Showing() ? SW_SHOWNA : SW_HIDE);
  window->ReorderTabs();
}

}  // namespace vcl::win32
