#pragma once

#include "vcl/controls/Control.h"

namespace vcl {

// A number box. Setting Value clamps into MinValue..MaxValue, except while the two bounds
// are equal, when any value is taken as it is. OnChange is raised inside SetValue, only
// when the number shown changes. Changing the bounds never touches the value.
class TSpinEdit : public TWinControl {
 public:
  explicit TSpinEdit(TComponent* owner) : TWinControl(owner) {}

  int MinValue() const { return min_; }
  void SetMinValue(int v) { min_ = v; }
  int MaxValue() const { return max_; }
  void SetMaxValue(int v) { max_ = v; }
  int Value() const { return value_; }
  void SetValue(int value);
  void SetOnChange(TNotifyEvent e) { onChange_ = std::move(e); }

 private:
  int min_ = 0, max_ = 0, value_ = 0;
  TNotifyEvent onChange_;
};

}  // namespace vcl
