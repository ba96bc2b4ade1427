#include "vcl/graphics/raster/Raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vcl::raster {

using meta::BrushStyle;
using meta::PointF;

namespace {

// Device points are kept within this: two of them multiplied stay far inside 64 bits, and
// nothing this far out reaches a raster.
constexpr double kMaxCoordinate = 1 << 28;

constexpr Pixel kColourBits = 0x00FFFFFFu;
constexpr Pixel kOpaque = 0xFF000000u;

// GDI's hatches, eight rows of eight pixels, the leftmost in the top bit.
constexpr std::uint8_t kHatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

constexpr Pixel All(unsigned bit) {
  return bit ? ~Pixel{0} : Pixel{0};
}

// The mix's truth table (bit (P << 1) | D) as the masks that pick each case.
struct MixTable {
  Pixel x0, xSel, a0, aSel;  // xor = (P & xSel) ^ x0, and = (P & aSel) ^ a0
};
MixTable TableFor(Mix mix) {
  const unsigned t = static_cast<unsigned>(mix) - 1;
  const unsigned t0 = t & 1, t1 = (t >> 1) & 1, t2 = (t >> 2) & 1, t3 = (t >> 3) & 1;
  return {All(t0), All(t0 ^ t2), All(t0 ^ t1), All((t0 ^ t1) ^ (t2 ^ t3))};
}

int Mod(int v, int m) {
  const int r = v % m;
  return r < 0 ? r + m : r;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return -FloorDiv(-a, b);
}

// n pixels of v from d. A run this long belongs to a picture far larger than the caches, so
// it is written past them: a plain store would first read every line it writes.
void FillRun(Pixel* d, std::size_t n, Pixel v) {
#if defined(__SSE2__)
  constexpr std::size_t kStreamed = 4096;
  if (n >= kStreamed) {
    for (; reinterpret_cast<std::uintptr_t>(d) % 16 != 0; --n) *d++ = v;
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (; n >= 4; n -= 4, d += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(d), four);
    _mm_sfence();
  }
#endif
  std::fill_n(d, n, v);
}

// c * 255 / a rounded, for every alpha a and premultiplied channel c.
const std::array<std::array<std::uint8_t, 256>, 256>& Unpremultiplied() {
  static const auto table = [] {
    std::array<std::array<std::uint8_t, 256>, 256> t{};
    for (unsigned a = 1; a < 256; ++a)
      for (unsigned c = 0; c < 256; ++c)
        t[a][c] = static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
    return t;
  }();
  return table;
}

}  // namespace

int DevicePoint(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::floor(std::clamp(v, -kMaxCoordinate, kMaxCoordinate) + 0.5));
}

IPoint DevicePoint(PointF p) {
  return {DevicePoint(p.x), DevicePoint(p.y)};
}

MixMasks MasksFor(Mix mix, Pixel color) {
  const MixTable m = TableFor(mix);
  return {((color & m.aSel) ^ m.a0) & kColourBits, ((color & m.xSel) ^ m.x0) | kOpaque};
}

void MixRow(Mix mix, const Pixel* p, Pixel* d, std::size_t n) {
  const MixTable m = TableFor(mix);
  for (std::size_t i = 0; i < n; ++i) {
    const Pixel a = ((p[i] & m.aSel) ^ m.a0) & kColourBits;
    const Pixel x = ((p[i] & m.xSel) ^ m.x0) | kOpaque;
    d[i] = (d[i] & a) ^ x;
  }
}

Ink::Ink(const meta::DevBrush& brush, Mix mix) : mix_(mix) {
  draws_ = brush.style != BrushStyle::Null && mix != Mix::Nop;
  color_ = brush.color | kOpaque;
  fg_ = MasksFor(mix, color_);
  originX_ = brush.originX;
  originY_ = brush.originY;
  if (brush.style == BrushStyle::Hatched) {
    kind_ = Kind::Hatch;
    hatch_ = kHatchRows[brush.hatch >= 0 && brush.hatch < 6 ? brush.hatch : 0];
    if (brush.background) {
      background_ = *brush.background | kOpaque;
      bg_ = MasksFor(mix, *background_);
    }
  } else if (brush.style == BrushStyle::Pattern && brush.pattern && !brush.pattern->Empty()) {
    kind_ = Kind::Pattern;
    pattern_ = brush.pattern;
  }
}

