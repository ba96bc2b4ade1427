#include "vcl/controls/Application.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "vcl/controls/Form.h"

namespace vcl {

TApplication* Application = nullptr;
TMouse* Mouse = nullptr;

namespace {
// The mouse object holds no state of its own; it only asks the backend.
TMouse theMouse;
}  // namespace

TApplication::TApplication(IBackend& backend) : TComponent(nullptr), backend_(backend) {
  Application = this;
  Mouse = &theMouse;
}

TApplication::~TApplication() {
  // Forms still need the application (timers, peers) while they go.
  DestroyComponents();
  if (Application == this) {
    Application = nullptr;
    Mouse = nullptr;
  }
}

void TApplication::RegisterForm(TForm* form) {
  if (!mainForm_) mainForm_ = form;
}

void TApplication::FormDestroyed(TForm* form) {
  std::erase(forms_, form);
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::ShowMainForm() {
  if (mainForm_) mainForm_->Show();
}

void TApplication::Run() {
  ShowMainForm();
  if (std::exchange(quitRequested_, false)) return;
  looping_ = true;
  backend_.RunEventLoop();
  looping_ = false;
}

void TApplication::Terminate() {
  // The window systems forget a quit asked for before their loop starts.
  if (!looping_) quitRequested_ = true;
  backend_.QuitEventLoop();
}

TForm* TApplication::DialogOwner() const {
  if (mainForm_ && mainForm_->Peer()) return mainForm_;
  for (TForm* form : forms_)
    if (form->Peer()) return form;
  return nullptr;
}

std::string TApplication::ExeName() const {
  return backend_.ExecutablePath();
}

void TApplication::HandleException(const std::exception& e) {
  // A form may vanish from the list while its captured control handles the release.
  const std::vector<TForm*> forms = forms_;
  for (TForm* form : forms) {
    if (std::find(forms_.begin(), forms_.end(), form) != forms_.end()) form->CancelCapture();
  }
  backend_.ShowErrorBox(title_, ErrorBoxText(e.what()));
}

void TApplication::HandleExceptionLater(const std::exception& e) {
  std::string message = e.what();
  if (std::find(later_.begin(), later_.end(), message) == later_.end())
    later_.push_back(std::move(message));
  if (!laterTimer_) {
    laterTimer_ = backend_.CreateTimer([this] {
      laterTimer_->Stop();
      for (const std::string& m : std::exchange(later_, {})) HandleException(std::runtime_error(m));
    });
  }
  laterTimer_->Start(1);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

bool RunHandler(const std::function<void()>& handler) {
  if (!Application) {
    handler();
    return true;
  }
  bool completed = false;
  Application->Dispatch([&] {
    handler();
    completed = true;
  });
  return completed;
}

std::string TApplication::ErrorBoxText(const std::string& message) {
  // Every byte of a multi-byte UTF-8 character is above '.', as is its code point, so the
  // last byte decides.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

TPoint TMouse::CursorPos() const {
  return Application ? Application->Backend().CursorPos() : TPoint{};
}

}  // namespace vcl
