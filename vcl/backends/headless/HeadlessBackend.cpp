#include "vcl/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <memory>

#include "vcl/controls/Form.h"

namespace vcl::headless {

namespace {

struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
  TPoint shift;  // where windows land relative to the requested position
};

struct TimerRecord {
  std::uint64_t order = 0;  // creation order, breaks deadline ties
  bool running = false;
  int interval = 0;
  std::int64_t deadline = 0;
  std::function<void()> onTick;
};

struct WindowRecord {
  TForm* form = nullptr;
  TPoint outer;
  int clientWidth = 0, clientHeight = 0;
  bool visible = false;
  std::uint64_t raised = 0;  // higher is nearer the top of the stacking order
  std::string caption;
};

}  // namespace

// Peers keep only shared pieces of this, so they may outlive one another in any order.
struct HeadlessBackend::State {
  std::shared_ptr<Frame> frame = std::make_shared<Frame>();
  std::shared_ptr<std::vector<Repaint>> repaints = std::make_shared<std::vector<Repaint>>();
  std::shared_ptr<std::int64_t> clock;
  std::shared_ptr<std::uint64_t> raiseCounter = std::make_shared<std::uint64_t>(0);
  std::vector<std::weak_ptr<TimerRecord>> timers;
  std::uint64_t timerCount = 0;
  std::vector<std::weak_ptr<WindowRecord>> windows;
  std::vector<TMouseButton> buttonsDown;
  std::weak_ptr<WindowRecord> grab;  // the window that got the first press of a gesture
};

namespace {

class WindowPeer : public IWindowPeer {
 public:
  WindowPeer(std::shared_ptr<WindowRecord> record, std::shared_ptr<Frame> frame,
             std::shared_ptr<std::vector<HeadlessBackend::Repaint>> repaints,
             std::shared_ptr<std::uint64_t> raiseCounter)
      : record_(std::move(record)),
        frame_(std::move(frame)),
        repaints_(std::move(repaints)),
        raiseCounter_(std::move(raiseCounter)) {}

  void SetCaption(const std::string& caption) override { record_->caption = caption; }
  void SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) override {
    record_->outer = TPoint{outerTopLeft.X + frame_->shift.X, outerTopLeft.Y + frame_->shift.Y};
    record_->clientWidth = clientWidth;
    record_->clientHeight = clientHeight;
  }
  TPoint OuterTopLeft() const override { return record_->outer; }
  TPoint ClientOrigin() const override {
    return TPoint{record_->outer.X + frame_->left, record_->outer.Y + frame_->top};
  }
  void Show() override {
    record_->visible = true;
    record_->raised = ++*raiseCounter_;
  }
  void Hide() override { record_->visible = false; }
  void Invalidate(const TRect& clientRect) override {
    repaints_->push_back({record_->form, clientRect});
  }

 private:
  std::shared_ptr<WindowRecord> record_;
  std::shared_ptr<Frame> frame_;
  std::shared_ptr<std::vector<HeadlessBackend::Repaint>> repaints_;
  std::shared_ptr<std::uint64_t> raiseCounter_;
};

class ButtonPeer : public IButtonPeer {
 public:
  void Update() override {}
};

class TimerPeer : public ITimerPeer {
 public:
  TimerPeer(std::shared_ptr<TimerRecord> record, std::shared_ptr<std::int64_t> clock)
      : record_(std::move(record)), clock_(std::move(clock)) {}
  void Start(int intervalMs) override {
    record_->interval = intervalMs;
    record_->running = intervalMs > 0;
    record_->deadline = *clock_ + intervalMs;
  }
  void Stop() override { record_->running = false; }

 private:
  std::shared_ptr<TimerRecord> record_;
  std::shared_ptr<std::int64_t> clock_;
};

TShiftState HeldButtons(const std::vector<TMouseButton>& down) {
  TShiftState s;
  for (TMouseButton b : down) {
    switch (b) {
      case TMouseButton::mbLeft:
        s << TShiftFlag::ssLeft;
        break;
      case TMouseButton::mbRight:
        s << TShiftFlag::ssRight;
        break;
      case TMouseButton::mbMiddle:
        s << TShiftFlag::ssMiddle;
        break;
    }
  }
  return s;
}

}  // namespace

