#pragma once

#include <memory>

#include "vcl/backends/qt/Text.h"
#include "vcl/graphics/Surface.h"

namespace vcl {
class TForm;
}

namespace vcl::qt {

// What a form's window shows, kept between paints. The library composes it in layout
// pixels; at a device pixel ratio other than 1 it is scaled to the device nearest-neighbour,
// so that pictures keep their hard edges, and the labels' text is drawn over that at the
// device's resolution.
class WindowFrame {
 public:
  WindowFrame(TForm& form, std::shared_ptr<PendingText> text)
      : form_(form), text_(std::move(text)) {}

  struct Shown {
    Surface* pixels = nullptr;  // device pixels of the whole window
    TRect area;                 // what was painted afresh, in those pixels
  };
  // Composes dirty (layout pixels) of a window of width x height layout pixels.
  Shown Compose(const TRect& dirty, int width, int height, double ratio);

 private:
  void PaintClient(const TRect& dirty);
  TForm& form_;
  std::shared_ptr<PendingText> text_;
  Surface layout_;
  Surface device_;  // only when the ratio is not 1
};

}  // namespace vcl::qt