Ink Ink::Solid(Pixel color, Mix mix) {
  return Ink(meta::SolidBrush(color), mix);
}

bool Ink::OnHatch(int x, int y) const {
  return (hatch_[Mod(y - originY_, 8)] >> (7 - Mod(x - originX_, 8))) & 1;
}

void Ink::PatternRow(int y, int x0, int n, Pixel* out) const {
  switch (kind_) {
    case Kind::Solid:
      std::fill_n(out, n, color_);
      return;
    case Kind::Hatch: {
      const std::uint8_t bits = hatch_[Mod(y - originY_, 8)];
      const Pixel gap = background_.value_or(clWhite | kOpaque);
      for (int i = 0; i < n; ++i)
        out[i] = (bits >> (7 - Mod(x0 + i - originX_, 8))) & 1 ? color_ : gap;
      return;
    }
    case Kind::Pattern: {
      const int w = pattern_->Width(), h = pattern_->Height();
      const Pixel* line = pattern_->Row(Mod(y - originY_, h));
      // One period of the row, then copies of what is already written, doubling.
      const int u = Mod(x0 - originX_, w);
      const int first = std::min(n, w);
      for (int i = 0; i < first; ++i) out[i] = line[(u + i) % w] | kOpaque;
      for (int done = first; done < n;) {
        const int more = std::min(done - done % w, n - done);
        std::copy_n(out, more, out + done);
        done += more;
      }
      return;
    }
  }
}

void Ink::Paint(int y, int x0, int x1, Pixel* row, std::vector<Pixel>& scratch) const {
  const int n = x1 - x0;
  switch (kind_) {
    case Kind::Solid: {
      const Pixel a = fg_.andMask, x = fg_.xorMask;
      if (a == 0) {
        FillRun(row, static_cast<std::size_t>(n), x);
      } else {
        for (int i = 0; i < n; ++i) row[i] = (row[i] & a) ^ x;
      }
      return;
    }
    case Kind::Hatch: {
      const std::uint8_t bits = hatch_[Mod(y - originY_, 8)];
      int u = Mod(x0 - originX_, 8);
      for (int i = 0; i < n; ++i, u = (u + 1) & 7) {
        if ((bits >> (7 - u)) & 1)
          row[i] = (row[i] & fg_.andMask) ^ fg_.xorMask;
        else if (background_)
          row[i] = (row[i] & bg_.andMask) ^ bg_.xorMask;
      }
      return;
    }
    case Kind::Pattern:
      // A copy needs no mixing: the pattern goes straight onto the row.
      if (mix_ == Mix::CopyPen) return PatternRow(y, x0, n, row);
      scratch.resize(static_cast<std::size_t>(n));
      PatternRow(y, x0, n, scratch.data());
      MixRow(mix_, scratch.data(), row, static_cast<std::size_t>(n));
      return;
  }
}

Raster::Raster(int width, int height)
    : width_(width), height_(height), black_(width, height, 0), limit_{0, 0, width, height} {}

void Raster::Split() {
  if (white_) return;
  Surface white(width_, height_, Surface::Uninitialized{});
  Pixel* w = white.Data().data();
  for (Pixel& p : black_.Data()) {
    *w++ = meta::OverWhite(p);
    p |= kOpaque;  // premultiplied colour is what shows over black
  }
  white_ = std::move(white);
}

