#include <exception>

#include "app/Startup.h"
#include "vcl/backends/win32/Utf.h"
#include "vcl/backends/win32/Win32Backend.h"

// A GUI program: no console window, and no command line read.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  try {
    vcl::win32::Win32Backend backend(instance);
    vcl::TApplication app(backend);
    return RunProgram(app);
  } catch (const std::exception& e) {
    // Without a window there is nothing to run: say why rather than end without a trace.
    MessageBoxW(nullptr, vcl::win32::Widen(vcl::TApplication::ErrorBoxText(e.what())).c_str(),
                L"VLMR QLE", MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
    return 1;
  }
}
