#include "vcl/backends/qt/WindowFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "vcl/backends/qt/DevicePixels.h"
#include "vcl/controls/Application.h"
#include "vcl/controls/Form.h"

namespace vcl::qt {

namespace {

TRect ToDevice(const TRect& layout, const PixelGrid& grid) {
  return Rect(grid.ToDevice(layout.Left), grid.ToDevice(layout.Top), grid.ToDevice(layout.Right),
              grid.ToDevice(layout.Bottom));
}

// Each device pixel takes the layout pixel that covers it; device pixels past the last
// layout pixel's (the window's device size is rounded) repeat it.
void ScaleNearest(const Surface& from, Surface& to, const TRect& area, const PixelGrid& grid) {
  std::vector<int> columns(static_cast<std::size_t>(area.Width()));
  for (int x = area.Left; x < area.Right; ++x)
    columns[static_cast<std::size_t>(x - area.Left)] = std::min(grid.ToLayout(x), from.Width() - 1);
  for (int y = area.Top; y < area.Bottom; ++y) {
    const Pixel* in = from.Row(std::min(grid.ToLayout(y), from.Height() - 1));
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
  const PixelGrid grid(ratio);
  const TRect covering = Rect(grid.ToLayout(scaled.Left), grid.ToLayout(scaled.Top),
                              std::min(width, grid.ToLayout(scaled.Right - 1) + 1),
                              std::min(height, grid.ToLayout(scaled.Bottom - 1) + 1));
  text_->target = &layout_;
  text_->runs.clear();
  PaintClient(covering);
  text_->target = nullptr;
  ScaleNearest(layout_, device_, scaled, grid);
  for (const PendingText::Run& run : text_->runs)
    DrawTextOn(device_, ToDevice(run.box, grid), run.text, run.alignment, run.color,
               ToDevice(run.clip, grid).Intersect(scaled), ratio);
  text_->runs.clear();
  return {&device_, scaled};
}

}  // namespace vcl::qt
