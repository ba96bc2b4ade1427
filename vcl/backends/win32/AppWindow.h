#pragma once

#include "vcl/backends/win32/Win.h"

namespace vcl::win32 {

// The application's own window. Unowned, of no size and titled with the application title,
// it is what the taskbar and Alt+Tab show for the program; every form is owned by it, so no
// form gets a button of its own, and the forms hide and come back when it is minimised and
// restored. Activating it (taskbar button, Alt+Tab) hands the activation on to the form or
// dialog last active; closing it from the taskbar closes the main form.
inline constexpr const wchar_t* kAppWindowClass = L"VlmrApplication";

class Win32Backend;

// Registers the class and creates the window, hidden; nullptr when the system refuses.
// System setting changes reach the backend through it.
HWND CreateAppWindow(HINSTANCE instance, Win32Backend* backend);

}  // namespace vcl::win32