Surface Raster::Take() {
  if (white_) {
    // Mostly opaque: a pixel alike over black and over white is that pixel.
    Pixel* b = black_.Data().data();
    const Pixel* w = white_->Data().data();
    for (std::size_t i = 0, n = black_.Data().size(); i < n; ++i)
      if (b[i] != w[i]) b[i] = meta::FromLayers(b[i], w[i]);
    white_.reset();
  } else if (partialAlpha_) {
    // Transparent and opaque pixels need no division; blocks of them are passed over
    // with a test the compiler can run on several pixels at once.
    Pixel* data = black_.Data().data();
    const std::size_t n = black_.Data().size();
    constexpr std::size_t kBlock = 16;
    for (std::size_t at = 0; at < n; at += kBlock) {
      const std::size_t end = std::min(n, at + kBlock);
      // Alpha 0 and 255 are the two whose successor has no bit of 0xFE.
      Pixel partial = 0;
      for (std::size_t i = at; i < end; ++i) partial |= ((data[i] >> 24) + 1) & 0xFEu;
      if (!partial) continue;
      for (std::size_t i = at; i < end; ++i) {
        const unsigned a = PixelA(data[i]);
        if (a - 1u >= 254u) continue;
        const std::uint8_t* straight = Unpremultiplied()[a].data();
        const Pixel p = data[i];
        data[i] = MakePixel(straight[PixelR(p)], straight[PixelG(p)], straight[PixelB(p)],
                            static_cast<std::uint8_t>(a));
      }
    }
  }
  return std::move(black_);
}

void Raster::SetClip(const meta::Region* clip) {
  clip_ = clip;
  band_ = 0;
  limit_ = {0, 0, width_, height_};
  if (!clip) return;
  const meta::PixelRect b = clip->Bounds();
  limit_ = {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, width_),
            std::min(b.bottom, height_)};
  if (limit_.left >= limit_.right || limit_.top >= limit_.bottom) limit_ = {0, 0, 0, 0};
}

void Raster::Span(int y, int x0, int x1, const Ink& ink) {
  Clipped(y, x0, x1, [&](int row, int a, int b) {
    Count(b - a);
    ink.Paint(row, a, b, black_.Row(row) + a, scratch_);
    if (white_) ink.Paint(row, a, b, white_->Row(row) + a, scratch_);
  });
}

