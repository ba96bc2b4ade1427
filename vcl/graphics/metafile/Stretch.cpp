#include "vcl/graphics/metafile/Stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vcl::meta {

Affine MirroredAsGdi(const Affine& t) {
  if (t.m12 != 0 || t.m21 != 0) return t;
  Affine m = t;
  if (m.m11 < 0) m.dx += 1;
  if (m.m22 < 0) m.dy += 1;
  return m;
}

namespace {

// The output pixel a mapped edge lands on: device points are whole, rounded half up.
double DevicePoint(double v) {
  return std::floor(std::clamp(v, -1e9, 1e9) + 0.5);
}

// Output pixels along one axis and the source pixels that fall on each of them.
struct AxisPlan {
  bool reduce = false;
  int first = 0, end = 0;  // output pixels covered, cut to the output
  double scale = 1, offset = 0;
  int sourceSize = 0;
  // GDI's whole destination: the pixel it starts on and how many it runs over, backwards
  // when mirrored.
  std::int64_t start = 0, count = 0;
  bool mirrored = false;
};

// The source pixels that fall on one output pixel: from .. to - 1.
struct Tap {
  int from = 0, to = 0;
};

AxisPlan PlanAxis(double scale, double offset, int size, int outFrom, int outTo) {
  AxisPlan plan;
  plan.scale = scale;
  plan.offset = offset;
  plan.sourceSize = size;
  // Float mappings of a 1:1 blit come out a hair under one.
  if (!(std::abs(scale) < 1 - 1e-9) || scale == 0) return plan;
  plan.reduce = true;
  // The ends land on whole pixels; those far away are kept near the output.
  const double a = DevicePoint(offset), b = DevicePoint(offset + scale * size);
  plan.mirrored = b < a;
  plan.count = static_cast<std::int64_t>(std::abs(b - a));
  plan.start = static_cast<std::int64_t>(a) - (plan.mirrored ? 1 : 0);
  const double lo = std::clamp(std::min(a, b), outFrom - 1.0, outTo + 1.0);
  const double hi = std::clamp(std::max(a, b), outFrom - 1.0, outTo + 1.0);
  plan.first = std::max(outFrom, static_cast<int>(lo));
  plan.end = std::min(outTo, static_cast<int>(hi));
  if (plan.end < plan.first) plan.end = plan.first;
  return plan;
}

Tap TapFor(const AxisPlan& plan, int c) {
  const double s = plan.scale, d = plan.offset;
  const int n = plan.sourceSize;
  Tap tap;
  if (plan.count > 0) {
    // GDI's stretch walks the destination like a line: each source pixel falls on the
    // output pixel whose far edge is at or past its centre, counted along the walk, so a
    // centre on an edge goes to the pixel before it.
    const std::int64_t m = plan.mirrored ? plan.start - c : c - plan.start, k = plan.count;
    auto floorDiv = [](std::int64_t p, std::int64_t q) { return p / q - (p % q < 0 ? 1 : 0); };
    if (m >= 0 && m < k) {
      tap.from =
          static_cast<int>(std::clamp<std::int64_t>(floorDiv(2 * m * n - k, 2 * k) + 1, 0, n));
      tap.to = static_cast<int>(
          std::clamp<std::int64_t>(floorDiv(2 * (m + 1) * n - k, 2 * k) + 1, 0, n));
      if (tap.to > tap.from) return tap;
    }
  }
  // At the image's edge: the nearest pixel, as a copy would take.
  const double at = std::floor((c + 0.5 - d) / s);
  tap.from = static_cast<int>(std::clamp(at, 0.0, n - 1.0));
  tap.to = tap.from + 1;
  return tap;
}

// The pixels of a tap, stride apart from first, combined as mode says.
Pixel Combine(const Pixel* first, std::ptrdiff_t stride, const Tap& tap, StretchMode mode,
              bool across) {
  const Pixel* p = first + tap.from * stride;
  const int count = tap.to - tap.from;
  // GDI keeps the last pixel along a row (each overwrites the one before) and the first row.
  if (mode == StretchMode::ColorOnColor) return p[across ? (count - 1) * stride : 0] | 0xFF000000u;
  if (mode == StretchMode::BlackOnWhite) {
    Pixel acc = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i) acc &= p[i * stride];
    return acc | 0xFF000000u;
  }
  // WhiteOnBlack; HALFTONE has its own path and never comes here.
  Pixel acc = 0;
  for (int i = 0; i < count; ++i) acc |= p[i * stride];
  return acc | 0xFF000000u;
}

