#include "vcl/controls/Image.h"

#include "vcl/controls/Application.h"
#include "vcl/controls/PaintHelpers.h"
#include "vcl/graphics/Exceptions.h"

namespace vcl {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  TControl::SetBounds(0, 0, 105, 105);
  picture_.SetOnChange([this] { PictureChanged(); });
}

TImage::~TImage() {
  picture_.SetOnChange({});
}

void TImage::PictureChanged() {
  if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0) {
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  }
  Invalidate();
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on && picture_.Width() > 0 && picture_.Height() > 0) {
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  }
}

TCanvas& TImage::Canvas() {
  switch (picture_.Kind()) {
    case TGraphicKind::None:
      picture_.SetBitmap(TBitmap(Width(), Height(),
                                 DisplayPixelFormat(Backend() ? Backend()->ScreenDepth() : 24),
                                 clWhite));
      break;
    case TGraphicKind::Icon:
    case TGraphicKind::Metafile:
      throw EInvalidOperation(msg::kNotABitmap);
    case TGraphicKind::Bitmap:
      break;
  }
  // The bitmap object inside the picture may be a new one after any change: aim afresh.
  TBitmap& bitmap = *picture_.Bitmap();
  if (canvas_) {
    canvas_->Retarget(bitmap);
  } else {
    canvas_ = std::make_unique<TBitmapCanvas>(bitmap, [this] { picture_.Changed(); });
  }
  return *canvas_;
}

TRect TImage::DestRect() const {
  int w = picture_.Width();
  int h = picture_.Height();
  const int cw = Width();
  const int ch = Height();
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_ && w > 0 && h > 0) {
      const double aspect = static_cast<double>(w) / h;
      if (w > h) {
        w = cw;
        h = static_cast<int>(cw / aspect);
        if (h > ch) {
          h = ch;
          w = static_cast<int>(ch * aspect);
        }
      } else {
        h = ch;
        w = static_cast<int>(ch * aspect);
        if (w > cw) {
          w = cw;
          h = static_cast<int>(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r = Bounds(0, 0, w, h);
  if (center_) r = detail::Offset(r, TPoint{(cw - w) / 2, (ch - h) / 2});
  return r;
}

void TImage::SetBounds(int left, int top, int width, int height) {
  if (autoSize_) {
    width = picture_.Width();
    height = picture_.Height();
  }
  TGraphicControl::SetBounds(left, top, width, height);
}

TRect TImage::OpaqueArea() const {
  // Only a bitmap drawn without its key colour covers all it lands on.
  const TBitmap* bitmap = picture_.Bitmap();
  if (bitmap == nullptr || bitmap->Empty() || transparent_) return {};
  return DestRect().Intersect(Bounds(0, 0, Width(), Height()));
}

void TImage::Paint(Surface& dst, TPoint origin, const TRect& clip) {
  if (picture_.Empty()) return;
  // A picture that cannot be drawn (memory ran out playing a metafile) shows nothing; the
  // rest of the window still paints, and the failure is reported once the paint is over.
  try {
    static const MetafileDeviceFactory none;
    IBackend* backend = Backend();
    // A metafile renders the part its bounds show, whatever this paint's clip: a picture
    // larger than the control is played only there, and once for every partial repaint.
    picture_.Draw(dst, detail::Offset(DestRect(), origin), transparent_, clip,
                  backend ? backend->MetafileDevices() : none,
                  Bounds(origin.X, origin.Y, Width(), Height()));
  } catch (const std::exception& e) {
    if (Application)
      Application->HandleExceptionLater(e);
    else
      throw;
  }
}

}  // namespace vcl
