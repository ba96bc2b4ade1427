#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "app/Startup.h"
#include "resources/AppIcon.h"
#include "vcl/backends/qt/DisplayCheck.h"
#include "vcl/backends/qt/QtBackend.h"

namespace {

// Every window shows the program's icon. The desktop entry scripts/install-desktop.sh writes
// is vlmrqle.desktop with StartupWMClass=vlmrqle: the desktop file name is the window's
// Wayland app id, and the application name its X11 class, so a shell finds the entry (its
// name and icon) from the window even when the program file was copied or linked under
// another name. Neither changes a window's caption.
void SetProgramIdentity() {
  QIcon icon;
  for (const auto& image : resources::AppIconImages()) {
    QPixmap pixmap;
    if (pixmap.loadFromData(image.png.data(), static_cast<uint>(image.png.size()), "PNG"))
      icon.addPixmap(pixmap);
  }
  QApplication::setWindowIcon(icon);
  QCoreApplication::setApplicationName(QStringLiteral("vlmrqle"));
  QGuiApplication::setDesktopFileName(QStringLiteral("vlmrqle"));
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto message = vcl::qt::MissingDisplayMessage(argc, argv)) {
    std::fprintf(stderr, "%s\n", message->c_str());
    return 1;
  }
  vcl::qt::QtBackend backend(argc, argv);
  SetProgramIdentity();
  vcl::TApplication app(backend);
  return RunProgram(app);
}