bool Upright(const Affine& t) {
  return t.m12 == 0 && t.m21 == 0 && std::isfinite(t.m11) && std::isfinite(t.m22) &&
         std::isfinite(t.dx) && std::isfinite(t.dy);
}

struct Plans {
  AxisPlan x, y;
};

std::optional<Plans> Plan(const Surface& image, const Affine& t, const PixelRect& output) {
  if (image.Empty() || !Upright(t)) return std::nullopt;
  const Affine m = MirroredAsGdi(t);
  Plans plans{PlanAxis(m.m11, m.dx, image.Width(), output.left, output.right),
              PlanAxis(m.m22, m.dy, image.Height(), output.top, output.bottom)};
  if (!plans.x.reduce && !plans.y.reduce) return std::nullopt;
  return plans;
}

// The source pixels along an axis that its taps read: from .. to - 1.
std::pair<int, int> Reach(const AxisPlan& plan) {
  if (!plan.reduce) return {0, plan.sourceSize};
  if (plan.end <= plan.first) return {0, 0};
  const Tap a = TapFor(plan, plan.first), b = TapFor(plan, plan.end - 1);
  return {std::min(a.from, b.from), std::max(a.to, b.to)};
}

// HALFTONE as GDI draws it, enlarging or shrinking: each output pixel interpolates between
// the two nearest source pixels along each axis. The source position starts on the first
// source pixel (the last, mirrored) and steps by source over output size in single
// precision, kept inside the source at every step; the weights are rounded to whole levels
// across first, then down.
struct HalftoneAxis {
  int first = 0, end = 0;     // output pixels drawn, cut to the output
  std::vector<int> lo, hi;    // per drawn pixel: the two source pixels
  std::vector<float> weight;  // of hi
};

std::optional<HalftoneAxis> PlanHalftone(double scale, double offset, int size, int outFrom,
                                         int outTo) {
  const double a = DevicePoint(offset), b = DevicePoint(offset + scale * size);
  const double n = std::abs(b - a);
  if (n == 0) return std::nullopt;
  HalftoneAxis axis;
  // GDI counts a mirrored destination from its first point inclusive: one pixel on.
  const double start = b < a ? b + 1 : a;
  axis.first = static_cast<int>(std::clamp(start, double(outFrom), double(outTo)));
  axis.end = static_cast<int>(std::clamp(start + n, double(outFrom), double(outTo)));
  if (axis.end <= axis.first) {
    axis.end = axis.first;
    return axis;
  }
  const bool mirrored = b < a;
  const float step = (mirrored ? -1.0f : 1.0f) * static_cast<float>(size) / static_cast<float>(n);
  const float top = static_cast<float>(size - 1);
  float at = mirrored ? top : 0.0f;
  const double skip = axis.first - start;
  // Stepped one by one as GDI does, unless the drawn part starts far along.
  if (skip > 65536) {
    at = std::clamp(static_cast<float>(at + step * skip), 0.0f, top);
  } else {
    for (int k = 0; k < static_cast<int>(skip); ++k) at = std::clamp(at, 0.0f, top) + step;
  }
  const auto count = static_cast<std::size_t>(axis.end - axis.first);
  axis.lo.reserve(count);
  axis.hi.reserve(count);
  axis.weight.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    at = std::clamp(at, 0.0f, top);
    const int i = static_cast<int>(at);
    axis.lo.push_back(i);
    axis.hi.push_back(std::min(i + 1, size - 1));
    axis.weight.push_back(at - static_cast<float>(i));
    at += step;
  }
  return axis;
}

