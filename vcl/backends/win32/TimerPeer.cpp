#include "vcl/backends/win32/TimerPeer.h"

#include <algorithm>

namespace vcl::win32 {

namespace {

constexpr const wchar_t* kTimerClass = L"VlmrTimers";

LRESULT CALLBACK TimerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* data = reinterpret_cast<TimerHost::Data*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_TIMER && data) {
    const auto it = data->timers.find(static_cast<UINT_PTR>(wParam));
    // A tick already queued when the timer stopped is dropped here.
    if (it == data->timers.end() || !it->second->running) return 0;
    // The handler may stop or destroy this timer: run on copies that outlive the call.
    const std::shared_ptr<TimerHost::Entry> entry = it->second;
    if (auto tick = entry->onTick) tick();
    return 0;
  }
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TimerHost::TimerHost(HINSTANCE instance) : data_(std::make_shared<Data>()) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = TimerProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTimerClass;
  RegisterClassExW(&wc);  // a second backend in the same process finds it registered
  data_->hwnd = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                                data_.get());
}

TimerHost::~TimerHost() {
  if (data_->hwnd) DestroyWindow(data_->hwnd);
  data_->hwnd = nullptr;
}

TimerPeer::TimerPeer(const std::shared_ptr<TimerHost::Data>& host, std::function<void()> onTick)
    : host_(host), entry_(std::make_shared<TimerHost::Entry>()), id_(host->nextId++) {
  entry_->onTick = std::move(onTick);
  host->timers.emplace(id_, entry_);
}

TimerPeer::~TimerPeer() {
  Stop();
  if (const auto host = host_.lock()) host->timers.erase(id_);
}

void TimerPeer::Start(int intervalMs) {
  const auto host = host_.lock();
  if (!host || !host->hwnd) return;
  // SetTimer on an ID already running replaces it, so the interval starts afresh.
  const UINT ms = static_cast<UINT>(std::max<int>(intervalMs, USER_TIMER_MINIMUM));
  entry_->running = SetTimer(host->hwnd, id_, ms, nullptr) != 0;
}

void TimerPeer::Stop() {
  entry_->running = false;
  const auto host = host_.lock();
  if (host && host->hwnd) KillTimer(host->hwnd, id_);
}

}  // namespace vcl::win32
