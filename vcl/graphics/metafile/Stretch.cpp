#include "vcl/graphics/metafile/Stretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vcl::meta {

namespace {

// Output pixels along one axis and the source pixels that fall on each of them.
struct AxisPlan {
  bool reduce = false;
  int first = 0, end = 0;  // output pixels covered, cut to the output
  double scale = 1, offset = 0;
  int sourceSize = 0;
};

// The source pixels that fall on one output pixel: from .. to - 1. For an average the first
// and last count only by how much of them lies under the output pixel.
struct Tap {
  int from = 0, to = 0;
  double firstWeight = 1, lastWeight = 1;
};

AxisPlan PlanAxis(double scale, double offset, int size, int outFrom, int outTo) {
  AxisPlan plan;
  plan.scale = scale;
  plan.offset = offset;
  plan.sourceSize = size;
  // Float mappings of a 1:1 blit come out a hair under one.
  if (!(std::abs(scale) < 1 - 1e-9) || scale == 0) return plan;
  plan.reduce = true;
  const double a = offset, b = offset + scale * size;
  // An output pixel is covered when its centre is. Both ends are kept near the output, so
  // a source mapped far away on either side still converts to whole pixels.
  const double lo = std::clamp(std::min(a, b), outFrom - 1.0, outTo + 1.0);
  const double hi = std::clamp(std::max(a, b), outFrom - 1.0, outTo + 1.0);
  plan.first = std::max(outFrom, static_cast<int>(std::ceil(lo - 0.5)));
  plan.end = std::min(outTo, static_cast<int>(std::ceil(hi - 0.5)));
  if (plan.end < plan.first) plan.end = plan.first;
  return plan;
}

Tap TapFor(const AxisPlan& plan, int c, bool average) {
  const double s = plan.scale, d = plan.offset;
  const int n = plan.sourceSize;
  const double ua = (c - d) / s, ub = (c + 1 - d) / s;
  const double u0 = std::min(ua, ub), u1 = std::max(ua, ub);
  Tap tap;
  if (average) {
    const double from = std::max(u0, 0.0), to = std::min(u1, static_cast<double>(n));
    if (to > from) {
      tap.from = static_cast<int>(std::floor(from));
      tap.to = std::min(n, static_cast<int>(std::ceil(to)));
      if (tap.to <= tap.from) tap.to = tap.from + 1;
      tap.firstWeight = std::min(to, tap.from + 1.0) - from;
      tap.lastWeight = to - std::max(from, tap.to - 1.0);
      return tap;
    }
  } else {
    // Each source pixel falls on the output pixel that holds its centre, so none counts twice.
    const double from = s > 0 ? std::ceil(u0 - 0.5) : std::floor(u0 - 0.5) + 1;
    const double to = s > 0 ? std::ceil(u1 - 0.5) : std::floor(u1 - 0.5) + 1;
    tap.from = static_cast<int>(std::clamp(from, 0.0, static_cast<double>(n)));
    tap.to = static_cast<int>(std::clamp(to, 0.0, static_cast<double>(n)));
    if (tap.to > tap.from) return tap;
  }
  // At the image's edge: the nearest pixel, as a copy would take.
  const double at = std::floor((c + 0.5 - d) / s);
  tap.from = static_cast<int>(std::clamp(at, 0.0, n - 1.0));
  tap.to = tap.from + 1;
  tap.firstWeight = tap.lastWeight = 1;
  return tap;
}

// The pixels of a tap, stride apart from first, combined as mode says.
Pixel Combine(const Pixel* first, std::ptrdiff_t stride, const Tap& tap, StretchMode mode) {
  const Pixel* p = first + tap.from * stride;
  const int count = tap.to - tap.from;
  if (mode == StretchMode::BlackOnWhite) {
    Pixel acc = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i) acc &= p[i * stride];
    return acc | 0xFF000000u;
  }
  if (mode == StretchMode::WhiteOnBlack) {
    Pixel acc = 0;
    for (int i = 0; i < count; ++i) acc |= p[i * stride];
    return acc | 0xFF000000u;
  }
  double sum[3] = {0, 0, 0}, total = 0;
  for (int i = 0; i < count; ++i) {
    const double w = i == 0 ? tap.firstWeight : i == count - 1 ? tap.lastWeight : 1;
    const Pixel q = p[i * stride];
    sum[0] += w * ((q >> 16) & 0xFF);
    sum[1] += w * ((q >> 8) & 0xFF);
    sum[2] += w * (q & 0xFF);
    total += w;
  }
  if (!(total > 0)) return p[0] | 0xFF000000u;
  auto channel = [&](int k) {
    return static_cast<Pixel>(std::clamp(std::lround(sum[k] / total), 0L, 255L));
  };
  return 0xFF000000u | (channel(0) << 16) | (channel(1) << 8) | channel(2);
}