int Raster::Line(IPoint a, IPoint b, const Ink& ink, const std::vector<int>& dash, int phase) {
  const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  if (adx == 0 && ady == 0) return phase;
  // GDI's octants, clockwise from +x on the screen; which of them round a tie towards the
  // start decides which end of a line its one-pixel steps favour.
  int octant;
  if (dy > 0)
    octant = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
  else
    octant = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
  const std::int64_t bias = (octant == 3 || octant == 5 || octant == 6 || octant == 8) ? 1 : 0;
  const bool xMajor = adx > ady;
  const std::int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int majorInc = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int minorInc = (xMajor ? dy : dx) > 0 ? 1 : -1;
  const std::int64_t majorStart = xMajor ? a.x : a.y, minorStart = xMajor ? a.y : a.x;
  // The minor axis's offset at step i, in closed form, so a line can start where it enters
  // the raster.
  auto minorAt = [&](std::int64_t i) { return (2 * i * minor + bias + major - 1) / (2 * major); };
  const int period = dash.empty() ? 0 : [&] {
    int p = 0;
    for (int d : dash) p += d;
    return p;
  }();
  const int endPhase = period ? static_cast<int>((phase + major) % period) : phase;

  // Steps i in [first, last) whose pixel lies in the limit.
  const meta::PixelRect lim = limit_;
  if (lim.left >= lim.right) return endPhase;
  const std::int64_t majLo = xMajor ? lim.left : lim.top, majHi = xMajor ? lim.right : lim.bottom;
  const std::int64_t minLo = xMajor ? lim.top : lim.left, minHi = xMajor ? lim.bottom : lim.right;
  std::int64_t first, last;
  if (majorInc > 0) {
    first = std::max<std::int64_t>(0, majLo - majorStart);
    last = std::min<std::int64_t>(major, majHi - majorStart);
  } else {
    first = std::max<std::int64_t>(0, majorStart - (majHi - 1));
    last = std::min<std::int64_t>(major, majorStart - majLo + 1);
  }
  if (first >= last) return endPhase;
  // The minor coordinate moves one way: the steps inside its range are one interval.
  auto minorInside = [&](std::int64_t i, bool wantAfterLow) {
    const std::int64_t m = minorStart + minorInc * minorAt(i);
    return wantAfterLow ? (minorInc > 0 ? m >= minLo : m < minHi)
                        : (minorInc > 0 ? m < minHi : m >= minLo);
  };
  {
    std::int64_t lo = first, hi = last;  // first step that has reached the range
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (minorInside(mid, true))
        hi = mid;
      else
        lo = mid + 1;
    }
    first = lo;
    lo = first;
    hi = last;  // first step past the range
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (minorInside(mid, false))
        lo = mid + 1;
      else
        hi = mid;
    }
    last = lo;
  }
  if (first >= last) return endPhase;

  // Where in the dash pattern the first drawn pixel falls.
  std::size_t dashIndex = 0;
  int dashLeft = 0;
  if (period) {
    int at = static_cast<int>((phase + first) % period);
    while (at >= dash[dashIndex]) at -= dash[dashIndex++];
    dashLeft = dash[dashIndex] - at;
  }
  std::int64_t n = minorAt(first);
  std::int64_t err = 2 * minor * (first + 1) - major - 2 * major * n;
  std::int64_t maj = majorStart + majorInc * first;
  std::int64_t runStart = 0, runRow = 0;
  bool inRun = false;
  auto flush = [&](std::int64_t endMajor) {
    if (!inRun) return;
    inRun = false;
    const auto lo = std::min(runStart, endMajor), hi = std::max(runStart, endMajor);
    if (xMajor) {
      Span(static_cast<int>(runRow), static_cast<int>(lo), static_cast<int>(hi + 1), ink);
    } else {
      for (std::int64_t y = lo; y <= hi; ++y)
        Span(static_cast<int>(y), static_cast<int>(runRow), static_cast<int>(runRow + 1), ink);
    }
  };
  for (std::int64_t i = first; i < last; ++i) {
    const std::int64_t mnr = minorStart + minorInc * n;
    const bool on = !period || (dashIndex % 2 == 0);
    if (inRun && mnr != runRow) flush(maj - majorInc);
    if (on && !inRun) {
      inRun = true;
      runStart = maj;
      runRow = mnr;
    } else if (!on && inRun) {
      flush(maj - majorInc);
    }
    if (period && --dashLeft == 0) {
      dashIndex = (dashIndex + 1) % dash.size();
      dashLeft = dash[dashIndex];
    }
    if (err + bias > 0) {
      ++n;
      err += 2 * minor - 2 * major;
    } else {
      err += 2 * minor;
    }
    maj += majorInc;
  }
  flush(maj - majorInc);
  return endPhase;
}

