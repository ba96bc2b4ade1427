#include "vcl/controls/SpinEdit.h"

#include "vcl/controls/Application.h"

namespace vcl {

void TSpinEdit::SetValue(int value) {
  // Equal bounds mean "no limits".
  if (min_ != max_) {
    if (value < min_) {
      value = min_;
    } else if (value > max_) {
      value = max_;
    }
  }
  if (value == value_) return;
  value_ = value;
  if (!onChange_) return;
  // The box reports its change as a message of its own: a failing handler is reported
  // and the code that set the value carries on.
  RunHandler([this] { onChange_(this); });
}

}  // namespace vcl
