#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/controls/Backend.h"
#include "vcl/controls/Component.h"

namespace vcl {

class TForm;

// The application object: title, forms, the event loop and the default exception handler.
// Construct exactly one per run on a backend; it is reachable as the global Application
// while it lives.
class TApplication : public TComponent {
 public:
  explicit TApplication(IBackend& backend);
  ~TApplication() override;

  void Initialize() {}
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) {
    title_ = std::move(title);
    backend_.SetApplicationTitle(title_);
  }

  // Creates a form owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = new T(this);
    RegisterForm(reference);
  }
  TForm* MainForm() const { return mainForm_; }

  void ShowMainForm();  // shows the main form (raising its OnShow)
  // ShowMainForm, then the event loop until the main form closes; no loop at all when the
  // main form closed while it was shown.
  void Run();
  // Ends the event loop; asked for while no loop runs, it ends the next one before it starts.
  void Terminate();

  // The form a modal box belongs to when the window system names no active window: the
  // main form while its window exists, else the first form whose window does, else none.
  TForm* DialogOwner() const;

  std::string ExeName() const;
  IBackend& Backend() const { return backend_; }

  // The default handler: cancels any pointer capture, then shows the message in an error
  // box titled with Title(), adding a full stop when the last character sorts after '.'.
  void HandleException(const std::exception& e);
  // For a failure where no box may open (inside a paint): the message goes to
  // HandleException once the event loop is back, once however often it came before then.
  void HandleExceptionLater(const std::exception& e);
  // Runs one event handler; an exception ends it and goes to HandleException.
  void Dispatch(const std::function<void()>& handler);

  // The text the error box shows for a message.
  static std::string ErrorBoxText(const std::string& message);

 private:
  friend class TForm;  // forms sign in and out, whoever owns them
  void RegisterForm(TForm* form);
  void FormCreated(TForm* form) { forms_.push_back(form); }
  void FormDestroyed(TForm* form);
  IBackend& backend_;
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool looping_ = false;        // inside the backend's event loop
  bool quitRequested_ = false;  // a Terminate while no loop ran, for the next one
  std::vector<TForm*> forms_;   // every live form, for cancelling captures
  std::unique_ptr<ITimerPeer> laterTimer_;
  std::vector<std::string> later_;  // messages waiting for laterTimer_
};

extern TApplication* Application;

// Runs one event handler the way the event loop does: through Application->Dispatch, so an
// exception ends the handler and is reported, or directly (exceptions propagate) while there
// is no application. Returns false when the handler ended in a reported exception.
// Routing, timers, controls and backends run every user handler through this.
bool RunHandler(const std::function<void()>& handler);

// The system pointer.
class TMouse {
 public:
  TPoint CursorPos() const;  // screen pixels
};
extern TMouse* Mouse;

}  // namespace vcl
