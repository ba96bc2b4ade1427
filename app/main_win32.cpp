#include "app/Startup.h"
#include "vcl/backends/win32/Win32Backend.h"

// A GUI program: no console window, and no command line read.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  vcl::win32::Win32Backend backend(instance);
  vcl::TApplication app(backend);
  return RunProgram(app);
}
