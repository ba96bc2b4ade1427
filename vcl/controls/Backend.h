#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vcl/controls/Events.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/Surface.h"

namespace vcl {

class TForm;
class TButton;

// Pointer input as the window system reports it, in the form's client coordinates. The
// library applies all routing rules (capture, double-click sequence) itself.
struct PointerInput {
  enum class Action { Move, Press, Release, DoubleClick };
  Action action = Action::Move;
  TMouseButton button = TMouseButton::mbLeft;  // Press, Release, DoubleClick
  TPoint pos;                                  // client coordinates of the form
  TShiftState shift;                           // modifier keys and buttons held
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// The window peer of a form: a top-level window whose client area shows what the library
// composes (TForm::PaintClient) and which sends pointer input to TForm::DispatchPointer.
class IWindowPeer {
 public:
  virtual ~IWindowPeer() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  // Requested outer top-left on the screen and fixed client size.
  virtual void SetGeometry(TPoint outerTopLeft, int clientWidth, int clientHeight) = 0;
  virtual TPoint OuterTopLeft() const = 0;  // where the window actually is
  virtual TPoint ClientOrigin() const = 0;  // screen position of client (0, 0)
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Invalidate(const TRect& clientRect) = 0;  // repaint request, coalesced
};

// A native push button on a window; the peer calls TButton::Click through
// TApplication::Dispatch when the user clicks it.
class IButtonPeer {
 public:
  virtual ~IButtonPeer() = default;
  virtual void Update() = 0;  // re-read caption, bounds, visibility, tab order
};

class ITimerPeer {
 public:
  virtual ~ITimerPeer() = default;
  virtual void Start(int intervalMs) = 0;  // (re)starts the interval from now
  virtual void Stop() = 0;
};

struct OpenDialogRequest {
  std::string filter;      // "Bitmaps (*.bmp)|*.bmp"
  std::string initialDir;  // may not exist
  std::string fileName;    // full path chosen last time, or empty
};

struct OpenDialogResult {
  bool accepted = false;
  std::string fileName;  // full path; may name a file that does not exist
};

// What the library needs from a window system. Backends translate events in and pictures
// out; they hold no program state and are never singletons.
class IBackend {
 public:
  virtual ~IBackend() = default;

  virtual std::unique_ptr<IWindowPeer> CreateWindowPeer(TForm& form) = 0;
  virtual std::unique_ptr<IButtonPeer> CreateButtonPeer(IWindowPeer& window, TButton& button) = 0;
  // onTick runs on the event loop at each interval, also inside modal dialogs.
  virtual std::unique_ptr<ITimerPeer> CreateTimer(std::function<void()> onTick) = 0;

  virtual TPoint CursorPos() = 0;  // screen pixels
  // Modal; runs a nested loop in which timers keep ticking.
  virtual OpenDialogResult RunOpenPictureDialog(const OpenDialogRequest& request) = 0;
  // Modal error box: stop sign, one OK button, exactly this title and text.
  virtual void ShowErrorBox(const std::string& title, const std::string& message) = 0;

  virtual void RunEventLoop() = 0;  // returns after QuitEventLoop
  virtual void QuitEventLoop() = 0;

  virtual std::string ExecutablePath() = 0;
  virtual int ScreenDepth() = 0;  // bits per pixel of the display

  // The application title, for a system whose taskbar names a program by a window of the
  // application's own rather than by its forms' captions.
  virtual void SetApplicationTitle(const std::string& /*title*/) {}
  // The colour a control's colour value shows as: clBtnFace stands for the system's button
  // face where the system lets the user choose it.
  virtual Pixel ResolveColor(Pixel color) { return color; }

  // Where this window system paints metafile pictures, for everything drawn on its windows.
  virtual const MetafileDeviceFactory& MetafileDevices() const = 0;

  // Renders one line of UTF-8 text into box (clipped to clip) in the window's font.
  virtual void DrawText(Surface& dst, const TRect& box, const std::string& text,
                        TAlignment alignment, Pixel color, const TRect& clip) = 0;
};

}  // namespace vcl
