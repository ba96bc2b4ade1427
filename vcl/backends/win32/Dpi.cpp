/*
 * Converts between layout and device pixels with floor division, and asks Windows for DPI, frame
 * size and message font. The per-DPI calls are looked up in user32 once and kept in static
 * pointers; where one is missing or fails, the older system-wide call answers instead.
 */
#include "vcl/backends/win32/Dpi.h"

#include <cstdint>

namespace vcl::win32 {

namespace {

// C++ division truncates towards zero; this rounds down, so coordinates left of or above the
// origin scale like the others: layout -1 at 144 DPI gives -144 / 96, hence -2, not -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Looked up by name: linking them would stop the program from starting where they are missing.
template <typename Fn>
Fn User32(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

}  // namespace

int ToDevice(int layout, int dpi) {
  return static_cast<int>(FloorDiv(std::int64_t{layout} * dpi, kLayoutDpi));
}

// At 144 DPI layout pixel 3 covers device pixels 4 and 5: device 5 gives 575 / 144, hence 3, and
// device 6 gives 671 / 144, hence 4. dpi must not be zero.
int ToLayout(int device, int dpi) {
  // The largest x with ToDevice(x) <= device.
  return static_cast<int>(FloorDiv((std::int64_t{device} + 1) * kLayoutDpi - 1, dpi));
}

// Edges are scaled, not sizes, so rectangles that touch in layout still touch on the device.
TRect ToDevice(const TRect& layout, int dpi) {
  return Rect(ToDevice(layout.Left, dpi), ToDevice(layout.Top, dpi), ToDevice(layout.Right, dpi),
              ToDevice(layout.Bottom, dpi));
}

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kLayoutDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

int WindowDpi(HWND hwnd) {
  static const auto getDpi = User32<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpi && hwnd) {
    const UINT dpi = getDpi(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

// The client area starts at 0,0, so a frame makes left and top negative; the outer width is right
// - left.
RECT OuterRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi) {
  static const auto adjust = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, clientWidth, clientHeight};
  if (!adjust || !adjust(&r, style, FALSE, exStyle, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return r;
}

LOGFONTW MessageFont(int dpi) {
  static const auto forDpi = User32<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (forDpi &&
      forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi)))
    return metrics.lfMessageFont;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    font = metrics.lfMessageFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  }
  // The system's metrics are at the system's DPI.
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  return font;
}

}  // namespace vcl::win32
