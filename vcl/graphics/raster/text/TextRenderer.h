#pragma once

#include <array>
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