void Raster::PolygonSpans(const std::vector<std::vector<IPoint>>& figures, bool winding,
                          const std::function<void(int, int, int)>& run) {
  std::vector<ScanEdge>& edges = scanEdges_;
  edges.clear();
  std::int64_t top = limit_.bottom, bottom = limit_.top;
  for (const auto& f : figures) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      const IPoint p = f[i], q = f[(i + 1) % f.size()];
      if (p.y == q.y) continue;
      const bool down = p.y < q.y;
      const IPoint a = down ? p : q, b = down ? q : p;
      ScanEdge e{};
      e.y0 = a.y;
      e.y1 = b.y;
      e.x0 = a.x;
      e.dx = std::int64_t{b.x} - a.x;
      e.dy = std::int64_t{b.y} - a.y;
      e.dir = down ? 1 : -1;
      top = std::min(top, e.y0);
      bottom = std::max(bottom, e.y1);
      edges.push_back(e);
    }
  }
  top = std::max<std::int64_t>(top, limit_.top);
  bottom = std::min<std::int64_t>(bottom, limit_.bottom);
  if (top >= bottom || edges.empty()) return;
  std::sort(edges.begin(), edges.end(),
            [](const ScanEdge& a, const ScanEdge& b) { return a.y0 < b.y0; });
  std::vector<ScanEdge*>& active = active_;
  std::vector<Cross>& xs = crossings_;
  active.clear();
  std::size_t next = 0;
  for (std::int64_t y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].y0 <= y) {
      ScanEdge& e = edges[next++];
      if (e.y1 <= y) continue;
      // Where the edge crosses row y, rounded up, and what rounding added, in 1/dy: from
      // here on both follow row by row without a division.
      const std::int64_t n = e.x0 * e.dy + (y - e.y0) * e.dx;
      e.x = CeilDiv(n, e.dy);
      e.rem = e.x * e.dy - n;
      e.stepQ = FloorDiv(e.dx, e.dy);
      e.stepR = e.dx - e.stepQ * e.dy;
      active.push_back(&e);
    }
    std::erase_if(active, [y](const ScanEdge* e) { return e->y1 <= y; });
    if (active.empty()) {
      if (next == edges.size()) break;
      y = std::max(y, edges[next].y0 - 1);  // nothing until the next edge starts
      continue;
    }
    // Only crossings within the limit's columns are sorted: those left of it count
    // towards the rule, those at or right of it only end a span at the limit. A polygon
    // reaching far outside has most of its crossings there.
    xs.clear();
    int count = 0;
    for (ScanEdge* e : active) {
      if (e->x < limit_.left)
        count += winding ? e->dir : 1;
      else if (e->x < limit_.right)
        xs.push_back({e->x, e->dir});
      e->x += e->stepQ;
      e->rem -= e->stepR;
      if (e->rem < 0) {
        ++e->x;
        e->rem += e->dy;
      }
    }
    std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    std::int64_t start = limit_.left;
    for (const Cross& c : xs) {
      const bool was = winding ? count != 0 : (count & 1) != 0;
      count += winding ? c.dir : 1;
      const bool is = winding ? count != 0 : (count & 1) != 0;
      if (!was && is) start = c.x;
      if (was && !is && start < c.x) {
        const auto x0 = std::max<std::int64_t>(start, limit_.left);
        const auto x1 = std::min<std::int64_t>(c.x, limit_.right);
        if (x0 < x1) run(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
      }
    }
    // Still inside: a crossing at or past the limit ends the span, and the limit cuts it.
    if ((winding ? count != 0 : (count & 1) != 0) && start < limit_.right)
      run(static_cast<int>(y), static_cast<int>(std::max<std::int64_t>(start, limit_.left)),
          limit_.right);
  }
}

void Raster::Polygon(const std::vector<std::vector<IPoint>>& figures, bool winding,
                     const Ink& ink) {
  PolygonSpans(figures, winding, [&](int y, int x0, int x1) { Span(y, x0, x1, ink); });
}

