#pragma once

#include <QPointer>
#include <QPushButton>

#include "vcl/controls/Backend.h"

namespace vcl::qt {

class ClientWidget;

// A TButton shown as a native push button on its form's client widget.
class ButtonPeer : public IButtonPeer {
 public:
  ButtonPeer(ClientWidget& window, TButton& button);
  ~ButtonPeer() override;

  void Update() override;
  QPushButton* Widget() const { return widget_; }

 private:
  TButton& button_;
  // The window deletes its children when it goes first, so both are watched.
  QPointer<ClientWidget> window_;
  QPointer<QPushButton> widget_;
};

}  // namespace vcl::qt
