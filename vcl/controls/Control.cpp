/*
 * Keeps the tree of parents and children and turns changes in it into repaints of the form's
 * window. A control that moves, changes visibility or leaves its parent calls Invalidate, which
 * climbs to the root form and hands its peer a rectangle in form coordinates. Drawing runs the
 * other way: a container paints its background and then its children, passing each one its origin
 * and a narrower clip. Parent links and child lists are raw pointers, so both destructors unlink
 * them.
 */
#include "vcl/controls/Control.h"

#include <algorithm>

#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"
#include "vcl/controls/PaintHelpers.h"

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // Anyone holding the handle (a pointer capture) now sees the control gone.
  *handle_ = nullptr;
  if (parent_) {
    // Must run while parent_ is still set, since the form is found by climbing the parents.
    Invalidate();
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_ || parent == this) return;
  if (parent_) {
    // Marks the place being left; once parent_ changes, Invalidate would reach the new form
    // instead.
    Invalidate();
    std::erase(parent_->children_, this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    Invalidate();
  }
  ParentChanged();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // This call marks the old rectangle and the one after the assignments the new one, so a move
  // repaints both places.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  BoundsChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Invalidate();
  VisibilityChanged();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

TPoint TControl::OffsetInForm() const {
  TPoint off;
  // The root's own position is left out: a control at (10, 5) in a panel at (20, 30) on a form
  // gives (30, 35).
  for (const TControl* c = this; c->parent_; c = c->parent_) {
    off.X += c->left_;
    off.Y += c->top_;
  }
  return off;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  const TControl* root = this;
  while (root->parent_) root = root->parent_;
  TPoint origin{root->left_, root->top_};
  // A form's Left and Top describe the outer window, so its client origin replaces them.
  if (auto* form = dynamic_cast<const TForm*>(root)) origin = form->ClientOrigin();
  const TPoint off = OffsetInForm();
  return TPoint{p.X + off.X + origin.X, p.Y + off.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  // With client (0, 0) at screen (130, 85), screen (140, 90) becomes (10, 5).
  TPoint zero = ClientToScreen(TPoint{});
  return TPoint{p.X - zero.X, p.Y - zero.Y};
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

IBackend* TControl::Backend() const {
  // The form != this test stops endless recursion: TForm::Backend falls back to this function when
  // it has no backend of its own.
  if (const TForm* form = ParentForm(); form && form != this) return form->Backend();
  return Application ? &Application->Backend() : nullptr;
}

Pixel TControl::ResolveColor(Pixel color) const {
  IBackend* backend = Backend();
  return backend ? backend->ResolveColor(color) : color;
}

void TControl::Invalidate() {
  TForm* form = ParentForm();
  if (!form || !form->Peer()) return;
  if (form == this) {
    form->Peer()->Invalidate(Bounds(0, 0, width_, height_));
    return;
  }
  const TPoint off = OffsetInForm();
  form->Peer()->Invalidate(Bounds(off.X, off.Y, width_, height_));
}

void TControl::Paint(Surface& /*dst*/, TPoint /*origin*/, const TRect& /*clip*/) {}

// Handlers run from a copy so that they may rebind themselves or free the control.
void TControl::Click() {
  if (auto handler = onClick_) handler(this);
}

void TControl::DblClick() {
  if (auto handler = onDblClick_) handler(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (auto handler = onMouseDown_) handler(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (auto handler = onMouseUp_) handler(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (auto handler = onMouseMove_) handler(this, shift, x, y);
}

TWinControl::~TWinControl() {
  // Children owned elsewhere outlive their parent: they become parentless.
  for (TControl* child : children_) child->parent_ = nullptr;
  children_.clear();
}

TControl* TWinControl::ControlAtPos(TPoint p) const {
  // Backwards, because later siblings are drawn above earlier ones.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(p)) return *it;
  }
  return nullptr;
}

void TWinControl::Paint(Surface& dst, TPoint origin, const TRect& clip) {
  const TRect area = clip.Intersect(Bounds(origin.X, origin.Y, Width(), Height()))
                         .Intersect(Bounds(0, 0, dst.Width(), dst.Height()));
  if (area.Empty()) return;
  // Painting starts at the topmost child that hides the whole area (a picture filling its
  // panel): the background and the children below it would only be painted over.
  std::size_t first = 0;
  bool hidden = false;
  for (std::size_t i = children_.size(); i-- > 0 && !hidden;) {
    const TControl* child = children_[i];
    if (!child->Visible()) continue;
    const TRect opaque =
        detail::Offset(child->OpaqueArea(), {origin.X + child->Left(), origin.Y + child->Top()});
    // A child covering only part of the area gives a smaller intersection, so the search goes on
    // to the sibling below.
    hidden = opaque.Intersect(area) == area;
    first = i;
  }
  if (!hidden) {
    first = 0;
    PaintBackground(dst, origin, area);
  }
  for (std::size_t i = first; i < children_.size(); ++i) {
    TControl* child = children_[i];
    if (!child->Visible()) continue;
    TPoint at{origin.X + child->Left(), origin.Y + child->Top()};
    // The clip stays within both the child's bounds and this control's, so it can only shrink with
    // depth.
    const TRect childClip = area.Intersect(Bounds(at.X, at.Y, child->Width(), child->Height()));
    if (childClip.Empty()) continue;
    child->Paint(dst, at, childClip);
  }
}

}  // namespace vcl
