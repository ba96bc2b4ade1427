// Runs the Win32 backend's tests (under Wine on Linux machines). Started with
// --print-exe-path=FILE it only writes the backend's ExecutablePath to FILE in UTF-8, so a
// test can ask a copy of this program living in another folder where it is.
#include "tests/win32/Win32TestSupport.h"
// Needs windows.h first.
#include <gtest/gtest.h>
#include <shellapi.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "vcl/backends/win32/Utf.h"

namespace vcl::win32::test {
namespace {
Win32Backend* backend = nullptr;
}
Win32Backend& Backend() {
  return *backend;
}
}  // namespace vcl::win32::test

int main(int argc, char** argv) {
  constexpr const char* kPrintExePath = "--print-exe-path=";
  int wideCount = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  for (int i = 1; wide && i < wideCount; ++i) {
    const std::string arg = vcl::win32::Narrow(wide[i]);
    if (arg.rfind(kPrintExePath, 0) != 0) continue;
    vcl::win32::Win32Backend probe;
    std::ofstream(std::filesystem::path(vcl::win32::Widen(arg.substr(std::strlen(kPrintExePath)))))
        << probe.ExecutablePath();
    return 0;
  }
  LocalFree(wide);

  testing::InitGoogleTest(&argc, argv);
  vcl::win32::Win32Backend backend;
  vcl::win32::test::backend = &backend;
  const int result = RUN_ALL_TESTS();
  vcl::win32::test::backend = nullptr;
  return result;
}
