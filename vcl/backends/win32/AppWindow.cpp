#include "vcl/backends/win32/AppWindow.h"

#include "vcl/backends/win32/Win32Backend.h"
#include "vcl/backends/win32/WindowPeer.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace vcl::win32 {

namespace {

// Posted to itself: activation moves on once the system has finished activating this one.
constexpr UINT kActivateOwned = WM_APP + 1;

struct OwnedSearch {
  HWND owner, found;
};

// A named callback: 32-bit Windows calls it with the stdcall convention, which a lambda
// does not have.
BOOL CALLBACK MatchOwned(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<OwnedSearch*>(p);
  if (GetWindow(w, GW_OWNER) != s->owner || !IsWindowVisible(w)) return TRUE;
  s->found = w;
  return FALSE;
}

// The first visible window of this thread, in z-order, that owner owns; nullptr if none.
HWND TopOwned(HWND owner) {
  OwnedSearch search{owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchOwned, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The window that should have the activation instead of the application's own: the form or
// dialog last active, else the topmost form; the modal dialog a disabled form waits on.
// (Wine's GetLastActivePopup answers the owner itself where Windows names the form.)
HWND ActivationTarget(HWND app) {
  HWND target = GetLastActivePopup(app);
  if (target == app || !target || !IsWindowVisible(target)) target = TopOwned(app);
  if (target && !IsWindowEnabled(target))
    if (const HWND modal = TopOwned(target)) target = modal;
  return target;
}

LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(hwnd, kActivateOwned, 0, 0);
      break;
    case kActivateOwned:
      if (GetActiveWindow() == hwnd && !IsIconic(hwnd))
        if (const HWND target = ActivationTarget(hwnd)) SetActiveWindow(target);
      return 0;
    case WM_SIZE:
      // Windows hides and shows owned windows with their owner itself; Wine leaves owned
      // windows that are not pop-ups where they are.
      if (wParam == SIZE_MINIMIZED) ShowOwnedPopups(hwnd, FALSE);
      if (wParam == SIZE_RESTORED) ShowOwnedPopups(hwnd, TRUE);
      break;
    case WM_SETTINGCHANGE:
      if (auto* backend = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        backend->SettingChanged();
      break;
    case WM_CLOSE:
      // The taskbar's "Close window": the main form decides, as its own close button does.
      if (Application && Application->MainForm())
        if (auto* peer = dynamic_cast<WindowPeer*>(Application->MainForm()->Peer()))
          if (peer->Handle() && IsWindowEnabled(peer->Handle()))
            PostMessageW(peer->Handle(), WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

HWND CreateAppWindow(HINSTANCE instance, Win32Backend* backend) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = AppProc;
  wc.hInstance = instance;
  wc.hIcon = LoadAppIcon(instance, GetSystemMetrics(SM_CXICON));
  wc.hIconSm = LoadAppIcon(instance, GetSystemMetrics(SM_CXSMICON));
  wc.lpszClassName = kAppWindowClass;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  // No caption and no size: nothing of it shows but its taskbar button. A system menu and a
  // minimise box give that button its menu.
  const HWND hwnd =
      CreateWindowExW(WS_EX_APPWINDOW, kAppWindowClass, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX,
                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                      nullptr, nullptr, instance, nullptr);
  // Wine gives every visible window an X window of at least one pixel: an empty region makes
  // that one invisible too.
  if (!hwnd) return nullptr;
  SetWindowRgn(hwnd, CreateRectRgn(0, 0, 0, 0), FALSE);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(backend));
  return hwnd;
}

}  // namespace vcl::win32