HeadlessBackend::HeadlessBackend() : state_(std::make_unique<State>()) {
  // The timer peers read the clock through this shared copy of now_.
  state_->clock = std::make_shared<std::int64_t>(now_);
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::Advance(int ms) {
  const std::int64_t target = now_ + std::max(ms, 0);
  for (;;) {
    std::erase_if(state_->timers, [](const auto& w) { return w.expired(); });
    std::shared_ptr<TimerRecord> due;
    for (const auto& weak : state_->timers) {
      auto t = weak.lock();
      if (!t || !t->running || t->deadline > target) continue;
      if (!due || t->deadline < due->deadline ||
          (t->deadline == due->deadline && t->order < due->order)) {
        due = t;
      }
    }
    if (!due) break;
    now_ = std::max(now_, due->deadline);
    *state_->clock = now_;
    due->deadline += due->interval;
    // A copy: the tick may destroy the timer that owns the callback.
    auto tick = due->onTick;
    if (tick) tick();
  }
  now_ = std::max(now_, target);
  *state_->clock = now_;
}

void HeadlessBackend::SetFrame(int left, int top, int right, int bottom) {
  const TPoint shift = state_->frame->shift;
  *state_->frame = Frame{left, top, right, bottom, shift};
}

void HeadlessBackend::SetPlacementShift(TPoint shift) {
  state_->frame->shift = shift;
}

void HeadlessBackend::QueueDialogAnswer(DialogAnswer answer) {
  answers_.push_back(std::move(answer));
}

const std::vector<HeadlessBackend::Repaint>& HeadlessBackend::Repaints() const {
  return *state_->repaints;
}

void HeadlessBackend::ClearRepaints() {
  state_->repaints->clear();
}

std::unique_ptr<IWindowPeer> HeadlessBackend::CreateWindowPeer(TForm& form) {
  auto record = std::make_shared<WindowRecord>();
  record->form = &form;
  state_->windows.push_back(record);
  return std::make_unique<WindowPeer>(record, state_->frame, state_->repaints,
                                      state_->raiseCounter);
}

std::unique_ptr<IButtonPeer> HeadlessBackend::CreateButtonPeer(IWindowPeer& /*window*/,
                                                               TButton& /*button*/) {
  return std::make_unique<ButtonPeer>();
}

std::unique_ptr<ITimerPeer> HeadlessBackend::CreateTimer(std::function<void()> onTick) {
  auto record = std::make_shared<TimerRecord>();
  record->order = state_->timerCount++;
  record->onTick = std::move(onTick);
  state_->timers.push_back(record);
  return std::make_unique<TimerPeer>(record, state_->clock);
}

OpenDialogResult HeadlessBackend::RunOpenPictureDialog(const OpenDialogRequest& request) {
  dialogRequests_.push_back(request);
  DialogAnswer answer;
  if (!answers_.empty()) {
    answer = std::move(answers_.front());
    answers_.pop_front();
  }
  // Time passes inside the dialog's own loop, with timers ticking.
  Advance(answer.elapsedMs);
  if (answer.releaseInside) {
    state_->buttonsDown.clear();
    state_->grab.reset();
  }
  OpenDialogResult result;
  result.accepted = answer.accept;
  if (answer.accept) result.fileName = answer.fileName;
  return result;
}

void HeadlessBackend::ShowErrorBox(const std::string& title, const std::string& message) {
  errorBoxes_.push_back({title, message});
}

void HeadlessBackend::DrawText(Surface& /*dst*/, const TRect& /*box*/, const std::string& /*text*/,
                               TAlignment /*alignment*/, Pixel /*color*/, const TRect& /*clip*/) {}

// --- pointer -----------------------------------------------------------------------------

namespace {

std::shared_ptr<WindowRecord> WindowAt(std::vector<std::weak_ptr<WindowRecord>>& windows,
                                       TPoint screen, const Frame& frame) {
  std::shared_ptr<WindowRecord> best;
  for (const auto& weak : windows) {
    auto w = weak.lock();
    if (!w || !w->visible) continue;
    TPoint origin{w->outer.X + frame.left, w->outer.Y + frame.top};
    if (!Bounds(origin.X, origin.Y, w->clientWidth, w->clientHeight).Contains(screen)) continue;
    if (!best || w->raised > best->raised) best = w;
  }
  return best;
}

void Send(const std::shared_ptr<WindowRecord>& window, const Frame& frame, TPoint screen,
          PointerInput::Action action, TMouseButton button, TShiftState shift) {
  if (!window) return;
  PointerInput input;
  input.action = action;
  input.button = button;
  input.pos =
      TPoint{screen.X - window->outer.X - frame.left, screen.Y - window->outer.Y - frame.top};
  input.shift = shift;
  window->form->DispatchPointer(input);
}

// A press goes where the gesture's first press went, or to the window under the pointer.
void PressWith(HeadlessBackend::State& state, TPoint cursor, TMouseButton button,
               PointerInput::Action action) {
  auto& down = state.buttonsDown;
  if (std::find(down.begin(), down.end(), button) == down.end()) down.push_back(button);
  auto target = state.grab.lock();
  if (!target) {
    target = WindowAt(state.windows, cursor, *state.frame);
    state.grab = target;
  }
  Send(target, *state.frame, cursor, action, button, HeldButtons(down));
}

}  // namespace

void HeadlessBackend::MoveTo(TPoint screen) {
  cursor_ = screen;
  std::erase_if(state_->windows, [](const auto& w) { return w.expired(); });
  auto target = state_->grab.lock();
  if (!target) target = WindowAt(state_->windows, cursor_, *state_->frame);
  Send(target, *state_->frame, cursor_, PointerInput::Action::Move, TMouseButton::mbLeft,
       HeldButtons(state_->buttonsDown));
}

void HeadlessBackend::Press(TMouseButton button) {
  PressWith(*state_, cursor_, button, PointerInput::Action::Press);
}

void HeadlessBackend::Release(TMouseButton button) {
  auto& down = state_->buttonsDown;
  std::erase(down, button);
  auto target = state_->grab.lock();
  if (!target) target = WindowAt(state_->windows, cursor_, *state_->frame);
  if (down.empty()) state_->grab.reset();
  Send(target, *state_->frame, cursor_, PointerInput::Action::Release, button, HeldButtons(down));
}

void HeadlessBackend::Click(TMouseButton button) {
  Press(button);
  Release(button);
}

void HeadlessBackend::DoubleClick(TMouseButton button) {
  DoubleClickAndHold(button);
  const auto& down = state_->buttonsDown;
  if (std::find(down.begin(), down.end(), button) != down.end()) Release(button);
}

void HeadlessBackend::DoubleClickAndHold(TMouseButton button) {
  Press(button);
  Release(button);
  // The second press comes as the double-click event itself.
  PressWith(*state_, cursor_, button, PointerInput::Action::DoubleClick);
}

}  // namespace vcl::headless
