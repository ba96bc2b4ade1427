#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/Text.h"
#include "vcl/backends/win32/Win.h"
#include "vcl/controls/Backend.h"
#include "vcl/graphics/Graphic.h"

namespace vcl::win32 {

class TimerHost;

// The window system refused what the program cannot run without (a window class, a
// window); the message says what and why, in the system's words.
class EWindowSystem : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "what: the system's message for the calling thread's last error".
[[noreturn]] void ThrowLastError(const std::string& what);

// The real window system on Windows: plain Win32, UTF-16 at the API, UTF-8 inside. All
// state lives in this object and in the windows it creates; nothing is global. It paints
// metafile pictures with GDI.
class Win32Backend : public IBackend {
 public:
  explicit Win32Backend(HINSTANCE instance = GetModuleHandleW(nullptr));
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  std::unique_ptr<IWindowPeer> CreateWindowPeer(TForm& form) override;
  std::unique_ptr<IButtonPeer> CreateButtonPeer(IWindowPeer& window, TButton& button) override;
  std::unique_ptr<ITimerPeer> CreateTimer(std::function<void()> onTick) override;

  TPoint CursorPos() override;
  OpenDialogResult RunOpenPictureDialog(const OpenDialogRequest& request) override;
  void ShowErrorBox(const std::string& title, const std::string& message) override;

  void RunEventLoop() override;
  void QuitEventLoop() override;

  std::string ExecutablePath() override;
  int ScreenDepth() override;
  void SetApplicationTitle(const std::string& title) override;
  Pixel ResolveColor(Pixel color) override;

  const MetafileDeviceFactory& MetafileDevices() const override { return metafileDevices_; }
  void DrawText(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip) override;

  // The UI font in the layout's pixels: the system's message font at 96 DPI, which has
  // Cyrillic. Windows draw with it scaled to their own DPI.
  HFONT Font() const { return font_; }
  // The window modal boxes and dialogs belong to: the active one of this thread, else the
  // application's dialog owner's, else none; never the application's own window, which has
  // no place on the screen.
  HWND DialogOwner() const;
  // The application's window (AppWindow.h), which owns every form.
  HWND AppWindow() const { return appWindow_; }
  // The user changed a system setting: a new message font goes to every form's buttons and
  // text.
  void SettingChanged();

 private:
  HINSTANCE instance_;
  LOGFONTW layoutFont_ = MessageFont(kLayoutDpi);
  HWND appWindow_ = nullptr;
  HFONT font_ = nullptr;
  std::shared_ptr<PendingText> pendingText_ = std::make_shared<PendingText>();
  std::unique_ptr<TimerHost> timers_;
  MetafileDeviceFactory metafileDevices_;
  int loopDepth_ = 0;
};

}  // namespace vcl::win32
