#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "vcl/controls/Component.h"
#include "vcl/graphics/Surface.h"

namespace vcl {

class IBackend;
class TWinControl;
class TForm;

// A visible thing with a parent, bounds in the parent's client coordinates, visibility and
// pointer events. Siblings are drawn in the order they were parented, later above earlier.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;  // leaves its parent; a pointer capture on it is dropped

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);  // appended above its new siblings

  // Virtual because a form answers with where its window actually is (see TForm).
  virtual int Left() const { return left_; }
  virtual int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible itself and every parent up to the form.
  bool Showing() const;
  // Top-left of this control in the client area of its topmost parent (the form); (0, 0)
  // for the form itself.
  TPoint OffsetInForm() const;

  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TForm* ParentForm() const;
  // The window system this control shows on: its form's, else the application's; nullptr
  // with neither.
  virtual IBackend* Backend() const;
  // A colour as that window system shows it (the colour itself without one).
  Pixel ResolveColor(Pixel color) const;

  void SetOnClick(TNotifyEvent e) { onClick_ = std::move(e); }
  void SetOnDblClick(TNotifyEvent e) { onDblClick_ = std::move(e); }
  void SetOnMouseDown(TMouseEvent e) { onMouseDown_ = std::move(e); }
  void SetOnMouseUp(TMouseEvent e) { onMouseUp_ = std::move(e); }
  void SetOnMouseMove(TMouseMoveEvent e) { onMouseMove_ = std::move(e); }
  const TNotifyEvent& OnClick() const { return onClick_; }
  const TNotifyEvent& OnDblClick() const { return onDblClick_; }
  const TMouseEvent& OnMouseDown() const { return onMouseDown_; }
  const TMouseEvent& OnMouseUp() const { return onMouseUp_; }
  const TMouseMoveEvent& OnMouseMove() const { return onMouseMove_; }

  // Asks the window to repaint this control's area.
  void Invalidate();

  // Draws the control into dst, with the control's top-left at origin, within clip.
  virtual void Paint(Surface& dst, TPoint origin, const TRect& clip);

  // The part of the control, in its own coordinates, that Paint covers with opaque pixels
  // whatever lies below it: what it hides, its parent need not paint.
  virtual TRect OpaqueArea() const { return {}; }

  // A handle that reads nullptr once this control is destroyed, for holders such as the
  // pointer router that must not keep a dangling pointer.
  std::shared_ptr<TControl* const> Handle() const { return handle_; }

  // Entry points of the pointer router; each raises the matching event.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);

 protected:
  // Stores a property that changes what the control shows; repaints only when it differs.
  template <class T>
  void SetAndRepaint(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    Invalidate();
  }
  // Hook for subclasses, run after the bounds have changed.
  virtual void BoundsChanged() {}
  // Hook for subclasses: Visible has changed.
  virtual void VisibilityChanged() {}
  // Hook for subclasses: the control has a new parent (or none).
  virtual void ParentChanged() {}

 private:
  friend class TWinControl;  // orphans its children when it goes
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  TNotifyEvent onClick_, onDblClick_;
  TMouseEvent onMouseDown_, onMouseUp_;
  TMouseMoveEvent onMouseMove_;
  std::shared_ptr<TControl*> handle_ = std::make_shared<TControl*>(this);
};

// A control drawn by the library into its parent's composition (images, labels, bevels).
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// A control that holds children (form, panel) or is a native widget (button, number box).
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(children_.size()); }
  TControl* Controls(int index) const { return children_.at(index); }
  // The topmost showing child whose rectangle holds p (client coordinates), or nullptr.
  TControl* ControlAtPos(TPoint p) const;

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  // Puts items in the order the Tab key visits their controls: by TabOrder, ties in the
  // order given. controlOf(item) is the item's control.
  template <class Item, class ControlOf>
  static void SortByTabOrder(std::vector<Item>& items, ControlOf controlOf) {
    std::ranges::stable_sort(items, {}, [&](const Item& item) {
      return static_cast<const TWinControl&>(controlOf(item)).TabOrder();
    });
  }

  // Paints background, then children in order, each clipped to this control.
  void Paint(Surface& dst, TPoint origin, const TRect& clip) override;

 protected:
  virtual void PaintBackground(Surface& /*dst*/, TPoint /*origin*/, const TRect& /*clip*/) {}

 private:
  friend class TControl;
  std::vector<TControl*> children_;
  int tabOrder_ = -1;
};

}  // namespace vcl
