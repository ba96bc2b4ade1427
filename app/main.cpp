#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "app/Startup.h"
#include "resources/AppIcon.h"
#include "vcl/backends/qt/DisplayCheck.h"
#include "vcl/backends/qt/QtBackend.h"

namespace {

// Every window shows the program's icon; the desktop entry written beside the program has
// the same base name, so a Wayland shell names and decorates the program from it.
void SetProgramIcon() {
  QIcon icon;
  for (const auto& image : resources::AppIconImages()) {
    QPixmap pixmap;
    if (pixmap.loadFromData(image.png.data(), static_cast<uint>(image.png.size()), "PNG"))
      icon.addPixmap(pixmap);
  }
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral("vlmrqle"));
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto message = vcl::qt::MissingDisplayMessage(argc, argv)) {
    std::fprintf(stderr, "%s\n", message->c_str());
    return 1;
  }
  vcl::qt::QtBackend backend(argc, argv);
  SetProgramIcon();
  vcl::TApplication app(backend);
  return RunProgram(app);
}
