#include "vcl/backends/qt/WindowFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace vcl::qt {

namespace {

// A layout pixel x covers device pixels ToDevice(x) .. ToDevice(x + 1) - 1, the rule by which
// the Win32 backend shows a layout pixel and reads the pointer.
int ToDevice(int layout, double ratio) {
  return static_cast<int>(std::floor(layout * ratio));
}

TRect ToDevice(const TRect& layout, double ratio) {
  return Rect(ToDevice(layout.Left, ratio), ToDevice(layout.Top, ratio),
              ToDevice(layout.Right, ratio), ToDevice(layout.Bottom, ratio));
}

// The layout pixel that covers this device pixel: a first guess, corrected against ToDevice
// so that the two agree however the division rounded.
int ToLayout(int device, double ratio) {
  int layout = static_cast<int>(std::floor(device / ratio));
  while (ToDevice(layout + 1, ratio) <= device) ++layout;
  while (ToDevice(layout, ratio) > device) --layout;
  return layout;
}

// Each device pixel takes the layout pixel that covers it; device pixels past the last
// layout pixel's (the window's device size is rounded) repeat it.
void ScaleNearest(const Surface& from, Surface& to, const TRect& area, double ratio) {
  std::vector<int> columns(static_cast<std::size_t>(area.Width()));
  for (int x = area.Left; x < area.Right; ++x)
    columns[static_cast<std::size_t>(x - area.Left)] =
        std::min(ToLayout(x, ratio), from.Width() - 1);
  for (int y = area.Top; y < area.Bottom; ++y) {
    const Pixel* in = from.Row(std::min(ToLayout(y, ratio), from.Height() - 1));
    Pixel* out = to.Row(y) + area.Left;
    for (std::size_t i = 0; i < columns.size(); ++i) out[i] = in[columns[i]];
  }
}

}  // namespace

void WindowFrame::PaintClient(const TRect& dirty) {
  // An exception must not leave a paint event (Qt would end the program): a failure is
  // shown once the paint is over.
  try {
    form_.PaintClient(layout_, dirty);
  } catch (const std::exception& e) {
    if (Application) Application->HandleExceptionLater(e);
  }
}

WindowFrame::Shown WindowFrame::Compose(const TRect& dirty, int width, int height, double ratio) {
  if (layout_.Width() != width || layout_.Height() != height)
    layout_ = Surface(width, height, form_.Color());
  const TRect area = dirty.Intersect(Bounds(0, 0, width, height));
  if (ratio == 1.0) {
    device_ = Surface();
    if (!area.Empty()) PaintClient(area);
    return {&layout_, area};
  }

  // Qt rounds a window's device size; every device pixel of it is painted.
  const int dw = static_cast<int>(std::ceil(width * ratio - 1e-9));
  const int dh = static_cast<int>(std::ceil(height * ratio - 1e-9));
  if (device_.Width() != dw || device_.Height() != dh) device_ = Surface(dw, dh, form_.Color());
  if (area.Empty()) return {&device_, TRect{}};
  // Qt clips the paint to the dirty rectangle rounded to device pixels in a way of its own:
  // a pixel more on each side is composed, and what lies outside Qt's clip is not drawn.
  // Every device pixel inside it is painted afresh, so none shows an older picture.
  const TRect scaled = Rect(std::max(0, static_cast<int>(std::floor(area.Left * ratio)) - 1),
                            std::max(0, static_cast<int>(std::floor(area.Top * ratio)) - 1),
                            std::min(dw, static_cast<int>(std::ceil(area.Right * ratio)) + 1),
                            std::min(dh, static_cast<int>(std::ceil(area.Bottom * ratio)) + 1));
  const TRect covering = Rect(ToLayout(scaled.Left, ratio), ToLayout(scaled.Top, ratio),
                              std::min(width, ToLayout(scaled.Right - 1, ratio) + 1),
                              std::min(height, ToLayout(scaled.Bottom - 1, ratio) + 1));
  text_->target = &layout_;
  text_->runs.clear();
  PaintClient(covering);
  text_->target = nullptr;
  ScaleNearest(layout_, device_, scaled, ratio);
  for (const PendingText::Run& run : text_->runs)
    DrawTextOn(device_, ToDevice(run.box, ratio), run.text, run.alignment, run.color,
               ToDevice(run.clip, ratio).Intersect(scaled), ratio);
  text_->runs.clear();
  return {&device_, scaled};
}

}  // namespace vcl::qt
