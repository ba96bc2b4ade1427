#include "vcl/graphics/metafile/play/Budget.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vcl/graphics/Limits.h"

namespace vcl::meta {

namespace {

using namespace limits;

// The raster's view of a shape: the rows (and columns) its edges cross, which scanning it
// walks once each, and the area it spans.
struct Outline {
  double cells = 0;
  RectF box{1e300, 1e300, -1e300, -1e300};
  double dashes = 0;

  bool Any() const { return box.left <= box.right; }
  double Area() const { return Any() ? (box.right - box.left) * (box.bottom - box.top) : 0; }
  double Scan() const { return cells * kWorkPerCell + dashes * kWorkPerDash; }
  double Work(double pixels, double pixelWork, double* scan) const {
    if (scan) *scan = Scan();
    return Scan() + pixels * pixelWork;
  }
};

// One edge from a to b, cut to the output grown by reach on every side.
void AddEdge(Outline& o, PointF a, PointF b, const PixelRect& out, double reach,
             double* length = nullptr) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return;
  auto clampX = [&](double x) { return std::clamp(x, out.left - reach, out.right + reach); };
  auto clampY = [&](double y) { return std::clamp(y, out.top - reach, out.bottom + reach); };
  const double x0 = clampX(std::min(a.x, b.x)), x1 = clampX(std::max(a.x, b.x));
  const double y0 = clampY(std::min(a.y, b.y)), y1 = clampY(std::max(a.y, b.y));
  const double rows = y1 - y0, cols = x1 - x0;
  o.cells += rows + cols + 1;
  o.box.left = std::min(o.box.left, x0);
  o.box.top = std::min(o.box.top, y0);
  o.box.right = std::max(o.box.right, x1);
  o.box.bottom = std::max(o.box.bottom, y1);
  if (length) *length = std::hypot(rows, cols);
}

// Calls edge(a, b) for every edge of the path's figures; with closeAll every figure is closed
// back to its start, as a fill closes it.
template <typename EdgeFn>
void ForEachEdge(const Path& path, bool closeAll, EdgeFn edge) {
  PointF start, at;
  bool open = false;
  auto close = [&] {
    if (open && closeAll) edge(at, start);
    open = false;
  };
  for (const Path::Step e : path) {
    switch (e.op) {
      case Path::Op::Move:
        close();
        start = at = e.p[0];
        break;
      case Path::Op::Line:
        edge(at, e.p[0]);
        at = e.p[0];
        open = true;
        break;
      case Path::Op::Cubic:
        edge(at, e.p[0]);
        edge(e.p[0], e.p[1]);
        edge(e.p[1], e.p[2]);
        at = e.p[2];
        open = true;
        break;
      case Path::Op::Close:
        if (open) edge(at, start);
        at = start;
        open = false;
        break;
    }
  }
  close();
}

}  // namespace

double CoveredPixels(const RectF& b, const PixelRect& out) {
  if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) ||
      !std::isfinite(b.bottom))
    return 0;
  const double l = std::max<double>(std::min(b.left, b.right), out.left);
  const double r = std::min<double>(std::max(b.left, b.right), out.right);
  const double t = std::max<double>(std::min(b.top, b.bottom), out.top);
  const double d = std::min<double>(std::max(b.top, b.bottom), out.bottom);
  return r > l && d > t ? (r - l) * (d - t) : 0;
}

double FillWork(const Path& path, const PixelRect& out, bool patterned, double* scan) {
  Outline o;
  ForEachEdge(path, true, [&](PointF a, PointF b) { AddEdge(o, a, b, out, 0); });
  return o.Work(o.Area(), patterned ? kWorkPerPatternPixel : kWorkPerPixel, scan);
}

double StrokeWork(const Path& path, const DevPen& pen, const PixelRect& out, double* scan) {
  const bool dashed = pen.style != PenStyle::Solid && pen.style != PenStyle::Null;
  Outline o;
  if (pen.width <= 1) {
    // A one-pixel line steps once per pixel along its longer axis, cheaper than an edge.
    ForEachEdge(path, false, [&](PointF a, PointF b) {
      Outline edge;
      AddEdge(edge, a, b, out, 1);
      if (!edge.Any()) return;
      const double steps =
          std::max(edge.box.right - edge.box.left, edge.box.bottom - edge.box.top) + 1;
      o.cells += steps;
      if (dashed) o.dashes += steps / 2;
    });
    // Its steps are the spans a counting device reports: none of it is a scan of its own.
    if (scan) *scan = 0;
    return o.cells * kWorkPerLineStep + o.dashes * kWorkPerDash;
  }
  const double width = pen.width;
  const double reach = width / 2 + 1;
  double area = 0;
  ForEachEdge(path, false, [&](PointF a, PointF b) {
    // Each segment is outlined on both sides, with a cap or join at each end.
    double length = 0;
    AddEdge(o, a, b, out, reach, &length);
    AddEdge(o, a, b, out, reach);
    o.cells += 4 * width;
    area += std::min((length + width) * width,
                     (out.right - out.left + 2 * reach) * (out.bottom - out.top + 2 * reach));
    // The shortest pattern (dots) repeats every few pixels; every dash is a shape.
    if (dashed) o.dashes += length / (2 * width) + 1;
  });
  o.cells += 4 * o.dashes;
  return o.Work(area, kWorkPerPixel, scan);
}

