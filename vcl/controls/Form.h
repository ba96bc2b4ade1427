#pragma once

#include <memory>
#include <string>

#include "vcl/controls/Backend.h"
#include "vcl/controls/Control.h"
#include "vcl/graphics/Canvas.h"

namespace vcl {

class PointerRouter;

// A top-level window, of a fixed size (both backends give it a frame the user cannot
// resize). Left and Top are the outer window's screen position; children sit in
// the client area. All pointer routing for the window goes through DispatchPointer.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }
  Pixel Color() const { return color_; }
  void SetColor(Pixel color) { SetAndRepaint(color_, color); }

  void SetOnShow(TNotifyEvent e) { onShow_ = std::move(e); }

  void Show();   // creates the peer on first use, raises OnShow, shows the window
  void Close();  // hides; closing the main form ends the application's loop
  bool IsShown() const { return shown_; }

  // The outer window's top-left as the window system placed it, which may differ from the
  // requested one; the requested position until the window exists.
  int Left() const override;
  int Top() const override;
  // Screen position of the client area's top-left.
  TPoint ClientOrigin() const;

  // What the window shows, composed by the library; copies read from it.
  TCanvas& Canvas();

  // The backend of the application that owns this form, else the running application's.
  IBackend* Backend() const override;

  // Backend entry points.
  void DispatchPointer(const PointerInput& input);
  void PaintClient(Surface& dst, const TRect& clip);  // dst is client-sized
  IWindowPeer* Peer() const { return peer_.get(); }
  // Drops any pointer capture, sending the captured control a left release at (-1, -1).
  void CancelCapture();
  TControl* CaptureControl() const;

  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void PaintBackground(Surface& dst, TPoint origin, const TRect& clip) override;

 private:
  IBackend* backend_ = nullptr;  // of an owning application
  std::string caption_;
  Pixel color_ = clBtnFace;
  TNotifyEvent onShow_;
  bool shown_ = false;
  std::unique_ptr<IWindowPeer> peer_;
  std::unique_ptr<PointerRouter> router_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace vcl
