#include "vcl/backends/qt/ButtonPeer.h"

#include "vcl/backends/qt/WindowPeer.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Form.h"

namespace vcl::qt {

namespace {

// The button's top-left in its form's client area: bounds are relative to the parent,
// and containers have no border of their own.
QPoint OffsetInForm(const TControl& control) {
  QPoint p(control.Left(), control.Top());
  for (const TWinControl* parent = control.Parent(); parent && !dynamic_cast<const TForm*>(parent);
       parent = parent->Parent())
    p += QPoint(parent->Left(), parent->Top());
  return p;
}

bool ShownInForm(const TControl& control) {
  for (const TControl* c = &control; c && !dynamic_cast<const TForm*>(c); c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

}  // namespace

ButtonPeer::ButtonPeer(ClientWidget& window, TButton& button)
    : button_(button), window_(&window), widget_(new QPushButton(&window)) {
  QObject::connect(widget_, &QPushButton::clicked, [this] {
    auto click = [this] { button_.Click(); };
    if (Application)
      Application->Dispatch(click);
    else
      click();
  });
  window.AddButton(widget_, button);
  Update();
}

ButtonPeer::~ButtonPeer() {
  if (window_ && widget_) window_->RemoveButton(widget_);
  delete widget_.data();
}

void ButtonPeer::Update() {
  if (!widget_) return;
  widget_->setText(QString::fromUtf8(button_.Caption()));
  widget_->setGeometry(QRect(OffsetInForm(button_), QSize(button_.Width(), button_.Height())));
  widget_->setVisible(ShownInForm(button_));
  if (window_) window_->ReorderTabs();
}

}  // namespace vcl::qt