std::uint32_t Lerp(std::uint32_t from, std::uint32_t to, float weight) {
  const int d = static_cast<int>(to) - static_cast<int>(from);
  return static_cast<std::uint32_t>(static_cast<float>(from) + static_cast<float>(d) * weight +
                                    0.5f);
}

Pixel LerpPixel(Pixel p, Pixel q, float weight) {
  Pixel out = 0xFF000000u;
  for (int shift : {16, 8, 0})
    out |= Lerp((p >> shift) & 0xFF, (q >> shift) & 0xFF, weight) << shift;
  return out;
}

bool SameSize(double scale) {
  return std::abs(std::abs(scale) - 1) < 1e-9;
}

struct HalftonePlan {
  HalftoneAxis x, y;
};

std::optional<HalftonePlan> PlanHalftone(const Surface& image, const Affine& t,
                                         const PixelRect& output) {
  if (image.Empty() || !Upright(t) || (SameSize(t.m11) && SameSize(t.m22))) return std::nullopt;
  auto x = PlanHalftone(t.m11, t.dx, image.Width(), output.left, output.right);
  auto y = PlanHalftone(t.m22, t.dy, image.Height(), output.top, output.bottom);
  if (!x || !y) return HalftonePlan{};
  return HalftonePlan{std::move(*x), std::move(*y)};
}

// Output rows from .. to - 1 of the plan (counted from its first).
ReducedImage Halftone(const Surface& image, const HalftonePlan& plan, int from, int to) {
  ReducedImage out;
  const int columns = plan.x.end - plan.x.first, rows = to - from;
  out.srcToDevice = Translate(plan.x.first, plan.y.first + from);
  if (columns <= 0 || rows <= 0) return out;
  Surface result(columns, rows, Surface::Uninitialized());
  for (int r = 0; r < rows; ++r) {
    const int j = from + r;
    const Pixel* upper = image.Row(plan.y.lo[static_cast<std::size_t>(j)]);
    const Pixel* lower = image.Row(plan.y.hi[static_cast<std::size_t>(j)]);
    const float down = plan.y.weight[static_cast<std::size_t>(j)];
    Pixel* row = result.Row(r);
    for (int i = 0; i < columns; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const int l = plan.x.lo[k], h = plan.x.hi[k];
      const float across = plan.x.weight[k];
      row[i] = LerpPixel(LerpPixel(upper[l], upper[h], across),
                         LerpPixel(lower[l], lower[h], across), down);
    }
  }
  out.image = std::move(result);
  return out;
}

}  // namespace

double ReductionReads(const Surface& image, const Affine& t, StretchMode mode,
                      const PixelRect& output) {
  if (mode == StretchMode::Halftone) {
    const auto plan = PlanHalftone(image, t, output);
    if (!plan) return 0;
    // Four source pixels per output pixel.
    return 4.0 * (plan->x.end - plan->x.first) * (plan->y.end - plan->y.first);
  }
  const auto plans = Plan(image, t, output);
  if (!plans) return 0;
  const auto [x0, x1] = Reach(plans->x);
  const auto [y0, y1] = Reach(plans->y);
  const double columns = plans->x.reduce ? plans->x.end - plans->x.first : image.Width();
  return static_cast<double>(x1 - x0) * (y1 - y0) + columns * (y1 - y0);
}

