#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/raster/text/FontCache.h"

// Text as GDI puts it into pixels, from FreeType: what to draw for a run, handed to a sink
// that owns the raster, its clip and its layers.
namespace vcl::raster::text {

// One glyph's coverage on whole pixels: levels[row * stride + column] of width x height,
// from 0 (none) to 16 (full), its top-left pixel at (x, y) of the output. A glyph drawn
// without grey edges has only 0 and 16.
struct GlyphCoverage {
  int x, y, width, height, stride;
  const std::uint8_t* levels;
};

// FreeType's 256 levels of coverage to GDI's 17, in equal bins: a stem a little short of a
// whole pixel is full. GDI draws no edge fainter than two sixteenths: the first bin's pixels
// are left as they are, in black text over white and white over black alike.
constexpr std::uint8_t GreyLevel(std::uint8_t coverage) {
  const int level = coverage * 17 >> 8;
  return static_cast<std::uint8_t>(level < 2 ? 0 : level);
}

// A four-cornered area in output pixels (a text cell or a line under or through the text,
// turned with the run), corners in order around it.
struct Quad {
  std::array<meta::PointF, 4> corners;
};

// Where a sink wants drawing, in whole output pixels, right and bottom out: glyphs wholly
// outside are neither rasterised nor handed over.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// run(y, x0, x1) for each row's pixels of a convex quad within box, a pixel in when its
// top-left corner is (left and top edges in, right and bottom out), as GDI fills a cell.
// Only the box's rows are walked, so a cell far larger than the picture costs what it covers.
template <typename Run>
void QuadSpans(const Quad& quad, const PixelBox& box, Run&& run) {
  const auto& c = quad.corners;
  double top = c[0].y, bottom = c[0].y;
  for (const auto& p : c) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int y0 = static_cast<int>(std::clamp<double>(std::ceil(top), box.top, box.bottom));
  const int y1 = static_cast<int>(std::clamp<double>(std::ceil(bottom), box.top, box.bottom));
  for (int y = y0; y < y1; ++y) {
    // Convex: the edges that span row y bound one run.
    double left = 1e300, right = -1e300;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& a = c[i];
      const auto& b = c[(i + 1) % 4];
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (!(left <= right)) continue;
    const int x0 = static_cast<int>(std::clamp<double>(std::ceil(left), box.left, box.right));
    const int x1 = static_cast<int>(std::clamp<double>(std::ceil(right), box.left, box.right));
    if (x0 < x1) run(y, x0, x1);
  }
}

// Receives a run in the order GDI draws it: its cell's background, the glyphs, then the
// lines. Colours are opaque.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void Background(const Quad& cell, Pixel color) = 0;
  virtual void Glyph(const GlyphCoverage& glyph, Pixel color) = 0;
  virtual void Bar(const Quad& bar, Pixel color) = 0;
};

// Lays the run out and hands what it draws to sink, glyphs reaching into visible only;
// fonts come from (and are counted by) fonts.
void RenderText(const meta::TextRun& run, FontCache& fonts, const PixelBox& visible,
                TextSink& sink);

}  // namespace vcl::raster::text
