#pragma once

#include <QTranslator>
#include <memory>

#include "vcl/backends/qt/Text.h"
#include "vcl/controls/Backend.h"
#include "vcl/graphics/Graphic.h"

class QApplication;
class QWidget;

namespace vcl::qt {

// The real window system: Qt 6 Widgets. Constructing it creates the QApplication (so it
// must outlive every form and come before TApplication); argc and argv must outlive it too.
// Metafile pictures are drawn on the library's own raster; this backend only shows them.
class QtBackend : public IBackend {
 public:
  QtBackend(int& argc, char** argv);
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  std::unique_ptr<IWindowPeer> CreateWindowPeer(TForm& form) override;
  std::unique_ptr<IButtonPeer> CreateButtonPeer(IWindowPeer& window, TButton& button) override;
  std::unique_ptr<ITimerPeer> CreateTimer(std::function<void()> onTick) override;

  TPoint CursorPos() override;
  OpenDialogResult RunOpenPictureDialog(const OpenDialogRequest& request) override;
  void ShowErrorBox(const std::string& title, const std::string& message) override;

  void RunEventLoop() override;
  void QuitEventLoop() override;

  std::string ExecutablePath() override;
  int ScreenDepth() override;

  const MetafileDeviceFactory& MetafileDevices() const override { return metafileDevices_; }
  void DrawText(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip) override;

  // The window modal boxes and dialogs belong to: the active one, else the application's
  // dialog owner's, else none.
  QWidget* DialogParent() const;

 private:
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QTranslator> translator_;
  MetafileDeviceFactory metafileDevices_;
  std::unique_ptr<QTranslator> missingTexts_;
  std::shared_ptr<PendingText> pendingText_ = std::make_shared<PendingText>();
};

}  // namespace vcl::qt