MemoryHold& MemoryHold::operator=(MemoryHold&& other) noexcept {
  if (this != &other) {
    Release();
    held_ = std::move(other.held_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void MemoryHold::Release() {
  if (held_) *held_ -= bytes_;
  held_.reset();
  bytes_ = 0;
}

PlayBudget::PlayBudget(double outputArea, bool raster, std::int64_t held, BudgetTotals* shared)
    : t_(shared ? shared : &own_),
      work_(t_->work_),
      bitmapPixels_(t_->bitmapPixels_),
      clipWork_(t_->clipWork_),
      outputArea_(outputArea),
      layerBytes_(raster ? static_cast<std::int64_t>(outputArea) *
                               static_cast<std::int64_t>(sizeof(Pixel))
                         : 0) {
  // The raster is made before the play and the records are read already: held whatever
  // they take, as the render caps bound both.
  held_ = layerBytes_ + std::max<std::int64_t>(0, held);
  *t_->memory_ += held_;
}

PlayBudget::~PlayBudget() {
  *t_->memory_ -= held_;
}

std::optional<MemoryHold> PlayBudget::Hold(std::int64_t bytes) {
  if (bytes < 0 || bytes > t_->memoryLimit_ - *t_->memory_) {
    Reached(BudgetKind::Memory);
    work_.Charge(-1);  // spends everything: the play ends here
    return std::nullopt;
  }
  *t_->memory_ += bytes;
  return MemoryHold(t_->memory_, bytes);
}

bool PlayBudget::HoldLayers() {
  if (layersHeld_) return true;
  auto layer = Hold(layerBytes_);
  if (!layer) return false;
  // Given back with the raster, when the play ends.
  held_ += std::exchange(layer->bytes_, 0);
  layer->held_.reset();
  layersHeld_ = true;
  return true;
}

bool PlayBudget::ChargeDrawing(double units, bool readsBelow, double drawCost, bool counted,
                               double scan) {
  if (readsBelow && !HoldLayers()) return false;
  if (readsBelow && !layered_) {
    layered_ = true;
    if (!work_.Charge(outputArea_ * limits::kWorkPerPixel * 4)) return false;
  }
  // Reading and writing both layers costs about three plain fills (measured on the XOR flood).
  const double cost = readsBelow ? 3.0 : drawCost;
  // What a counting device draws is charged once it is drawn: beyond the scan, which it does
  // not count, the estimate (an upper bound) only keeps one call from running far past the
  // budget.
  if (counted) return work_.Charge(scan * cost) && Affords((units - scan) * cost);
  return work_.Charge(units * cost);
}

bool PlayBudget::Affords(double units) {
  if (units >= 0 && units <= work_.Left()) return true;
  return work_.Charge(units);  // spends everything, as a charge that does not fit does
}

void PlayBudget::Settle(double done) {
  if (done < 0 || done <= settled_) return;
  const double spent = done - settled_;
  settled_ = done;
  work_.Charge(spent);
}

bool PlayBudget::ChargeBitmapPixels(std::int64_t pixels) {
  if (pixels > limits::kMaxMetafileBitmapPixels - bitmapPixels_) {
    Reached(BudgetKind::BitmapPixels);
    return false;
  }
  if (!work_.Charge(static_cast<double>(pixels) * limits::kWorkPerSourcePixel)) return false;
  bitmapPixels_ += pixels;
  return true;
}

std::size_t PlayBudget::ClipScanLimit() const {
  const double affordable = work_.Left() / limits::kWorkPerClipSpan;
  return affordable < static_cast<double>(limits::kMaxClipWork - clipWork_)
             ? clipWork_ + static_cast<std::size_t>(std::max(0.0, affordable))
             : limits::kMaxClipWork;
}

}  // namespace vcl::meta
