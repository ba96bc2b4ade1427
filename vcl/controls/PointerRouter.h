#pragma once

#include <functional>
#include <memory>

#include "vcl/controls/Backend.h"

namespace vcl {

class TControl;
class TForm;

// Applies the pointer rules of one form: hit testing, the left-button capture, clicks and
// the double-click sequence. Every handler it runs goes through RunHandler.
class PointerRouter {
 public:
  explicit PointerRouter(TForm& form) : form_(form) {}

  void Route(const PointerInput& input);
  // Ends a left capture early; the captured control gets a left release at (-1, -1).
  void CancelCapture();
  TControl* CaptureControl() const;

  // The topmost showing control under a client point (the form itself where no child
  // lies), or nullptr outside the client area.
  TControl* HitTest(TPoint client) const;

 private:
  // Ends a left capture whose release never came here, once an event shows the button up.
  void EndStaleCapture(const PointerInput& input);
  void Press(TMouseButton button, TShiftState shift, TPoint client);
  void Release(TMouseButton button, TShiftState shift, TPoint client);
  void DoubleClick(TShiftState shift, TPoint client);
  void PressOn(TControl& target, TMouseButton button, TShiftState shift, TPoint client);
  TPoint ToControl(const TControl& control, TPoint client) const;

  TForm& form_;
  std::shared_ptr<TControl* const> capture_;
  // A plain left press arms a click that its release on the same control completes.
  bool clickArmed_ = false;
};

}  // namespace vcl
