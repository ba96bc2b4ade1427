#pragma once

#include <QPoint>
#include <optional>

#include "vcl/graphics/Types.h"

class QMouseEvent;
class QWidget;

namespace vcl::qt {

// The library lays out and routes in layout pixels; Qt shows each on scale (its device pixel
// ratio, not always whole) device pixels. As in the Win32 backend, layout pixel x covers
// device pixels floor(x * scale) .. floor((x + 1) * scale) - 1, and every position from the
// window system is converted by that one rule.
class PixelGrid {
 public:
  explicit PixelGrid(double scale) : scale_(scale > 0 ? scale : 1.0) {}
  double Scale() const { return scale_; }
  int ToDevice(int layout) const;
  int ToLayout(int device) const;  // the layout pixel that covers this device pixel

 private:
  double scale_;
};

// A top-level window's place on the screen and the pointer's, in layout pixels. Screen
// positions count from the window's outer corner and then from its client origin on the
// device, so that the pointer's screen position minus the client origin is always its
// position in the client area, wherever the window manager put the window. Exact on X11,
// where the server is asked for device positions; elsewhere Qt's own (whole) positions.
class WindowPixels {
 public:
  explicit WindowPixels(const QWidget& window);

  PixelGrid Grid() const;
  TPoint OuterTopLeft() const;
  TPoint ClientOrigin() const;
  // A pointer event's position in the client area.
  TPoint ClientPos(const QMouseEvent& event) const;
  // The pointer's screen position.
  TPoint CursorPos() const;

 private:
  struct Device {
    QPoint outer;
    QPoint client;
  };
  std::optional<Device> DeviceOrigins() const;
  TPoint ClientOrigin(const Device& device) const;
  const QWidget& window_;
};

// The pointer's screen position when no window of the library is there to count from.
TPoint UnplacedCursorPos();

}  // namespace vcl::qt
