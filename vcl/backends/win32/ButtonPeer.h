#pragma once

#include <memory>

#include "vcl/backends/win32/WindowPeer.h"
#include "vcl/controls/Backend.h"

namespace vcl::win32 {

// A TButton shown as a native BUTTON on its form's window; a click (mouse, space bar)
// comes back to the form's window as BN_CLICKED.
class ButtonPeer : public IButtonPeer {
 public:
  ButtonPeer(const std::shared_ptr<WindowData>& window, TButton& button, HINSTANCE instance);
  ~ButtonPeer() override;
  ButtonPeer(const ButtonPeer&) = delete;
  ButtonPeer& operator=(const ButtonPeer&) = delete;

  void Update() override;
  HWND Handle() const { return hwnd_; }

 private:
  TButton& button_;
  std::weak_ptr<WindowData> window_;  // destroying the window destroys the button with it
  HWND hwnd_ = nullptr;
};

}  // namespace vcl::win32
