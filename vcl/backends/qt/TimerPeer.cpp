#include "vcl/backends/qt/TimerPeer.h"

#include <algorithm>

namespace vcl::qt {

TimerPeer::TimerPeer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
  // The coarse default may shift a 100 ms tick by 5 %; the drag steps by these ticks.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A handler may delete this timer; run a copy so the callable outlives the call.
    if (auto tick = onTick_) tick();
  });
}

void TimerPeer::Start(int intervalMs) {
  timer_.start(std::max(intervalMs, 0));
}

void TimerPeer::Stop() {
  timer_.stop();
}

}  // namespace vcl::qt
