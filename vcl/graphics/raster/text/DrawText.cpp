#include "vcl/graphics/raster/text/DrawText.h"

#include <algorithm>
#include <cmath>

namespace vcl::raster::text {

void FillQuad(Surface& target, const Quad& quad, Pixel color) {
  QuadSpans(quad, {0, 0, target.Width(), target.Height()}, [&](int y, int x0, int x1) {
    std::fill(target.Row(y) + x0, target.Row(y) + x1, color);
  });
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
