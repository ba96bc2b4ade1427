#include "vcl/controls/PointerRouter.h"

#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace vcl {

namespace {

bool Alive(const std::shared_ptr<TControl* const>& handle) {
  return handle && *handle;
}

}  // namespace

TControl* PointerRouter::CaptureControl() const {
  return capture_ ? *capture_ : nullptr;
}

TControl* PointerRouter::HitTest(TPoint client) const {
  if (!Bounds(0, 0, form_.ClientWidth(), form_.ClientHeight()).Contains(client)) return nullptr;
  TWinControl* container = &form_;
  TPoint p = client;
  for (;;) {
    TControl* child = container->ControlAtPos(p);
    if (!child) return container;
    auto* inner = dynamic_cast<TWinControl*>(child);
    if (!inner || inner->ControlCount() == 0) return child;
    p.X -= child->Left();
    p.Y -= child->Top();
    container = inner;
  }
}

TPoint PointerRouter::ToControl(const TControl& control, TPoint client) const {
  const TPoint off = control.OffsetInForm();
  return TPoint{client.X - off.X, client.Y - off.Y};
}

void PointerRouter::Route(const PointerInput& input) {
  EndStaleCapture(input);
  switch (input.action) {
    case PointerInput::Action::Move: {
      TControl* target = CaptureControl();
      if (!target) target = HitTest(input.pos);
      if (!target) return;
      TPoint p = ToControl(*target, input.pos);
      RunHandler([&] { target->MouseMove(input.shift, p.X, p.Y); });
      return;
    }
    case PointerInput::Action::Press:
      Press(input.button, input.shift, input.pos);
      return;
    case PointerInput::Action::Release:
      Release(input.button, input.shift, input.pos);
      return;
    case PointerInput::Action::DoubleClick: {
      TShiftState shift = input.shift;
      shift << TShiftFlag::ssDouble;
      // Only the left button has a double-click event; the others just press again.
      if (input.button == TMouseButton::mbLeft) {
        DoubleClick(shift, input.pos);
      } else {
        Press(input.button, shift, input.pos);
      }
      return;
    }
  }
}

void PointerRouter::EndStaleCapture(const PointerInput& input) {
  if (!capture_) return;
  using Action = PointerInput::Action;
  const bool left = input.button == TMouseButton::mbLeft;
  bool leftUp = false;
  switch (input.action) {
    case Action::Move:
      leftUp = !input.shift.Contains(TShiftFlag::ssLeft);
      break;
    case Action::Press:
    case Action::DoubleClick:
      // A left press means the button was up before it.
      leftUp = left || !input.shift.Contains(TShiftFlag::ssLeft);
      break;
    case Action::Release:
      // The left release itself ends the capture the ordinary way.
      leftUp = !left && !input.shift.Contains(TShiftFlag::ssLeft);
      break;
  }
  if (!leftUp) return;
  // The release went elsewhere (a modal dialog's loop took it): the capture ends quietly.
  // Whatever the press started (a drag, its timers) is the handlers' business, not ours.
  capture_.reset();
  clickArmed_ = false;
}

void PointerRouter::Press(TMouseButton button, TShiftState shift, TPoint client) {
  TControl* target = CaptureControl();
  if (!target) target = HitTest(client);
  if (target) PressOn(*target, button, shift, client);
}

void PointerRouter::PressOn(TControl& target, TMouseButton button, TShiftState shift,
                            TPoint client) {
  if (button == TMouseButton::mbLeft) {
    capture_ = target.Handle();
    clickArmed_ = !shift.Contains(TShiftFlag::ssDouble);
  }
  TPoint p = ToControl(target, client);
  RunHandler([&] { target.MouseDown(button, shift, p.X, p.Y); });
}

void PointerRouter::DoubleClick(TShiftState shift, TPoint client) {
  TControl* target = CaptureControl();
  if (!target) target = HitTest(client);
  if (!target) return;
  auto handle = target->Handle();
  // The press that belongs to the double-click waits until the handler (and any modal
  // dialog it opened) is over, and is dropped when the handler failed.
  if (!RunHandler([&] { target->DblClick(); })) return;
  if (!Alive(handle)) return;
  PressOn(*target, TMouseButton::mbLeft, shift, client);
}

void PointerRouter::Release(TMouseButton button, TShiftState shift, TPoint client) {
  TControl* captured = CaptureControl();
  if (captured && button == TMouseButton::mbLeft) {
    auto handle = capture_;
    capture_.reset();
    bool armed = clickArmed_;
    clickArmed_ = false;
    TPoint p = ToControl(*captured, client);
    if (armed && Bounds(0, 0, captured->Width(), captured->Height()).Contains(p)) {
      RunHandler([&] { captured->Click(); });
      if (!Alive(handle)) return;
    }
    RunHandler([&] { captured->MouseUp(button, shift, p.X, p.Y); });
    return;
  }
  TControl* target = captured ? captured : HitTest(client);
  if (!target) return;
  TPoint p = ToControl(*target, client);
  RunHandler([&] { target->MouseUp(button, shift, p.X, p.Y); });
}

void PointerRouter::CancelCapture() {
  TControl* captured = CaptureControl();
  capture_.reset();
  clickArmed_ = false;
  if (!captured) return;
  // Runs while an error is being reported; a second error from here is not reported.
  try {
    captured->MouseUp(TMouseButton::mbLeft, TShiftState{}, -1, -1);
  } catch (...) {
  }
}

}  // namespace vcl
