#pragma once

#include <QWidget>
#include <vector>

#include "vcl/controls/Backend.h"
#include "vcl/graphics/Surface.h"

class QPushButton;

namespace vcl {
class TWinControl;
}

namespace vcl::qt {

// The client area of a form's window, and the one widget that receives its pointer
// input: the library's router decides where each event goes, so nothing is filtered here.
class ClientWidget : public QWidget {
 public:
  explicit ClientWidget(TForm& form);

  TForm& Form() const { return form_; }
  // Native buttons, chained in the focus order their TabOrder gives.
  void AddButton(QPushButton* widget, const TWinControl& control);
  void RemoveButton(QPushButton* button);
  void ReorderTabs();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Forward(QMouseEvent* event, PointerInput::Action action);
  TForm& form_;
  Surface frame_;  // what the library composed, kept between paints
  struct NativeButton {
    QPushButton* widget;
    const TWinControl* control;
  };
  std::vector<NativeButton> buttons_;
};

class WindowPeer : public IWindowPeer {
 public:
  explicit WindowPeer(TForm& form);
  ~WindowPeer() override;

  ClientWidget& Widget() { return *widget_; }

  void SetCaption(const std::string& caption) override;
  void SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) override;
  TPoint OuterTopLeft() const override;
  TPoint ClientOrigin() const override;
  void Show() override;
  void Hide() override;
  void Invalidate(const TRect& clientRect) override;

 private:
  ClientWidget* widget_;  // owned; deleted with the peer
};

}  // namespace vcl::qt
