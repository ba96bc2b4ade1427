#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "X11Session.h"

namespace e2e {

// A Wayland desktop for the program: weston 10 with its kiosk shell, drawing into a window
// of a private X display, so xdotool drives the pointer and keyboard through it as a user
// would. The kiosk shell places every window itself.
class WestonSession {
 public:
  WestonSession();
  ~WestonSession();
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }

  // For a Qt program to open its windows on this compositor.
  std::vector<std::string> Env() const;
  const X11Session& X11() const { return x11_; }
  // weston's window on the X display: its pixels and the origin of its pointer space.
  const std::string& Window() const { return window_; }

 private:
  bool ok_ = false;
  std::string error_;
  X11Session x11_{X11Session::WindowManager::None};
  std::filesystem::path runtime_;
  Process weston_;
  std::string window_;
};

}  // namespace e2e
