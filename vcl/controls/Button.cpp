/*
 * Mirrors a button control into its native peer. Caption, bounds, visibility and parent changes
 * all end in UpdatePeer, which does nothing until AttachPeer has created the peer.
 */
#include "vcl/controls/Button.h"

#include "vcl/controls/Form.h"

namespace vcl {

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  TControl::SetBounds(0, 0, 75, 25);
}

TButton::~TButton() {
  peer_.reset();
}

void TButton::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  UpdatePeer();
}

void TButton::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  UpdatePeer();
}

void TButton::AttachPeer(IBackend& backend, IWindowPeer& window) {
  peer_ = backend.CreateButtonPeer(window, *this);
  UpdatePeer();
}

void TButton::VisibilityChanged() {
  UpdatePeer();
}

void TButton::ParentChanged() {
  // A button put on a window that already exists gets its native peer at once.
  TForm* form = ParentForm();
  // Without a window yet, the peer comes later, when TForm::Show walks its children; an existing
  // peer is never replaced here.
  if (IBackend* backend = Backend(); !peer_ && form && form->Peer() && backend) {
    AttachPeer(*backend, *form->Peer());
    return;
  }
  UpdatePeer();
}

void TButton::UpdatePeer() {
  if (peer_) peer_->Update();
}

}  // namespace vcl
