#pragma once

#include <memory>
#include <string>

#include "vcl/controls/Backend.h"
#include "vcl/controls/Control.h"

namespace vcl {

// A native push button. A click (by the native peer, or a left press and release over it
// through the router) raises OnClick.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  void SetBounds(int left, int top, int width, int height) override;

  // Called when its form gets a window peer; keeps the native peer in step from then on.
  void AttachPeer(IBackend& backend, IWindowPeer& window);

 protected:
  void VisibilityChanged() override;
  void ParentChanged() override;

 private:
  void UpdatePeer();
  std::string caption_;
  std::unique_ptr<IButtonPeer> peer_;
};

}  // namespace vcl