double ReductionPixels(const Surface& image, const Affine& t, StretchMode mode,
                       const PixelRect& output, std::int64_t bandPixels) {
  if (mode == StretchMode::Halftone) {
    const auto plan = PlanHalftone(image, t, output);
    if (!plan) return 0;
    const double columns = plan->x.end - plan->x.first, rows = plan->y.end - plan->y.first;
    if (columns <= 0 || rows <= 0) return 0;
    return columns *
           std::min(rows, std::max(1.0, std::floor(static_cast<double>(bandPixels) / columns)));
  }
  const auto plans = Plan(image, t, output);
  if (!plans) return 0;
  const AxisPlan& px = plans->x;
  const AxisPlan& py = plans->y;
  if ((px.reduce && px.end <= px.first) || (py.reduce && py.end <= py.first)) return 0;
  const auto [y0, y1] = Reach(py);
  const double columns = px.reduce ? px.end - px.first : image.Width();
  return columns * (y1 - y0) + (py.reduce ? columns * (py.end - py.first) : 0);
}

bool ReduceShrinking(const Surface& image, const Affine& t, StretchMode mode,
                     const PixelRect& output, std::int64_t bandPixels,
                     const std::function<void(const ReducedImage&)>& band) {
  if (mode != StretchMode::Halftone) {
    auto reduced = ReduceShrinking(image, t, mode, output);
    if (reduced) band(*reduced);
    return reduced.has_value();
  }
  const auto plan = PlanHalftone(image, t, output);
  if (!plan) return false;
  const int columns = plan->x.end - plan->x.first, rows = plan->y.end - plan->y.first;
  if (columns <= 0 || rows <= 0) {
    band(Halftone(image, *plan, 0, 0));
    return true;
  }
  const int step = static_cast<int>(std::clamp<std::int64_t>(bandPixels / columns, 1, rows));
  for (int from = 0; from < rows; from += step)
    band(Halftone(image, *plan, from, std::min(rows, from + step)));
  return true;
}

std::optional<ReducedImage> ReduceShrinking(const Surface& image, const Affine& t, StretchMode mode,
                                            const PixelRect& output) {
  if (mode == StretchMode::Halftone) {
    const auto plan = PlanHalftone(image, t, output);
    if (!plan) return std::nullopt;
    return Halftone(image, *plan, 0, plan->y.end - plan->y.first);
  }
  const auto plans = Plan(image, t, output);
  if (!plans) return std::nullopt;
  const AxisPlan& px = plans->x;
  const AxisPlan& py = plans->y;
  ReducedImage out;
  out.srcToDevice = MirroredAsGdi(t);
  if ((px.reduce && px.end <= px.first) || (py.reduce && py.end <= py.first)) return out;
  // Along x first, only the rows the y taps read; then along y.
  const auto [y0, y1] = Reach(py);
  const int columns = px.reduce ? px.end - px.first : image.Width();
  Surface across(columns, y1 - y0, Surface::Uninitialized());
  if (px.reduce) {
    std::vector<Tap> taps;
    taps.reserve(columns);
    for (int c = px.first; c < px.end; ++c) taps.push_back(TapFor(px, c));
    for (int y = y0; y < y1; ++y) {
      const Pixel* row = image.Row(y);
      Pixel* to = across.Row(y - y0);
      for (int i = 0; i < columns; ++i) to[i] = Combine(row, 1, taps[i], mode, true);
    }
    out.srcToDevice.m11 = 1;
    out.srcToDevice.dx = px.first;
  } else {
    for (int y = y0; y < y1; ++y)
      std::transform(image.Row(y), image.Row(y) + columns, across.Row(y - y0),
                     [](Pixel p) { return p | 0xFF000000u; });
  }
  if (!py.reduce) {
    out.image = std::move(across);
    return out;
  }
  const int rows = py.end - py.first;
  Surface down(columns, rows, Surface::Uninitialized());
  for (int j = 0; j < rows; ++j) {
    Tap tap = TapFor(py, py.first + j);
    tap.from -= y0;
    tap.to -= y0;
    Pixel* to = down.Row(j);
    for (int i = 0; i < columns; ++i) to[i] = Combine(across.Row(0) + i, columns, tap, mode, false);
  }
  out.srcToDevice.m22 = 1;
  out.srcToDevice.dy = py.first;
  out.image = std::move(down);
  return out;
}

}  // namespace vcl::meta
