#include "vcl/graphics/raster/RasterText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vcl::raster {

void RasterText::Draw(const meta::TextRun& run) {
  const meta::PixelRect lim = raster_.Limit();
  text::RenderText(run, fonts_, {lim.left, lim.top, lim.right, lim.bottom}, *this);
}

void RasterText::Fill(const text::Quad& quad, Pixel color) {
  const auto& c = quad.corners;
  double top = c[0].y, bottom = c[0].y;
  for (const auto& p : c) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Only the rows that may be drawn are walked: a cell far larger than the picture costs
  // what it covers of it.
  const meta::PixelRect lim = raster_.Limit();
  const int y0 = static_cast<int>(std::clamp<double>(std::ceil(top), lim.top, lim.bottom));
  const int y1 = static_cast<int>(std::clamp<double>(std::ceil(bottom), lim.top, lim.bottom));
  const Ink ink = Ink::Solid(color, meta::Mix::CopyPen);
  for (int y = y0; y < y1; ++y) {
    // The quad is convex: its edges that span row y bound one run, a pixel in when its
    // top-left corner is (left and top edges in, right and bottom out).
    double left = 1e300, right = -1e300;
    for (int i = 0; i < 4; ++i) {
      const auto& a = c[static_cast<std::size_t>(i)];
      const auto& b = c[static_cast<std::size_t>((i + 1) % 4)];
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (!(left <= right)) continue;
    const int x0 = static_cast<int>(std::clamp<double>(std::ceil(left), lim.left, lim.right));
    const int x1 = static_cast<int>(std::clamp<double>(std::ceil(right), lim.left, lim.right));
    if (x0 < x1) raster_.Span(y, x0, x1, ink);
  }
}

void RasterText::Background(const text::Quad& cell, Pixel color) {
  Fill(cell, color);
}

void RasterText::Bar(const text::Quad& bar, Pixel color) {
  Fill(bar, color);
}

void RasterText::Glyph(const text::GlyphCoverage& g, Pixel color) {
  if (!blend_ || blend_->Text() != color) blend_ = std::make_unique<meta::GdiTextBlender>(color);
  raster_.Glyph(g.x, g.y, g.width, g.height, g.stride, g.levels, *blend_);
}

}  // namespace vcl::raster