bool Upright(const Affine& t) {
  return t.m12 == 0 && t.m21 == 0 && std::isfinite(t.m11) && std::isfinite(t.m22) &&
         std::isfinite(t.dx) && std::isfinite(t.dy);
}

struct Plans {
  AxisPlan x, y;
};

std::optional<Plans> Plan(const Surface& image, const Affine& t, StretchMode mode,
                          const PixelRect& output) {
  if (mode == StretchMode::ColorOnColor || image.Empty() || !Upright(t)) return std::nullopt;
  Plans plans{PlanAxis(t.m11, t.dx, image.Width(), output.left, output.right),
              PlanAxis(t.m22, t.dy, image.Height(), output.top, output.bottom)};
  if (!plans.x.reduce && !plans.y.reduce) return std::nullopt;
  return plans;
}

// The source pixels along an axis that its taps read: from .. to - 1.
std::pair<int, int> Reach(const AxisPlan& plan, bool average) {
  if (!plan.reduce) return {0, plan.sourceSize};
  if (plan.end <= plan.first) return {0, 0};
  const Tap a = TapFor(plan, plan.first, average), b = TapFor(plan, plan.end - 1, average);
  return {std::min(a.from, b.from), std::max(a.to, b.to)};
}

}  // namespace

double ReductionReads(const Surface& image, const Affine& t, StretchMode mode,
                      const PixelRect& output) {
  const auto plans = Plan(image, t, mode, output);
  if (!plans) return 0;
  const bool average = mode == StretchMode::Halftone;
  const auto [x0, x1] = Reach(plans->x, average);
  const auto [y0, y1] = Reach(plans->y, average);
  const double columns = plans->x.reduce ? plans->x.end - plans->x.first : image.Width();
  return static_cast<double>(x1 - x0) * (y1 - y0) + columns * (y1 - y0);
}

std::optional<ReducedImage> ReduceShrinking(const Surface& image, const Affine& t, StretchMode mode,
                                            const PixelRect& output) {
  const auto plans = Plan(image, t, mode, output);
  if (!plans) return std::nullopt;
  const AxisPlan& px = plans->x;
  const AxisPlan& py = plans->y;
  const bool average = mode == StretchMode::Halftone;
  ReducedImage out;
  out.srcToDevice = t;
  if ((px.reduce && px.end <= px.first) || (py.reduce && py.end <= py.first)) return out;
  // Along x first, only the rows the y taps read; then along y.
  const auto [y0, y1] = Reach(py, average);
  const int columns = px.reduce ? px.end - px.first : image.Width();
  Surface across(columns, y1 - y0, Surface::Uninitialized());
  if (px.reduce) {
    std::vector<Tap> taps;
    taps.reserve(columns);
    for (int c = px.first; c < px.end; ++c) taps.push_back(TapFor(px, c, average));
    for (int y = y0; y < y1; ++y) {
      const Pixel* row = image.Row(y);
      Pixel* to = across.Row(y - y0);
      for (int i = 0; i < columns; ++i) to[i] = Combine(row, 1, taps[i], mode);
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
    Tap tap = TapFor(py, py.first + j, average);
    tap.from -= y0;
    tap.to -= y0;
    Pixel* to = down.Row(j);
    for (int i = 0; i < columns; ++i) to[i] = Combine(across.Row(0) + i, columns, tap, mode);
  }
  out.srcToDevice.m22 = 1;
  out.srcToDevice.dy = py.first;
  out.image = std::move(down);
  return out;
}

}  // namespace vcl::meta
