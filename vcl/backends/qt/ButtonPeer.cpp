/*
 * Keeps a native push button in step with its TButton: clicks reach the control's Click through
 * RunHandler, and Update copies the control's caption, place and visibility to the widget.
 */
#include "vcl/backends/qt/ButtonPeer.h"

#include "vcl/backends/qt/WindowPeer.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Button.h"

namespace vcl::qt {

ButtonPeer::ButtonPeer(ClientWidget& window, TButton& button)
    : button_(button), window_(&window), widget_(new QPushButton(&window)) {
  QObject::connect(widget_, &QPushButton::clicked,
                   [this] { RunHandler([this] { button_.Click(); }); });
  window.AddButton(widget_, button);
  Update();
}

ButtonPeer::~ButtonPeer() {
  // The window's list holds raw pointers, so the entry goes before the button does.
  if (window_ && widget_) window_->RemoveButton(widget_);
  delete widget_.data();
}

void ButtonPeer::Update() {
  if (!widget_) return;
  widget_->setText(QString::fromUtf8(button_.Caption()));
  const TPoint at = button_.OffsetInForm();
  widget_->setGeometry(QRect(at.X, at.Y, button_.Width(), button_.Height()));
  widget_->setVisible(button_.Showing());
  if (window_) window_->ReorderTabs();
}

}  // namespace vcl::qt