void Raster::Flood(int layer, int x, int y, Pixel color, bool surface, const Ink& ink) {
  if (x < limit_.left || x >= limit_.right || y < limit_.top || y >= limit_.bottom) return;
  Surface& pixels = layer == 1 && white_ ? *white_ : black_;
  auto matches = [&](int px, int py) {
    return (((pixels.At(px, py) ^ color) & kColourBits) == 0) == surface;
  };
  // The spans filled so far, by row: what the walk must not enter again, since the brush
  // may leave a pixel that still qualifies.
  std::map<int, std::map<int, int>> filled;
  // The clip's span holding pixel (px, py), cut to the raster; empty when none does.
  auto within = [&](int px, int py) {
    std::pair<int, int> out{0, 0};
    Clipped(py, px, px + 1, [&](int, int, int) {
      out = {limit_.left, limit_.right};
      if (!clip_) return;
      // Clipped has found the row's band: the span holding px is the last one starting at
      // or before it.
      const std::vector<int>& spans = clip_->Bands()[band_].spans;
      std::size_t lo = 0, hi = spans.size() / 2;
      while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (spans[2 * mid] <= px)
          lo = mid;
        else
          hi = mid;
      }
      out = {std::max(spans[2 * lo], limit_.left), std::min(spans[2 * lo + 1], limit_.right)};
    });
    return out;
  };
  std::vector<std::pair<int, int>> seeds;
  if (const auto [from, to] = within(x, y); from < to && matches(x, y)) seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    const auto [sx, sy] = seeds.back();
    seeds.pop_back();
    std::map<int, int>& row = filled[sy];
    if (auto at = row.upper_bound(sx); at != row.begin() && std::prev(at)->second > sx) continue;
    const auto [lo, hi] = within(sx, sy);
    // Pixels already filled in this row bound the run too: they are left of its first
    // filled neighbour's end and right of the next one's start.
    int x0 = sx, x1 = sx + 1;
    {
      auto next = row.upper_bound(sx);
      const int stopRight = next == row.end() ? hi : std::min(hi, next->first);
      const int stopLeft = next == row.begin() ? lo : std::max(lo, std::prev(next)->second);
      while (x0 > stopLeft && matches(x0 - 1, sy)) --x0;
      while (x1 < stopRight && matches(x1, sy)) ++x1;
    }
    row.emplace(x0, x1);
    Count(x1 - x0);
    ink.Paint(sy, x0, x1, pixels.Row(sy) + x0, scratch_);
    // One seed per run of open pixels above and below the span.
    for (const int ny : {sy - 1, sy + 1}) {
      Clipped(ny, x0, x1, [&](int, int a, int b) {
        const std::map<int, int>& near = filled[ny];
        auto next = near.upper_bound(a);
        int px = a;
        if (next != near.begin() && std::prev(next)->second > px) px = std::prev(next)->second;
        while (px < b) {
          const int stop = next == near.end() ? b : std::min(b, next->first);
          bool inRun = false;
          for (; px < stop; ++px) {
            const bool open = matches(px, ny);
            if (open && !inRun) seeds.emplace_back(px, ny);
            inRun = open;
          }
          if (next == near.end()) break;
          px = std::max(px, next->second);
          ++next;
        }
      });
    }
  }
}

void Raster::Glyph(int left, int top, int width, int height, int stride, const std::uint8_t* levels,
                   const meta::GdiTextBlender& blend) {
  auto level = [&](int x, int y) {
    return levels[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(stride) +
                  static_cast<std::size_t>(x - left)];
  };
  if (!white_) {
    for (int y = top; y < top + height && !white_; ++y)
      Clipped(y, left, left + width, [&](int row, int a, int b) {
        const Pixel* below = black_.Row(row);
        for (int x = a; x < b && !white_; ++x)
          if (const int l = level(x, row); l > 0 && l < 16 && PixelA(below[x]) != 255) Split();
      });
  }
  for (int y = top; y < top + height; ++y)
    Clipped(y, left, left + width, [&](int row, int a, int b) {
      Count(b - a);
      for (int layer = 0; layer < 2; ++layer) {
        Pixel* d = RowOf(layer, row);
        if (!d) continue;
        for (int x = a; x < b; ++x)
          if (const int l = level(x, row); l > 0) d[x] = blend(d[x], std::min(l, 16));
      }
    });
}

void Raster::Rop3Span(int y, int x0, int x1, std::uint8_t code, const Pixel* p, const Pixel* s) {
  const auto n = static_cast<std::size_t>(x1 - x0);
  Count(x1 - x0);
  meta::Rop3Row(code, p, s, black_.Row(y) + x0, n);
  if (white_) meta::Rop3Row(code, p, s, white_->Row(y) + x0, n);
}

