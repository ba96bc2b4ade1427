#include <cstdio>

#include "app/Startup.h"
#include "vcl/backends/qt/DisplayCheck.h"
#include "vcl/backends/qt/QtBackend.h"

int main(int argc, char** argv) {
  if (const auto message = vcl::qt::MissingDisplayMessage(argc, argv)) {
    std::fprintf(stderr, "%s\n", message->c_str());
    return 1;
  }
  vcl::qt::QtBackend backend(argc, argv);
  vcl::TApplication app(backend);
  return RunProgram(app);
}
