#include "tests/qt/QtTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <stdexcept>

namespace vcl::qt::test {

ClientWidget& WindowOf(TForm& form) {
  auto* peer = dynamic_cast<WindowPeer*>(form.Peer());
  if (!peer) throw std::logic_error("form has no Qt window");
  return peer->Widget();
}

namespace {
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
}  // namespace

std::vector<std::uint8_t> Bmp24(int width, int height, const std::vector<std::uint32_t>& rgb) {
  const auto stride = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
  const auto imageSize = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> b{'B', 'M'};
  Put32(b, 54 + imageSize);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = height - 1; y >= 0; --y) {  // bottom-up
    const std::size_t row = b.size();
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = rgb.at(static_cast<std::size_t>(y * width + x));
      b.push_back(static_cast<std::uint8_t>(p));
      b.push_back(static_cast<std::uint8_t>(p >> 8));
      b.push_back(static_cast<std::uint8_t>(p >> 16));
    }
    b.resize(row + stride, 0);
  }
  return b;
}

void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

namespace {
const QString kPollName = QStringLiteral("whenModalOpens");
}

void Unstick() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(w) && w->isVisible()) w->hide();
  // A waiting inspection belongs to the stuck test, not to the next one.
  for (QTimer* poll : qApp->findChildren<QTimer*>(kPollName, Qt::FindDirectChildrenOnly))
    delete poll;
  QCoreApplication::quit();  // only the main loop: exit() would also end later dialogs
}

void WhenModalOpens(std::function<void(QWidget&)> inspect) {
  auto* poll = new QTimer(qApp);
  poll->setObjectName(kPollName);
  QObject::connect(poll, &QTimer::timeout, [poll, inspect = std::move(inspect)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    inspect(*modal);
  });
  poll->start(10);
}

}  // namespace vcl::qt::test