void Raster::CopySpan(int y, int x0, int x1, const Pixel* s) {
  Count(x1 - x0);
  Pixel* b = black_.Row(y) + x0;
  Pixel* w = white_ ? white_->Row(y) + x0 : nullptr;
  if (!w) partialAlpha_ = true;  // the result may need dividing by alpha
  // Stretched bitmaps repeat pixels: each distinct one is converted once per run.
  Pixel last = ~s[0], overBlack = 0, overWhite = 0;
  for (int i = 0; i < x1 - x0; ++i) {
    if (s[i] != last) {
      last = s[i];
      const Pixel p = PixelA(last) == 255 ? last : meta::Premultiply(last);
      overBlack = w ? p | kOpaque : p;
      overWhite = meta::OverWhite(p);
    }
    b[i] = overBlack;
    if (w) w[i] = overWhite;
  }
}

void Raster::CopyRun(int y, int x0, int x1, Pixel s) {
  Count(x1 - x0);
  const Pixel p = PixelA(s) == 255 ? s : meta::Premultiply(s);
  if (!white_) {
    if (PixelA(p) != 0 && PixelA(p) != 255) partialAlpha_ = true;
    FillRun(black_.Row(y) + x0, static_cast<std::size_t>(x1 - x0), p);
    return;
  }
  FillRun(black_.Row(y) + x0, static_cast<std::size_t>(x1 - x0), p | kOpaque);
  FillRun(white_->Row(y) + x0, static_cast<std::size_t>(x1 - x0), meta::OverWhite(p));
}

void Raster::BlendSpan(int y, int x0, int x1, const Pixel* s, int constantAlpha) {
  Count(x1 - x0);
  touched_.blended += static_cast<std::uint64_t>(x1 - x0);
  const unsigned ca = static_cast<unsigned>(std::clamp(constantAlpha, 0, 255));
  auto blend = [&](Pixel* d) {
    for (int i = 0; i < x1 - x0; ++i) {
      const unsigned a = (PixelA(s[i]) * ca + 127) / 255;
      if (a == 0) continue;
      const unsigned rest = 255 - a;
      auto ch = [&](unsigned src, unsigned dst) {
        return static_cast<std::uint8_t>(
            std::min(255u, (src * a + 127) / 255 + (dst * rest + 127) / 255));
      };
      const Pixel dv = d[i];
      d[i] = MakePixel(
          ch(PixelR(s[i]), PixelR(dv)), ch(PixelG(s[i]), PixelG(dv)), ch(PixelB(s[i]), PixelB(dv)),
          static_cast<std::uint8_t>(std::min(255u, a + (PixelA(dv) * rest + 127) / 255)));
    }
  };
  blend(black_.Row(y) + x0);
  if (white_)
    blend(white_->Row(y) + x0);
  else
    partialAlpha_ = true;
}

