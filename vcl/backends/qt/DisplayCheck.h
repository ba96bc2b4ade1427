#pragma once

#include <optional>
#include <string>

namespace vcl::qt {

// The one line to print when the program has no display to open its window on, or nullopt
// when it has one (an X or Wayland display, or a Qt platform named explicitly). Qt would
// otherwise abort with several lines about plugins that tell a new user nothing.
std::optional<std::string> MissingDisplayMessage(int argc, const char* const* argv);

}  // namespace vcl::qt
