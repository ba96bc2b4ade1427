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
  const meta::PixelRect lim = raster_.Limit();
  const Ink ink = Ink::Solid(color, meta::Mix::CopyPen);
  text::QuadSpans(quad, {lim.left, lim.top, lim.right, lim.bottom},
                  [&](int y, int x0, int x1) { raster_.Span(y, x0, x1, ink); });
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
