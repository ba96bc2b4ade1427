#include "vcl/backends/qt/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace vcl::qt {

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::optional<std::string> MissingDisplayMessage(int argc, const char* const* argv) {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return {};
  // Qt also takes the platform from its own command-line option.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform" || arg.starts_with("-platform=")) return {};
  }
  // scripts/start.sh prints the same line.
  return "No display to show the window on: set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland), "
         "start it from a desktop session, or run it under xvfb-run.";
}

}  // namespace vcl::qt
