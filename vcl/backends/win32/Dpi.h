#pragma once

#include "vcl/backends/win32/Win.h"
#include "vcl/graphics/Types.h"

namespace vcl::win32 {

// The library lays out and routes in layout pixels, 96 to the inch; a window of another DPI
// shows each layout pixel x on device pixels ToDevice(x) .. ToDevice(x + 1) - 1, so nearest-
// neighbour scaling and pointer positions agree to the pixel.
inline constexpr int kLayoutDpi = 96;

int ToDevice(int layout, int dpi);
int ToLayout(int device, int dpi);  // the layout pixel that covers this device pixel
TRect ToDevice(const TRect& layout, int dpi);

// GetDpiForWindow and its relatives exist from Windows 10 on; older systems (the 32-bit
// build still runs there) get the screen's DPI, which is then the only one.
int WindowDpi(HWND hwnd);
int SystemDpi();
// The outer rectangle around a client area of this size at this DPI.
RECT OuterRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);
// The system's message font as it should be at this DPI.
LOGFONTW MessageFont(int dpi);

}  // namespace vcl::win32
