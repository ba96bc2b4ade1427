#include "vcl/backends/qt/WindowPeer.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

#include "vcl/backends/qt/DevicePixels.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Form.h"

namespace vcl::qt {

namespace {

TShiftState ShiftOf(const QMouseEvent& event) {
  TShiftState shift;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier) shift << TShiftFlag::ssShift;
  if (mods & Qt::AltModifier) shift << TShiftFlag::ssAlt;
  if (mods & Qt::ControlModifier) shift << TShiftFlag::ssCtrl;
  const Qt::MouseButtons held = event.buttons();
  if (held & Qt::LeftButton) shift << TShiftFlag::ssLeft;
  if (held & Qt::RightButton) shift << TShiftFlag::ssRight;
  if (held & Qt::MiddleButton) shift << TShiftFlag::ssMiddle;
  return shift;
}

bool ButtonOf(Qt::MouseButton qtButton, TMouseButton& button) {
  switch (qtButton) {
    case Qt::LeftButton:
      button = TMouseButton::mbLeft;
      return true;
    case Qt::RightButton:
      button = TMouseButton::mbRight;
      return true;
    case Qt::MiddleButton:
      button = TMouseButton::mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

ClientWidget::ClientWidget(TForm& form) : QWidget(nullptr), form_(form) {
  // A fixed-size window: the minimise button and the system menu stay, maximising goes.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  // The system menu's Close key. X11 window managers take it before it gets here; Wayland
  // compositors without window menus (kiosk shells, weston) leave it to the window.
  auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
  close->setContext(Qt::WindowShortcut);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

void ClientWidget::AddButton(QPushButton* widget, const TWinControl& control) {
  buttons_.push_back({widget, &control});
  ReorderTabs();
}

void ClientWidget::RemoveButton(QPushButton* widget) {
  std::erase_if(buttons_, [widget](const NativeButton& b) { return b.widget == widget; });
}

void ClientWidget::ReorderTabs() {
  std::vector<NativeButton> order = buttons_;
  TWinControl::SortByTabOrder(
      order, [](const NativeButton& b) -> auto& { return *b.control; });
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1].widget, order[i].widget);
}

void ClientWidget::paintEvent(QPaintEvent* event) {
  if (frame_.Width() != width() || frame_.Height() != height())
    frame_ = Surface(width(), height(), form_.Color());
  const QRect r = event->rect().intersected(rect());
  if (r.isEmpty()) return;
  // An exception must not leave a paint event (Qt would end the program): a failure is
  // shown once the paint is over.
  try {
    form_.PaintClient(frame_, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
  } catch (const std::exception& e) {
    if (Application) Application->HandleExceptionLater(e);
  }
  // 0xAARRGGBB words wrapped, not copied. A window shows colours, not alpha (the export
  // drops it too), so the words are Format_RGB32: the backing store's own format, drawn
  // with a plain copy instead of a conversion Qt hands to a pool of new threads.
  const QImage image(reinterpret_cast<const uchar*>(frame_.Data().data()), frame_.Width(),
                     frame_.Height(), frame_.Width() * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(r, image, r);
}

void ClientWidget::Forward(QMouseEvent* event, PointerInput::Action action) {
  PointerInput input;
  input.action = action;
  if (action != PointerInput::Action::Move && !ButtonOf(event->button(), input.button)) return;
  input.pos = WindowPixels(*this).ClientPos(*event);
  input.shift = ShiftOf(*event);
  event->accept();
  form_.DispatchPointer(input);
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  Forward(event, PointerInput::Action::Press);
}
void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  Forward(event, PointerInput::Action::Release);
}
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  Forward(event, PointerInput::Action::DoubleClick);
}
void ClientWidget::mouseMoveEvent(QMouseEvent* event) {
  Forward(event, PointerInput::Action::Move);
}

void ClientWidget::closeEvent(QCloseEvent* event) {
  // The form decides: closing the main form ends the application's loop.
  event->ignore();
  RunHandler([this] { form_.Close(); });
}

void ClientWidget::changeEvent(QEvent* event) {
  // Another window taking the activation (Alt+Tab, a click elsewhere) ends a capture the way
  // losing it ends one on Windows, so that a drag does not follow the pointer over the other
  // window. Qt keeps delivering to its own grab until the button is up; the library then
  // routes those events as with no capture, and nothing restarts.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && form_.CaptureControl())
    form_.CancelCapture();
  QWidget::changeEvent(event);
}

WindowPeer::WindowPeer(TForm& form) : widget_(new ClientWidget(form)) {}

WindowPeer::~WindowPeer() {
  delete widget_;
}

void WindowPeer::SetCaption(const std::string& caption) {
  // "[*]" would otherwise be taken as the modified-document marker.
  QString title = QString::fromUtf8(caption);
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  widget_->setWindowTitle(title);
}

void WindowPeer::SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) {
  widget_->setFixedSize(clientWidth, clientHeight);
  widget_->move(outerTopLeft.X, outerTopLeft.Y);  // places the frame's top-left
}

TPoint WindowPeer::OuterTopLeft() const {
  return WindowPixels(*widget_).OuterTopLeft();
}

TPoint WindowPeer::ClientOrigin() const {
  return WindowPixels(*widget_).ClientOrigin();
}

void WindowPeer::Show() {
  widget_->show();
}

void WindowPeer::Hide() {
  widget_->hide();
}

void WindowPeer::Invalidate(const TRect& clientRect) {
  widget_->update(QRect(clientRect.Left, clientRect.Top, clientRect.Width(), clientRect.Height()));
}

}  // namespace vcl::qt