namespace {

// GDI flattens a curve on its device points scaled by 16, halving it at rounded midpoints
// until both control points lie between the ends along the major axis and within a pixel of
// the chord (the chord's slope taken in whole steps, as GDI takes it), at most eight times.
constexpr int kCurveShift = 4;
constexpr std::int64_t kCurvePixel = std::int64_t{1} << kCurveShift;

std::int64_t CurveDown(std::int64_t v) {
  return (v + kCurvePixel / 2) >> kCurveShift;
}

struct CurvePoint {
  std::int64_t x, y;
};

CurvePoint Middle(CurvePoint a, CurvePoint b) {
  return {(a.x + b.x + 1) / 2, (a.y + b.y + 1) / 2};
}

bool FlatEnough(const CurvePoint* p) {
  const bool shallow = std::llabs(p[3].y - p[0].y) <= std::llabs(p[3].x - p[0].x);
  // Along the major axis m, across it n.
  auto m = [shallow](const CurvePoint& q) { return shallow ? q.x : q.y; };
  auto n = [shallow](const CurvePoint& q) { return shallow ? q.y : q.x; };
  for (int c = 1; c <= 2; ++c) {
    const bool before = m(p[c]) < m(p[0]);
    if (before ? m(p[c]) < m(p[3]) : m(p[c]) > m(p[3])) return false;
  }
  const std::int64_t major = CurveDown(m(p[3]) - m(p[0]));
  if (major == 0) return true;
  const std::int64_t slope = (n(p[3]) - n(p[0])) / major;
  for (int c = 1; c <= 2; ++c)
    if (std::llabs(n(p[c]) - n(p[0]) - slope * CurveDown(m(p[c]) - m(p[0]))) > kCurvePixel)
      return false;
  return true;
}

void Subdivide(CurvePoint* p, int depth, std::vector<IPoint>& out) {
  if (depth == 0 || FlatEnough(p)) {
    out.push_back({static_cast<int>(CurveDown(p[3].x)), static_cast<int>(CurveDown(p[3].y))});
    return;
  }
  CurvePoint second[4];
  second[3] = p[3];
  second[2] = Middle(p[2], p[3]);
  second[0] = Middle(p[1], p[2]);
  second[1] = Middle(second[0], second[2]);
  p[1] = Middle(p[0], p[1]);
  p[2] = Middle(p[1], second[0]);
  p[3] = Middle(p[2], second[1]);
  second[0] = p[3];
  Subdivide(p, depth - 1, out);
  Subdivide(second, depth - 1, out);
}

}  // namespace

void FlattenCubic(IPoint p0, IPoint p1, IPoint p2, IPoint p3, std::vector<IPoint>& out) {
  CurvePoint p[4];
  const IPoint in[4] = {p0, p1, p2, p3};
  for (int i = 0; i < 4; ++i)
    p[i] = {std::int64_t{in[i].x} << kCurveShift, std::int64_t{in[i].y} << kCurveShift};
  Subdivide(p, 8, out);
}

std::vector<Figure> Flatten(const meta::Path& path) {
  std::vector<Figure> figures;
  IPoint current{};
  auto open = [&] {
    if (figures.empty() || figures.back().closed) figures.push_back({{current}, false});
  };
  for (const meta::Path::Step s : path) {
    switch (s.op) {
      case meta::Path::Op::Move:
        current = DevicePoint(s.p[0]);
        figures.push_back({{current}, false});
        break;
      case meta::Path::Op::Line:
        open();
        current = DevicePoint(s.p[0]);
        figures.back().points.push_back(current);
        break;
      case meta::Path::Op::Cubic:
        open();
        FlattenCubic(current, DevicePoint(s.p[0]), DevicePoint(s.p[1]), DevicePoint(s.p[2]),
                     figures.back().points);
        current = DevicePoint(s.p[2]);
        break;
      case meta::Path::Op::Close:
        if (!figures.empty()) {
          figures.back().closed = true;
          current = figures.back().points.front();
        }
        break;
    }
  }
  return figures;
}

namespace {

// On/off runs of each dashed style, in pixels along a line's major axis.
struct DashTable {
  std::vector<int> dash, dot, dashDot, dashDotDot;
};

const std::vector<int>& Pick(const DashTable& table, meta::PenStyle style) {
  static const std::vector<int> kSolid;
  switch (style) {
    case meta::PenStyle::Dash:
      return table.dash;
    case meta::PenStyle::Dot:
      return table.dot;
    case meta::PenStyle::DashDot:
      return table.dashDot;
    case meta::PenStyle::DashDotDot:
      return table.dashDotDot;
    default:
      return kSolid;
  }
}

}  // namespace

const std::vector<int>& CosmeticDashes(meta::PenStyle style) {
  static const DashTable kCosmetic{{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
  return Pick(kCosmetic, style);
}

const std::vector<int>& GeometricDashes(meta::PenStyle style) {
  static const DashTable kGeometric{{3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
  return Pick(kGeometric, style);
}

}  // namespace vcl::raster
