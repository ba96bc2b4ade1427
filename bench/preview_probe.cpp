// Times the picture dialog's preview of each file given.
//   preview_probe FILE...   the preview itself (read and shrink), fastest and slowest of 5
//   preview_probe --dialog FILE...   the real dialog with the file chosen: how long until
//       its size line shows, and the longest the dialog's event loop went unserved meanwhile
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "vcl/backends/qt/PictureDialog.h"
#include "vcl/backends/qt/QtBackend.h"

namespace {

void TimeLoader(const char* file) {
  double best = 1e9, worst = 0;
  vcl::qt::PicturePreview preview;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // No window system here: metafiles preview transparent.
    preview = vcl::qt::LoadPicturePreview(QString::fromLocal8Bit(file), QSize(160, 160),
                                          vcl::MetafileDeviceFactory());
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    worst = std::max(worst, took.count());
  }
  std::printf("%s: %s, preview %.1f .. %.1f ms\n", file,
              vcl::qt::PictureSizeText(preview).toUtf8().constData(), best, worst);
}

void TimeDialog(const char* file, const vcl::MetafileDeviceFactory& metafiles) {
  QElapsedTimer clock;
  qint64 last = 0, longestGap = 0, shownAfter = -1;
  QTimer ticker;
  bool open = false;  // the dialog's own set-up is not the preview's
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (open) longestGap = std::max(longestGap, now - last);
    last = now;
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    open = true;
    auto* size = dialog->findChild<QLabel*>(vcl::qt::kPreviewSizeName);
    if (size && !size->text().isEmpty()) {
      shownAfter = now;
      dialog->reject();
    }
  });
  clock.start();
  ticker.start(1);
  vcl::qt::RunPictureDialog(nullptr, {"Bitmaps (*.bmp)|*.bmp", "", file}, metafiles);
  std::printf("%s: size shown after %lld ms, longest loop stall %lld ms\n", file,
              static_cast<long long>(shownAfter), static_cast<long long>(longestGap));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--dialog") == 0) {
    vcl::qt::QtBackend backend(argc, argv);
    for (int i = 2; i < argc; ++i) TimeDialog(argv[i], backend.MetafileDevices());
    return 0;
  }
  for (int i = 1; i < argc; ++i) TimeLoader(argv[i]);
  return 0;
}
