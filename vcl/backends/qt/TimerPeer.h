#pragma once

#include <QTimer>
#include <functional>

#include "vcl/controls/Backend.h"

namespace vcl::qt {

// An event-loop timer; it keeps ticking inside nested loops (modal dialogs, error boxes).
class TimerPeer : public ITimerPeer {
 public:
  explicit TimerPeer(std::function<void()> onTick);

  void Start(int intervalMs) override;
  void Stop() override;

 private:
  QTimer timer_;
  std::function<void()> onTick_;
};

}  // namespace vcl::qt
