#include "vcl/backends/qt/QtBackend.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <filesystem>
#include <system_error>

#include "vcl/backends/qt/ButtonPeer.h"
#include "vcl/backends/qt/DevicePixels.h"
#include "vcl/backends/qt/PictureDialog.h"
#include "vcl/backends/qt/RussianTexts.h"
#include "vcl/backends/qt/Text.h"
#include "vcl/backends/qt/TimerPeer.h"
#include "vcl/backends/qt/WindowPeer.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

namespace vcl::qt {

QtBackend::QtBackend(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)),
      metafileDevices_(&raster::MakeRasterPaintDevice) {
  // The library ends the loop when the main form closes; hiding the last window must not.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program's texts are Russian, so Qt's own dialog texts are too.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  translator_ = std::make_unique<QTranslator>();
  if (translator_->load(QStringLiteral("qtbase_ru"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator_.get());
  missingTexts_ = std::make_unique<RussianTexts>();
  QApplication::installTranslator(missingTexts_.get());
  // A face with Cyrillic at the classic 8 points; fontconfig substitutes when it is missing.
  // Not asked for first: that question alone loads fontconfig's whole set-up before the
  // window is even made, a tenth of the start-up.
  QFont font = QApplication::font();
  font.setFamily(QStringLiteral("DejaVu Sans"));
  font.setPointSize(8);
  QApplication::setFont(font);
}

QtBackend::~QtBackend() {
  // Runs while app_ still exists: members are destroyed after this body in reverse order of
  // declaration, so both translators go before the application object.
  for (auto* translator : {missingTexts_.get(), translator_.get()})
    if (translator) QApplication::removeTranslator(translator);
}

std::unique_ptr<IWindowPeer> QtBackend::CreateWindowPeer(TForm& form) {
  return std::make_unique<WindowPeer>(form, pendingText_);
}

std::unique_ptr<IButtonPeer> QtBackend::CreateButtonPeer(IWindowPeer& window, TButton& button) {
  // The reference cast throws std::bad_cast when the window peer was made by another backend.
  return std::make_unique<ButtonPeer>(dynamic_cast<WindowPeer&>(window).Widget(), button);
}

std::unique_ptr<ITimerPeer> QtBackend::CreateTimer(std::function<void()> onTick) {
  return std::make_unique<TimerPeer>(std::move(onTick));
}

TPoint QtBackend::CursorPos() {
  // In the layout's pixels, as the main form's window counts them.
  if (Application && Application->MainForm())
    if (auto* peer = dynamic_cast<WindowPeer*>(Application->MainForm()->Peer()))
      return WindowPixels(peer->Widget()).CursorPos();
  return UnplacedCursorPos();
}

QWidget* QtBackend::DialogParent() const {
  if (QWidget* active = QApplication::activeWindow()) return active;
  // Qt reports no active window while another program has the focus; the dialog owner then keeps
  // the box tied to one of our windows.
  if (TForm* owner = Application ? Application->DialogOwner() : nullptr)
    if (auto* peer = dynamic_cast<WindowPeer*>(owner->Peer())) return &peer->Widget();
  return nullptr;
}

OpenDialogResult QtBackend::RunOpenPictureDialog(const OpenDialogRequest& request) {
  return RunPictureDialog(DialogParent(), request, metafileDevices_);
}

void QtBackend::ShowErrorBox(const std::string& title, const std::string& message) {
  QMessageBox::critical(DialogParent(), QString::fromUtf8(title), QString::fromUtf8(message));
}

void QtBackend::RunEventLoop() {
  QApplication::exec();
}

void QtBackend::QuitEventLoop() {
  QCoreApplication::quit();
}

std::string QtBackend::ExecutablePath() {
  const QString path = QCoreApplication::applicationFilePath();
  if (!path.isEmpty()) return path.toStdString();
  // With an error_code a failed read does not throw; the caller gets an empty string instead.
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

int QtBackend::ScreenDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

void QtBackend::DrawText(Surface& dst, const TRect& box, const std::string& text,
                         TAlignment alignment, Pixel color, const TRect& clip) {
  if (pendingText_->target == &dst) {
    pendingText_->runs.push_back({box, text, alignment, color, clip});
    return;
  }
  DrawTextOn(dst, box, text, alignment, color, clip);
}

}  // namespace vcl::qt
