#include "vcl/backends/qt/DevicePixels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <memory>

#if defined(VLMR_QT_XCB) && QT_CONFIG(xcb)
#define VLMR_ASK_X_SERVER 1
#include <xcb/xcb.h>
#else
#define VLMR_ASK_X_SERVER 0
#endif

namespace vcl::qt {

int PixelGrid::ToDevice(int layout) const {
  return static_cast<int>(std::floor(layout * scale_));
}

int PixelGrid::ToLayout(int device) const {
  // The largest x with ToDevice(x) <= device: a first guess, then corrected against
  // ToDevice itself so that the two agree whatever the division rounded.
  int x = static_cast<int>(std::floor(device / scale_));
  while (ToDevice(x + 1) <= device) ++x;
  while (ToDevice(x) > device) --x;
  return x;
}

namespace {

#if VLMR_ASK_X_SERVER
// Qt scales only what it reports; the X server knows the device pixels. On X11 the whole of a
// window's device pixel ratio is Qt's scaling.
xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Wrap(T* reply) {
  return Reply<T>(reply, &std::free);
}

xcb_window_t DefaultRoot(xcb_connection_t* c) {
  const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  if (it.rem <= 0) return XCB_WINDOW_NONE;
  return it.data->root;
}

std::optional<QPoint> DevicePointer(xcb_connection_t* c, xcb_window_t root) {
  auto p = Wrap(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
  if (!p) return std::nullopt;
  return QPoint(p->root_x, p->root_y);
}
#endif

bool OnX11() {
#if VLMR_ASK_X_SERVER
  return Connection() != nullptr;
#else
  return false;
#endif
}

double ScaleOf(const QWidget& window) {
  if (const QWindow* handle = window.windowHandle()) return handle->devicePixelRatio();
  return window.devicePixelRatioF();
}

TPoint ToPoint(const QPoint& p) {
  return Point(p.x(), p.y());
}

}  // namespace

WindowPixels::WindowPixels(const QWidget& window) : window_(window) {}

PixelGrid WindowPixels::Grid() const {
  return PixelGrid(ScaleOf(window_));
}

std::optional<WindowPixels::Device> WindowPixels::DeviceOrigins() const {
#if VLMR_ASK_X_SERVER
  xcb_connection_t* c = Connection();
  const auto window = static_cast<xcb_window_t>(window_.internalWinId());
  if (!c || window == XCB_WINDOW_NONE) return std::nullopt;
  // The outer corner is that of the window manager's frame: the ancestor just below the root
  // (the window itself when nothing reparented it).
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_window_t frame = window;
  for (int depth = 0; depth < 64; ++depth) {
    auto tree = Wrap(xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr));
    if (!tree) return std::nullopt;
    root = tree->root;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    frame = tree->parent;
  }
  auto client = Wrap(xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
  auto outer = Wrap(xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr));
  if (!client || !outer) return std::nullopt;
  return Device{QPoint(outer->x, outer->y), QPoint(client->dst_x, client->dst_y)};
#else
  return std::nullopt;
#endif
}

TPoint WindowPixels::OuterTopLeft() const {
  if (const auto d = DeviceOrigins()) {
    const PixelGrid grid = Grid();
    return Point(grid.ToLayout(d->outer.x()), grid.ToLayout(d->outer.y()));
  }
  return ToPoint(window_.frameGeometry().topLeft());
}

TPoint WindowPixels::ClientOrigin(const Device& d) const {
  const PixelGrid grid = Grid();
  const QPoint inner = d.client - d.outer;
  return Point(grid.ToLayout(d.outer.x()) + grid.ToLayout(inner.x()),
               grid.ToLayout(d.outer.y()) + grid.ToLayout(inner.y()));
}

TPoint WindowPixels::ClientOrigin() const {
  if (const auto d = DeviceOrigins()) return ClientOrigin(*d);
  return ToPoint(window_.mapToGlobal(QPoint(0, 0)));
}

TPoint WindowPixels::ClientPos(const QMouseEvent& event) const {
  if (!OnX11()) return ToPoint(event.position().toPoint());
  // The event's own position is already rounded to whole layout pixels; the window's
  // (scene) position keeps the fraction, from which the device pixel comes back exactly.
  const PixelGrid grid = Grid();
  const QPointF local = event.scenePosition();
  return Point(grid.ToLayout(static_cast<int>(std::lround(local.x() * grid.Scale()))),
               grid.ToLayout(static_cast<int>(std::lround(local.y() * grid.Scale()))));
}

TPoint WindowPixels::CursorPos() const {
#if VLMR_ASK_X_SERVER
  if (const auto d = DeviceOrigins()) {
    if (const auto p = DevicePointer(Connection(), DefaultRoot(Connection()))) {
      const PixelGrid grid = Grid();
      const TPoint origin = ClientOrigin(*d);
      const QPoint inside = *p - d->client;
      return Point(origin.X + grid.ToLayout(inside.x()), origin.Y + grid.ToLayout(inside.y()));
    }
  }
#endif
  return ToPoint(QCursor::pos());
}

TPoint UnplacedCursorPos() {
#if VLMR_ASK_X_SERVER
  if (xcb_connection_t* c = Connection())
    if (const auto p = DevicePointer(c, DefaultRoot(c))) {
      const PixelGrid grid(qApp->devicePixelRatio());
      return Point(grid.ToLayout(p->x()), grid.ToLayout(p->y()));
    }
#endif
  return ToPoint(QCursor::pos());
}

}  // namespace vcl::qt
