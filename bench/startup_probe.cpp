// Start-up cost probes: each starts a window and quits as soon as the window has been
// painted once, so a whole-process timing measures start to first picture.
//   startup_probe program   the real program's start-up on the Qt backend
//   startup_probe minimal   a bare Qt Widgets window of the same size, the floor
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "app/Startup.h"
#include "vcl/backends/qt/QtBackend.h"

namespace {

// Quits the loop once the first paint event of any widget has been handled.
class FirstPaintQuits : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !armed_) {
      armed_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool armed_ = false;
};

int Minimal(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaintQuits quitter;
  app.installEventFilter(&quitter);
  QWidget window;
  window.setFixedSize(476, 314);
  window.move(224, 200);
  window.setWindowTitle("probe");
  window.show();
  return app.exec();
}

int Program(int argc, char** argv) {
  vcl::qt::QtBackend backend(argc, argv);
  FirstPaintQuits quitter;
  qApp->installEventFilter(&quitter);
  vcl::TApplication app(backend);
  return RunProgram(app);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "minimal") == 0) return Minimal(argc, argv);
  return Program(argc, argv);
}
