#include "X11Session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <thread>

#include "vcl/graphics/Picture.h"

extern char** environ;

namespace e2e {
namespace {

std::vector<char*> CStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> MergedEnv(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto key = kv.substr(0, kv.find('=') + 1);
    bool overridden = false;
    for (const auto& x : extra) overridden |= x.rfind(key, 0) == 0;
    if (!overridden) env.push_back(kv);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, int stdoutFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  auto env = MergedEnv(extraEnv);
  auto cargv = CStrings(argv);
  auto cenv = CStrings(env);
  pid_t pid = -1;
  if (posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                 const std::string& stdoutFile) {
  int fd = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = Spawn(argv, extraEnv, fd);
  if (fd >= 0) ::close(fd);
}

Process::Process(Process&& other) noexcept : pid_(other.pid_), status_(other.status_) {
  other.pid_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Kill();
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

Process::~Process() {
  Kill();
}

bool Process::Running() {
  if (pid_ < 0 || status_) return false;
  int st = 0;
  pid_t r = ::waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return false;
  }
  return r == 0;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    Sleep(std::chrono::milliseconds(20));
  }
  return status_;
}

void Process::Kill() {
  if (Running()) {
    ::kill(pid_, SIGTERM);
    if (!Wait(std::chrono::milliseconds(2000))) {
      ::kill(pid_, SIGKILL);
      Wait(std::chrono::milliseconds(2000));
    }
  }
}

std::string Capture(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    int* exitCode) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = Spawn(argv, env, fds[1]);
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int st = 0;
  if (pid > 0) ::waitpid(pid, &st, 0);
  if (exitCode) *exitCode = pid > 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

bool HaveTool(const std::string& name) {
  int code = -1;
  Capture({"sh", "-c", "command -v " + name}, {}, &code);
  return code == 0;
}

void Sleep(std::chrono::milliseconds ms) {
  std::this_thread::sleep_for(ms);
}

X11Session::X11Session(WindowManager wm, double scale) {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo"}) {
    if (!HaveTool(tool)) {
      error_ = std::string(tool) + " is not installed";
      return;
    }
  }
  // Xvfb picks a free display and writes its number to the pipe.
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = "pipe failed";
    return;
  }
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  xvfb_ = Process({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(static_cast<int>(1280 * scale)) + "x" +
                       std::to_string(static_cast<int>(1024 * scale)) + "x24",
                   "-nolisten", "tcp"},
                  {});
  ::close(fds[1]);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  while (::poll(&pfd, 1, 10000) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
  if (wm == WindowManager::None) {
    ok_ = true;
    return;
  }
  wm_ = Process({"openbox", "--sm-disable"}, Env());
  // Wait until the window manager owns the screen.
  for (int i = 0; i < 100; ++i) {
    int code = -1;
    auto out = Capture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, Env(), &code);
    if (code == 0 && out.find("window id") != std::string::npos) {
      ok_ = true;
      return;
    }
    Sleep(std::chrono::milliseconds(50));
  }
  error_ = "openbox did not start";
}

X11Session::~X11Session() {
  wm_.Kill();
  xvfb_.Kill();
}

std::vector<std::string> X11Session::Env() const {
  return {"DISPLAY=" + display_};
}

std::string X11Session::Xdotool(const std::vector<std::string>& args, int* exitCode) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Capture(argv, Env(), exitCode);
}

