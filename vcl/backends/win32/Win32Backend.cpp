#include "vcl/backends/win32/Win32Backend.h"

#include <algorithm>

#include "vcl/backends/win32/AppWindow.h"
#include "vcl/backends/win32/ButtonPeer.h"
#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/PictureDialog.h"
#include "vcl/backends/win32/TimerPeer.h"
#include "vcl/backends/win32/Utf.h"
#include "vcl/backends/win32/WindowPeer.h"
#include "vcl/backends/win32/paint/GdiPaintDevice.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace vcl::win32 {

namespace {

bool IsFormWindow(HWND hwnd) {
  wchar_t name[32] = {};
  return hwnd && GetClassNameW(hwnd, name, 32) > 0 && lstrcmpW(name, kFormClass) == 0;
}

}  // namespace

void ThrowLastError(const std::string& what) {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string reason = n ? Narrow(std::wstring(text, n)) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  throw EWindowSystem(what + ": " + reason);
}

Win32Backend::Win32Backend(HINSTANCE instance) : instance_(instance) {
  if (!RegisterFormClass(instance_)) ThrowLastError("Cannot register the window class");
  appWindow_ = CreateAppWindow(instance_);
  if (!appWindow_) ThrowLastError("Cannot create the application window");
  font_ = CreateFontIndirectW(&layoutFont_);
  timers_ = std::make_unique<TimerHost>(instance);
  previousMetafileDevice_ = SetMetafileDeviceFactory(&MakeGdiPaintDevice);
}

Win32Backend::~Win32Backend() {
  SetMetafileDeviceFactory(std::move(previousMetafileDevice_));
  timers_.reset();
  // Forms still open go with their owner.
  if (appWindow_) DestroyWindow(appWindow_);
  if (font_) DeleteObject(font_);
}

std::unique_ptr<IWindowPeer> Win32Backend::CreateWindowPeer(TForm& form) {
  auto peer = std::make_unique<WindowPeer>(form, instance_, layoutFont_, pendingText_, appWindow_);
  // The taskbar button comes with the first form.
  if (!IsWindowVisible(appWindow_)) ShowWindow(appWindow_, SW_SHOWNA);
  return peer;
}

void Win32Backend::SetApplicationTitle(const std::string& title) {
  SetWindowTextW(appWindow_, Widen(title).c_str());
}

std::unique_ptr<IButtonPeer> Win32Backend::CreateButtonPeer(IWindowPeer& window, TButton& button) {
  return std::make_unique<ButtonPeer>(dynamic_cast<WindowPeer&>(window).Data(), button, instance_);
}

std::unique_ptr<ITimerPeer> Win32Backend::CreateTimer(std::function<void()> onTick) {
  return std::make_unique<TimerPeer>(timers_->Shared(), std::move(onTick));
}

TPoint Win32Backend::CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  // In the layout's pixels, as the main form's window counts them.
  if (Application && Application->MainForm())
    if (auto* peer = dynamic_cast<WindowPeer*>(Application->MainForm()->Peer()))
      if (peer->Handle()) return peer->Data()->ScreenToLayout(p);
  const int dpi = SystemDpi();
  return Point(ToLayout(p.x, dpi), ToLayout(p.y, dpi));
}

HWND Win32Backend::DialogOwner() const {
  if (const HWND active = GetActiveWindow(); active && active != appWindow_) return active;
  if (Application && Application->MainForm())
    if (auto* peer = dynamic_cast<WindowPeer*>(Application->MainForm()->Peer()))
      return peer->Handle();
  return nullptr;
}

OpenDialogResult Win32Backend::RunOpenPictureDialog(const OpenDialogRequest& request) {
  return RunPictureDialog(DialogOwner(), request);
}

void Win32Backend::ShowErrorBox(const std::string& title, const std::string& message) {
  MessageBoxW(DialogOwner(), Widen(message).c_str(), Widen(title).c_str(), MB_ICONERROR | MB_OK);
}

void Win32Backend::RunEventLoop() {
  // A quit asked for before the loop started would otherwise be lost.
  if (quitRequested_) {
    quitRequested_ = false;
    return;
  }
  ++loopDepth_;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Tab and the space bar move between and press the native buttons.
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (IsFormWindow(root) && IsDialogMessageW(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  --loopDepth_;
  quitRequested_ = false;
}

void Win32Backend::QuitEventLoop() {
  quitRequested_ = true;
  // Only a running loop may see WM_QUIT: left in the queue, it would end the next modal
  // box at once.
  if (loopDepth_ > 0) PostQuitMessage(0);
}

std::string Win32Backend::ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Narrow(path);
    }
    path.resize(path.size() * 2);  // long paths (\\?\ prefixes) exceed MAX_PATH
  }
}

int Win32Backend::ScreenDepth() {
  const HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bits;
}

void Win32Backend::DrawText(Surface& dst, const TRect& box, const std::string& text,
                            TAlignment alignment, Pixel color, const TRect& clip) {
  if (pendingText_->target == &dst) {
    pendingText_->runs.push_back({box, text, alignment, color, clip});
    return;
  }
  DrawTextOn(dst, box, text, alignment, color, clip, font_);
}

}  // namespace vcl::win32
