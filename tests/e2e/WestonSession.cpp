#include "WestonSession.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace e2e {

namespace {
constexpr const char* kSocket = "wayland-e2e";
constexpr int kWidth = 1024;  // weston's output, at the X screen's corner
constexpr int kHeight = 768;
}  // namespace

WestonSession::WestonSession() {
  if (!x11_.Ok()) {
    error_ = x11_.Error();
    return;
  }
  for (const char* tool : {"weston", "import"}) {
    if (!HaveTool(tool)) {
      error_ = std::string(tool) + " is not installed";
      return;
    }
  }
  // Wayland sockets live in the runtime folder, which must be private (0700).
  runtime_ = std::filesystem::temp_directory_path() /
             ("e2e-wayland-" + std::to_string(::getpid()) + "-" + std::to_string(::time(nullptr)));
  std::error_code ec;
  std::filesystem::create_directories(runtime_, ec);
  std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all, ec);
  if (ec) {
    error_ = "cannot make a runtime folder: " + ec.message();
    return;
  }
  auto env = x11_.Env();
  env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
  weston_ = Process(
      {"weston", "--backend=x11-backend.so", "--shell=kiosk-shell.so",
       std::string("--socket=") + kSocket, "--width=" + std::to_string(kWidth),
       "--height=" + std::to_string(kHeight), "--log=" + (runtime_ / "weston.log").string()},
      env);
  for (int i = 0; i < 200; ++i) {
    int code = -1;
    auto out = x11_.Xdotool({"search", "--classname", "weston"}, &code);
    if (code == 0 && !out.empty() && std::filesystem::exists(runtime_ / kSocket)) {
      window_ = out.substr(0, out.find('\n'));
      // No window manager: give weston the keyboard explicitly.
      x11_.Xdotool({"windowfocus", window_});
      // weston's X11 backend moves its pointer by the difference from the last place the X
      // pointer entered its window. Its window opens under the pointer, and when that first
      // crossing comes before weston listens, every later point is off by weston's own
      // start position (100, 100). Leaving and entering again sets the origin right.
      x11_.MoveTo({kWidth + 8, kHeight + 8});
      Sleep(std::chrono::milliseconds(50));
      x11_.MoveTo({kWidth / 2, kHeight / 2});
      ok_ = true;
      return;
    }
    if (!weston_.Running()) break;
    Sleep(std::chrono::milliseconds(50));
  }
  error_ = "weston did not start";
}

WestonSession::~WestonSession() {
  weston_.Kill();
  std::error_code ec;
  if (!runtime_.empty()) std::filesystem::remove_all(runtime_, ec);
}

std::vector<std::string> WestonSession::Env() const {
  std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime_.string(),
                               std::string("WAYLAND_DISPLAY=") + kSocket, "QT_QPA_PLATFORM=wayland",
                               "DISPLAY="};
  // Qt's Wayland client starts Mesa's EGL driver, which leaks from code without frame
  // pointers and is unloaded before the leak report. Under the sanitizers only the slow
  // unwinder reaches the Mesa frames that the suppressions name.
  if (const char* asan = std::getenv("ASAN_OPTIONS"))
    env.push_back(std::string("ASAN_OPTIONS=") + asan + ":fast_unwind_on_malloc=0");
  return env;
}

}  // namespace e2e
