#include "app/Startup.h"
#include "vcl/backends/qt/QtBackend.h"

int main(int argc, char** argv) {
  vcl::qt::QtBackend backend(argc, argv);
  vcl::TApplication app(backend);
  return RunProgram(app);
}
