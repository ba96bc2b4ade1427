#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vcl/controls/Backend.h"

namespace vcl::headless {

// A deterministic backend for tests: virtual time, a scripted pointer in screen
// coordinates, scripted dialog answers and recorded error boxes. Nothing here is global.
class HeadlessBackend : public IBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // --- virtual clock -----------------------------------------------------------------
  std::int64_t Now() const { return now_; }
  // Moves time forward, firing each due timer at its deadline in deadline order (ties in
  // timer creation order); a handler may stop or start timers as it runs.
  void Advance(int ms);

  // --- pointer (screen coordinates) ----------------------------------------------------
  // Each call sends the matching input to the window under the pointer (or the one that
  // holds the implicit grab), in its client coordinates, as a window system would.
  void MoveTo(TPoint screen);
  void Press(TMouseButton button);
  void Release(TMouseButton button);
  void Click(TMouseButton button);  // press + release at the current position
  // Press, release, double-click, release; the last release is sent only while the button
  // is still down (a dialog answer may have let go of it).
  void DoubleClick(TMouseButton button);
  // Press, release, double-click, with the button left down.
  void DoubleClickAndHold(TMouseButton button);
  TPoint CursorPos() override { return cursor_; }

  // --- window frame (simulated window manager) -----------------------------------------
  // Frame sizes around the client area; default 0 (no window manager).
  void SetFrame(int left, int top, int right, int bottom);
  // Windows placed this far from the position they ask for, as a compositor that places
  // windows itself does; default none.
  void SetPlacementShift(TPoint shift);

  // --- dialogs and error boxes -----------------------------------------------------------
  struct DialogAnswer {
    bool accept = false;
    std::string fileName;  // full path returned on accept
    int elapsedMs = 0;     // virtual time that passes while the dialog is open
    // The user lets go of every button while the dialog is open; the dialog's own loop
    // takes those releases, so no window of ours sees them.
    bool releaseInside = false;
  };
  void QueueDialogAnswer(DialogAnswer answer);
  const std::vector<OpenDialogRequest>& DialogRequests() const { return dialogRequests_; }
  struct ErrorBox {
    std::string title, message;
  };
  const std::vector<ErrorBox>& ErrorBoxes() const { return errorBoxes_; }

  // Repaint requests from the window peers, in order, for tests that check a change shows.
  struct Repaint {
    const TForm* form;
    TRect rect;  // client coordinates
  };
  const std::vector<Repaint>& Repaints() const;
  void ClearRepaints();

  void SetExecutablePath(std::string path) { exePath_ = std::move(path); }
  void SetScreenDepth(int bits) { depth_ = bits; }
  // Where metafile pictures are painted; none (transparent pictures) until set.
  void SetMetafileDevices(MetafileDeviceFactory devices) { metafileDevices_ = std::move(devices); }

  // --- IBackend ----------------------------------------------------------------------------
  std::unique_ptr<IWindowPeer> CreateWindowPeer(TForm& form) override;
  std::unique_ptr<IButtonPeer> CreateButtonPeer(IWindowPeer& window, TButton& button) override;
  std::unique_ptr<ITimerPeer> CreateTimer(std::function<void()> onTick) override;
  OpenDialogResult RunOpenPictureDialog(const OpenDialogRequest& request) override;
  void ShowErrorBox(const std::string& title, const std::string& message) override;
  void RunEventLoop() override {}
  void QuitEventLoop() override {}
  std::string ExecutablePath() override { return exePath_; }
  int ScreenDepth() override { return depth_; }
  const MetafileDeviceFactory& MetafileDevices() const override { return metafileDevices_; }
  void DrawText(Surface& dst, const TRect& box, const std::string& text, TAlignment alignment,
                Pixel color, const TRect& clip) override;

  // Implementation details shared with the peers.
  struct State;

 private:
  std::int64_t now_ = 0;
  TPoint cursor_;
  std::deque<DialogAnswer> answers_;
  std::vector<OpenDialogRequest> dialogRequests_;
  std::vector<ErrorBox> errorBoxes_;
  std::string exePath_ = "/opt/vlmrqle/vlmrqle";
  int depth_ = 24;
  MetafileDeviceFactory metafileDevices_;
  std::unique_ptr<State> state_;
};

}  // namespace vcl::headless
