#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/Types.h"

namespace e2e {

// A child process started with posix_spawnp; killed on destruction if still running.
class Process {
 public:
  Process() = default;
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const std::string& stdoutFile = "/dev/null");
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  bool Running();
  // Waits for the exit; nullopt on timeout. The exit code, or 128 + signal.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  void Kill();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a command to completion and returns its standard output (empty on failure).
std::string Capture(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    int* exitCode = nullptr);
bool HaveTool(const std::string& name);

// A private X display (Xvfb at 24 bits) with the openbox window manager on it, or bare
// when another program (a nested compositor) is to own the whole screen.
class X11Session {
 public:
  enum class WindowManager { Openbox, None };
  // The screen is 1280 x 1024 pixels, times scale (a scaled program's window fits then).
  explicit X11Session(WindowManager wm = WindowManager::Openbox, double scale = 1.0);
  ~X11Session();
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  std::vector<std::string> Env() const;  // DISPLAY=... for children

  // xdotool with these arguments; returns its output.
  std::string Xdotool(const std::vector<std::string>& args, int* exitCode = nullptr) const;
  // First window whose title matches the regex, waiting up to timeout.
  std::optional<std::string> FindWindow(const std::string& titleRegex,
                                        std::chrono::milliseconds timeout) const;
  // Screen position of a window's client area (X's absolute upper-left).
  std::optional<vcl::TPoint> ClientOrigin(const std::string& windowId) const;
  // The client area's place and size, and the top-left of the frame the window manager
  // drew around it (xdotool's geometry is off by the frame under openbox).
  struct Geometry {
    vcl::TRect client;
    vcl::TPoint outer;
  };
  std::optional<Geometry> WindowGeometry(const std::string& windowId) const;

  void MoveTo(vcl::TPoint screen) const;
  void Down(int button) const;
  void Up(int button) const;
  void Click(int button) const;
  void DoubleClick(int button) const;
  void Type(const std::string& text) const;
  void Key(const std::string& keys) const;

  // What a window shows, read from the X server (empty when it cannot be read).
  vcl::Surface Screenshot(const std::string& windowId) const;

 private:
  bool ok_ = false;
  std::string error_;
  std::string display_;
  Process xvfb_;
  Process wm_;
};

void Sleep(std::chrono::milliseconds ms);

// Where needle's pixels appear in haystack, exactly (the first from the top-left).
std::optional<vcl::TPoint> Find(const vcl::Surface& haystack, const vcl::Surface& needle);

}  // namespace e2e
