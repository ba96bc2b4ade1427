// Start-up cost probes: each starts a window and quits as soon as the window has been
// painted once, so a whole-process timing measures start to first picture.
//   startup_probe program   the real program's start-up on the Qt backend
//   startup_probe minimal   a bare Qt Widgets window of the same size, the floor
//   startup_probe buttons   the bare window with the program's two captioned buttons: the
//                           floor once text is drawn (fontconfig's font list, shaping, glyphs)
#include <QApplication>
#include <QPushButton>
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

int Minimal(int argc, char** argv, bool withButtons) {
  QApplication app(argc, argv);
  FirstPaintQuits quitter;
  app.installEventFilter(&quitter);
  QWidget window;
  window.setFixedSize(476, 314);
  window.move(224, 200);
  window.setWindowTitle("probe");
  if (withButtons) {
    (new QPushButton(QStringLiteral("Создать"), &window))->setGeometry(16, 40, 81, 25);
    (new QPushButton(QStringLiteral("Сделать фон"), &window))->setGeometry(216, 272, 145, 25);
  }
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
  if (argc > 1 && std::strcmp(argv[1], "minimal") == 0) return Minimal(argc, argv, false);
  if (argc > 1 && std::strcmp(argv[1], "buttons") == 0) return Minimal(argc, argv, true);
  return Program(argc, argv);
}
