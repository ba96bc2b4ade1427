#pragma once

#include <functional>
#include <map>
#include <memory>

#include "vcl/backends/win32/Win.h"
#include "vcl/controls/Backend.h"

namespace vcl::win32 {

// A hidden message-only window that owns every timer of a backend. WM_TIMER goes to it
// through whatever loop is running: the program's own, a dialog's, a message box's.
class TimerHost {
 public:
  struct Entry {
    std::function<void()> onTick;
    bool running = false;
  };
  struct Data {
    HWND hwnd = nullptr;
    std::map<UINT_PTR, std::shared_ptr<Entry>> timers;
    UINT_PTR nextId = 1;
  };

  explicit TimerHost(HINSTANCE instance);
  ~TimerHost();
  TimerHost(const TimerHost&) = delete;
  TimerHost& operator=(const TimerHost&) = delete;

  const std::shared_ptr<Data>& Shared() const { return data_; }

 private:
  std::shared_ptr<Data> data_;
};

// One SetTimer timer on the host window, under an ID of its own.
class TimerPeer : public ITimerPeer {
 public:
  TimerPeer(const std::shared_ptr<TimerHost::Data>& host, std::function<void()> onTick);
  ~TimerPeer() override;
  TimerPeer(const TimerPeer&) = delete;
  TimerPeer& operator=(const TimerPeer&) = delete;

  void Start(int intervalMs) override;
  void Stop() override;

 private:
  std::weak_ptr<TimerHost::Data> host_;
  std::shared_ptr<TimerHost::Entry> entry_;
  UINT_PTR id_;
};

}  // namespace vcl::win32
