#include "vcl/graphics/raster/text/DrawText.h"

#include <algorithm>
#include <cmath>

namespace vcl::raster::text {

void FillQuad(Surface& target, const Quad& quad, Pixel color) {
  const auto& c = quad.corners;
  double top = c[0].y, bottom = c[0].y;
  for (const auto& p : c) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const int y0 = static_cast<int>(std::max(0.0, std::ceil(top)));
  const int y1 = static_cast<int>(std::min<double>(target.Height(), std::ceil(bottom)));
  for (int y = y0; y < y1; ++y) {
    // The quad is convex: its edges that span row y bound one run.
    double left = 1e300, right = -1e300;
    for (int i = 0; i < 4; ++i) {
      const auto& a = c[i];
      const auto& b = c[(i + 1) % 4];
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    if (left > right) continue;
    const int x0 = static_cast<int>(std::max(0.0, std::ceil(left)));
    const int x1 = static_cast<int>(std::min<double>(target.Width(), std::ceil(right)));
    Pixel* row = target.Row(y);
    std::fill(row + std::min(x0, x1), row + x1, color);
  }
}

void SurfaceTextSink::Background(const Quad& cell, Pixel color) {
  FillQuad(target_, cell, color);
}

void SurfaceTextSink::Bar(const Quad& bar, Pixel color) {
  FillQuad(target_, bar, color);
}

void SurfaceTextSink::Glyph(const GlyphCoverage& g, Pixel color) {
  if (!blend_ || blend_->Text() != color) blend_ = std::make_unique<meta::GdiTextBlender>(color);
  const meta::GdiTextBlender& blend = *blend_;
  const int x0 = std::max(0, g.x), x1 = std::min(target_.Width(), g.x + g.width);
  const int y0 = std::max(0, g.y), y1 = std::min(target_.Height(), g.y + g.height);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* levels = g.levels + static_cast<std::ptrdiff_t>(y - g.y) * g.stride - g.x;
    Pixel* row = target_.Row(y);
    for (int x = x0; x < x1; ++x) {
      const int level = levels[x];
      if (level == 0) continue;
      const Pixel below = row[x];
      if (PixelA(below) == 255 || level == 16) {
        row[x] = blend(below, level);
      } else {
        // What lies below is partly see-through: it shows differently over black and over
        // white, and so does a grey edge laid on it.
        const Pixel black = meta::Premultiply(below);
        row[x] = meta::FromLayers(blend(black | 0xFF000000u, level),
                                  blend(meta::OverWhite(black), level));
      }
    }
  }
}

void DrawTextRun(const meta::TextRun& run, SurfaceTextSink& target, FontCache& fonts) {
  RenderText(run, fonts, {0, 0, target.Target().Width(), target.Target().Height()}, target);
}

void DrawTextRun(const meta::TextRun& run, Surface& target, FontCache& fonts) {
  SurfaceTextSink sink(target);
  DrawTextRun(run, sink, fonts);
}

}  // namespace vcl::raster::text
