#include "vcl/controls/Form.h"

#include "vcl/controls/Application.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/PaintHelpers.h"
#include "vcl/controls/PointerRouter.h"
#include "vcl/graphics/Exceptions.h"

namespace vcl {

namespace {

// The window's canvas: reading it composes the client area afresh, so a copy from it
// equals what the window shows even where the real window is covered. It takes no drawing.
class FormCanvas : public TCanvas {
 public:
  explicit FormCanvas(TForm& form) : form_(form) {}

  const Surface& Pixels() override {
    return PixelsToRead(Bounds(0, 0, form_.ClientWidth(), form_.ClientHeight()));
  }

  // Composes only what the reader looks at (an export reads the panel, not the buttons).
  const Surface& PixelsToRead(const TRect& area) override {
    // The form's background covers every pixel, so the raster of the last read is painted
    // over as it is instead of being made and filled again (an export reads it each time).
    if (composed_.Width() != form_.ClientWidth() || composed_.Height() != form_.ClientHeight())
      composed_ = Surface(form_.ClientWidth(), form_.ClientHeight(), Surface::Uninitialized{});
    form_.PaintClient(composed_, area);
    return composed_;
  }

  // A same-size copy (an export) is composed straight into its target: no raster between.
  bool PaintOnto(Surface& dst, TPoint offset, const TRect& target) override {
    const TRect client = Bounds(offset.X, offset.Y, form_.ClientWidth(), form_.ClientHeight());
    const TRect inside = target.Intersect(client);
    if (inside != target) dst.FillRect(target, clBlack);
    if (!inside.Empty()) form_.Paint(dst, offset, inside);
    return true;
  }

 protected:
  Surface& BeginDraw() override { throw EInvalidOperation("Cannot draw on the window's canvas"); }
  void EndDraw() override {}

 private:
  TForm& form_;
  Surface composed_;
};

void AttachButtons(TWinControl& container, IBackend& backend, IWindowPeer& window) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* child = container.Controls(i);
    if (auto* button = dynamic_cast<TButton*>(child)) button->AttachPeer(backend, window);
    if (auto* inner = dynamic_cast<TWinControl*>(child)) AttachButtons(*inner, backend, window);
  }
}

}  // namespace

TForm::TForm(TComponent* owner)
    : TWinControl(owner), router_(std::make_unique<PointerRouter>(*this)) {
  for (TComponent* o = owner; o; o = o->Owner()) {
    if (auto* application = dynamic_cast<TApplication*>(o)) {
      backend_ = &application->Backend();
      break;
    }
  }
  if (Application) Application->FormCreated(this);
}

IBackend* TForm::Backend() const {
  return backend_ ? backend_ : TWinControl::Backend();
}

TForm::~TForm() {
  // Owned controls go first, while the router and the window peer they reach still exist.
  DestroyComponents();
  if (Application) Application->FormDestroyed(this);
  canvas_.reset();
  router_.reset();
  peer_.reset();
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (peer_) peer_->SetCaption(caption_);
}

void TForm::Show() {
  if (shown_) return;
  if (!peer_) {
    IBackend* backend = Backend();
    if (!backend) return;
    peer_ = backend->CreateWindowPeer(*this);
    AttachButtons(*this, *backend, *peer_);
  }
  peer_->SetGeometry(TPoint{TControl::Left(), TControl::Top()}, ClientWidth(), ClientHeight());
  peer_->SetCaption(caption_);
  if (onShow_) RunHandler([this] { onShow_(this); });
  shown_ = true;
  peer_->Show();
}

void TForm::Close() {
  if (shown_ && peer_) peer_->Hide();
  shown_ = false;
  if (Application && Application->MainForm() == this) Application->Terminate();
}

int TForm::Left() const {
  return peer_ ? peer_->OuterTopLeft().X : TControl::Left();
}

int TForm::Top() const {
  return peer_ ? peer_->OuterTopLeft().Y : TControl::Top();
}

TPoint TForm::ClientOrigin() const {
  return peer_ ? peer_->ClientOrigin() : TPoint{TControl::Left(), TControl::Top()};
}

TCanvas& TForm::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<FormCanvas>(*this);
  return *canvas_;
}

void TForm::DispatchPointer(const PointerInput& input) {
  router_->Route(input);
}

void TForm::PaintClient(Surface& dst, const TRect& clip) {
  Paint(dst, TPoint{}, clip);
}

void TForm::CancelCapture() {
  router_->CancelCapture();
}

TControl* TForm::CaptureControl() const {
  return router_->CaptureControl();
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (peer_) peer_->SetGeometry(TPoint{left, top}, width, height);
}

void TForm::PaintBackground(Surface& dst, TPoint /*origin*/, const TRect& clip) {
  dst.FillRect(clip, Opaque(ResolveColor(color_)));
}

}  // namespace vcl