std::optional<std::string> X11Session::FindWindow(const std::string& titleRegex,
                                                  std::chrono::milliseconds timeout) const {
  auto end = std::chrono::steady_clock::now() + timeout;
  do {
    int code = -1;
    auto out = Xdotool({"search", "--onlyvisible", "--name", titleRegex}, &code);
    if (code == 0 && !out.empty()) return out.substr(0, out.find('\n'));
    Sleep(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

std::optional<vcl::TPoint> X11Session::ClientOrigin(const std::string& windowId) const {
  auto out = Capture({"xwininfo", "-id", windowId}, Env());
  std::smatch mx, my;
  static const std::regex rx("Absolute upper-left X:\\s+(-?\\d+)");
  static const std::regex ry("Absolute upper-left Y:\\s+(-?\\d+)");
  if (!std::regex_search(out, mx, rx) || !std::regex_search(out, my, ry)) return std::nullopt;
  return vcl::TPoint{std::stoi(mx[1]), std::stoi(my[1])};
}

std::optional<X11Session::Geometry> X11Session::WindowGeometry(const std::string& windowId) const {
  auto info = Capture({"xwininfo", "-id", windowId}, Env());
  auto origin = ClientOrigin(windowId);
  std::smatch mw, mh, mf;
  static const std::regex rw("\\n\\s*Width:\\s+(\\d+)");
  static const std::regex rh("\\n\\s*Height:\\s+(\\d+)");
  if (!origin || !std::regex_search(info, mw, rw) || !std::regex_search(info, mh, rh))
    return std::nullopt;
  // left, right, top, bottom
  auto extents = Capture({"xprop", "-id", windowId, "_NET_FRAME_EXTENTS"}, Env());
  static const std::regex rf("= (\\d+), (\\d+), (\\d+), (\\d+)");
  if (!std::regex_search(extents, mf, rf)) return std::nullopt;
  Geometry g;
  g.client =
      vcl::TRect{origin->X, origin->Y, origin->X + std::stoi(mw[1]), origin->Y + std::stoi(mh[1])};
  g.outer = {origin->X - std::stoi(mf[1]), origin->Y - std::stoi(mf[3])};
  return g;
}

void X11Session::MoveTo(vcl::TPoint p) const {
  // No --sync: it waits forever when the pointer is already there.
  Xdotool({"mousemove", std::to_string(p.X), std::to_string(p.Y)});
  Sleep(std::chrono::milliseconds(30));
}
void X11Session::Down(int button) const {
  Xdotool({"mousedown", std::to_string(button)});
}
void X11Session::Up(int button) const {
  Xdotool({"mouseup", std::to_string(button)});
}
void X11Session::Click(int button) const {
  Xdotool({"click", std::to_string(button)});
}
void X11Session::DoubleClick(int button) const {
  Xdotool({"click", "--repeat", "2", "--delay", "80", std::to_string(button)});
}
void X11Session::Type(const std::string& text) const {
  Xdotool({"type", "--delay", "15", text});
}
void X11Session::Key(const std::string& keys) const {
  Xdotool({"key", keys});
}

vcl::Surface X11Session::Screenshot(const std::string& windowId) const {
  char name[] = "/tmp/e2e-shot-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return {};
  ::close(fd);
  const std::string file = std::string(name) + ".bmp";
  int code = -1;
  // BMP3: a plain 24-bit file our own loader reads.
  Capture({"import", "-window", windowId, "BMP3:" + file}, Env(), &code);
  vcl::Surface shot;
  if (code == 0) {
    try {
      vcl::TPicture picture;
      picture.LoadFromFile(file);
      if (picture.Bitmap()) shot = picture.Bitmap()->Pixels();
    } catch (const std::exception&) {
    }
  }
  std::remove(name);
  std::remove(file.c_str());
  return shot;
}

std::optional<vcl::TPoint> Find(const vcl::Surface& haystack, const vcl::Surface& needle) {
  const int w = needle.Width(), h = needle.Height();
  if (w == 0 || h == 0) return std::nullopt;
  for (int y = 0; y + h <= haystack.Height(); ++y)
    for (int x = 0; x + w <= haystack.Width(); ++x) {
      bool same = true;
      for (int ny = 0; same && ny < h; ++ny)
        for (int nx = 0; same && nx < w; ++nx)
          same = (haystack.At(x + nx, y + ny) & 0xFFFFFF) == (needle.At(nx, ny) & 0xFFFFFF);
      if (same) return vcl::TPoint{x, y};
    }
  return std::nullopt;
}

}  // namespace e2e
