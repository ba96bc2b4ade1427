#include "vcl/controls/Timer.h"

#include "vcl/controls/Application.h"

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() {
  peer_.reset();
}

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Sync();
}

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Sync();
}

void TTimer::SetOnTimer(TNotifyEvent e) {
  onTimer_ = std::move(e);
  Sync();
}

void TTimer::Sync() {
  if (peer_) peer_->Stop();
  if (!enabled_ || interval_ <= 0 || !onTimer_) return;
  if (!peer_) {
    if (!Application) return;
    peer_ = Application->Backend().CreateTimer([this] { Tick(); });
  }
  peer_->Start(interval_);
}

void TTimer::Tick() {
  if (!enabled_ || !onTimer_) return;
  // A copy, so that the handler may replace itself or free the timer while it runs.
  RunHandler([this, handler = onTimer_] { handler(this); });
}

}  // namespace vcl
