// The Win32 backend. Windows and Wine behaviours met so far, and what each one costs:
//
// - windows.h defines DrawText as a macro, which would rename IBackend::DrawText: Win.h
//   undefines it, so every file takes windows.h through Win.h.
// - A WM_QUIT left in the queue ends the next modal box at once: QuitEventLoop posts it only
//   while a loop runs (the application remembers a quit asked for earlier).
// - A modal box takes the mouse capture from the window: capture is set before a press's
//   handler runs, so a box the handler opens still cancels it.
// - The taskbar names a program by an unowned window: the application's own window (of no
//   size) carries the title and owns every form; minimising a form minimises it instead.
// - Wine's GetLastActivePopup answers the owner itself: the application's window looks for
//   the form to activate among the windows it owns, in z-order.
// - Wine does not hide owned windows that are not pop-ups with their minimised owner: the
//   application's window calls ShowOwnedPopups itself (a repeat on Windows).
// - Wine maps a window of no size as an X window of one pixel, titled like the application:
//   an empty window region hides it, and the end-to-end tests tell it from the error box,
//   which has the same title, by its size.
// - Wine announces WM_SETTINGCHANGE only for settings written to the registry; the backend
//   compares the message font it gets with the one it has, so a repeated notice costs one
//   font creation.
// - Wine draws push buttons unthemed unless a theme is installed; themed or not, they ask
//   their parent for the background (WM_CTLCOLORBTN, WM_PRINTCLIENT).
// - Without a UTF-8 locale Wine turns non-ASCII titles and file names into '?', and without
//   a window manager it waits two seconds for every window it hides: the Wine test scripts
//   set a UTF-8 locale and run openbox.
// - A wineserver's desktop stays on the X display it first met: each test that shows
//   windows starts a server of its own, a few seconds more per test executable.
// - Wine keeps Windows' frame metrics (a 3-pixel fixed border, a 19-pixel caption) and puts
//   the X window where Windows puts the client area; the window manager frames that.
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

bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
         a.lfItalic == b.lfItalic && a.lfCharSet == b.lfCharSet && a.lfQuality == b.lfQuality &&
         lstrcmpW(a.lfFaceName, b.lfFaceName) == 0;
}

bool IsFormWindow(HWND hwnd) {
  wchar_t name[32] = {};
  return hwnd && GetClassNameW(hwnd, name, 32) > 0 && lstrcmpW(name, kFormClass) == 0;
}

struct FontChange {
  HWND app;
  const LOGFONTW* layoutFont;
};

// Gives a form owned by the application's window, its buttons and its drawn text the new
// font, at the form's DPI. Named, with CALLBACK: 32-bit Windows calls it as stdcall, which a
// lambda is not.
BOOL CALLBACK TakeFont(HWND hwnd, LPARAM p) {
  const auto* change = reinterpret_cast<const FontChange*>(p);
  if (GetWindow(hwnd, GW_OWNER) != change->app || !IsFormWindow(hwnd)) return TRUE;
  if (auto* data = reinterpret_cast<WindowData*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
    data->baseFont = *change->layoutFont;
    data->SetDpi(data->dpi);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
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

Win32Backend::Win32Backend(HINSTANCE instance)
    : instance_(instance), metafileDevices_(&MakeGdiPaintDevice) {
  if (!RegisterFormClass(instance_)) ThrowLastError("Cannot register the window class");
  appWindow_ = CreateAppWindow(instance_, this);
  if (!appWindow_) ThrowLastError("Cannot create the application window");
  font_ = CreateFontIndirectW(&layoutFont_);
  timers_ = std::make_unique<TimerHost>(instance);
}

Win32Backend::~Win32Backend() {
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

Pixel Win32Backend::ResolveColor(Pixel color) {
  if (color != clBtnFace) return color;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  return MakePixel(GetRValue(face), GetGValue(face), GetBValue(face));
}

void Win32Backend::SettingChanged() {
  const LOGFONTW fresh = MessageFont(kLayoutDpi);
  if (SameFont(fresh, layoutFont_)) return;
  layoutFont_ = fresh;
  if (const HFONT font = CreateFontIndirectW(&layoutFont_)) {
    if (font_) DeleteObject(font_);
    font_ = font;
  }
  FontChange change{appWindow_, &layoutFont_};
  EnumThreadWindows(GetCurrentThreadId(), TakeFont, reinterpret_cast<LPARAM>(&change));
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
  if (TForm* owner = Application ? Application->DialogOwner() : nullptr)
    if (auto* peer = dynamic_cast<WindowPeer*>(owner->Peer())) return peer->Handle();
  return nullptr;
}

OpenDialogResult Win32Backend::RunOpenPictureDialog(const OpenDialogRequest& request) {
  return RunPictureDialog(DialogOwner(), request, metafileDevices_);
}

void Win32Backend::ShowErrorBox(const std::string& title, const std::string& message) {
  MessageBoxW(DialogOwner(), Widen(message).c_str(), Widen(title).c_str(), MB_ICONERROR | MB_OK);
}

void Win32Backend::RunEventLoop() {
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
}

void Win32Backend::QuitEventLoop() {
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
