#pragma once

#include <memory>

#include "vcl/controls/Backend.h"
#include "vcl/controls/Component.h"

namespace vcl {

// An event-loop timer. Enabling a disabled timer starts its interval afresh; enabling a
// running one changes nothing. Ticks go through TApplication::Dispatch.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);         // restarts a running timer
  void SetOnTimer(TNotifyEvent e);  // restarts a running timer

 private:
  void Tick();
  void Sync();
  bool enabled_ = true;
  int interval_ = 1000;
  TNotifyEvent onTimer_;
  std::unique_ptr<ITimerPeer> peer_;
};

}  // namespace vcl
