// Start-up cost probes for Windows: each starts a window and quits as soon as a window has
// been painted once, so a whole-process timing measures start to first picture.
//   startup_probe program   the real program's start-up on the Win32 backend
//   startup_probe minimal   a bare Win32 window of the same size and style, the floor
#include "vcl/backends/win32/Win.h"

#include <cstring>

#include "app/Startup.h"
#include "vcl/backends/win32/Win32Backend.h"
#include "vcl/backends/win32/WindowPeer.h"

namespace {

// Sees every message the thread takes from its queue: the first WM_PAINT is let through
// to be painted, then the loop is told to end.
LRESULT CALLBACK QuitAfterFirstPaint(int code, WPARAM wParam, LPARAM lParam) {
  static bool armed = false;
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_PAINT && !armed) {
    armed = true;
    PostQuitMessage(0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK MinimalProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    FillRect(ps.hdc, &ps.rcPaint, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int Minimal(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = MinimalProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"StartupProbe";
  RegisterClassExW(&wc);
  RECT r{0, 0, 476, 314};
  AdjustWindowRectEx(&r, vcl::win32::kFormStyle, FALSE, vcl::win32::kFormExStyle);
  HWND hwnd = CreateWindowExW(vcl::win32::kFormExStyle, wc.lpszClassName, L"probe",
                              vcl::win32::kFormStyle, 224, 200, r.right - r.left, r.bottom - r.top,
                              nullptr, nullptr, instance, nullptr);
  // No UpdateWindow: its paint would bypass the queue, where the hook waits for it, as the
  // program's first paint comes through it too.
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

int Program(HINSTANCE instance) {
  vcl::win32::Win32Backend backend(instance);
  vcl::TApplication app(backend);
  return RunProgram(app);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*show*/) {
  SetWindowsHookExW(WH_GETMESSAGE, QuitAfterFirstPaint, nullptr, GetCurrentThreadId());
  if (std::strcmp(commandLine, "minimal") == 0) return Minimal(instance);
  return Program(instance);
}
