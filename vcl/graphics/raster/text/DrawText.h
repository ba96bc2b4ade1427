#pragma once

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/raster/text/FontCache.h"
#include "vcl/graphics/raster/text/TextRenderer.h"

namespace vcl::raster::text {

// The reference way to lay a run's coverage on a surface: the cell and the lines filled by
// GDI's rule for which pixels a polygon covers, the glyphs' 17 levels blended as GDI blends
// them (over a pixel that is not opaque, as over black and over white apart, the result
// read back from the two). No clip: the whole surface is visible.
class SurfaceTextSink final : public TextSink {
 public:
  explicit SurfaceTextSink(Surface& target) : target_(target) {}
  Surface& Target() { return target_; }
  void Background(const Quad& cell, Pixel color) override;
  void Glyph(const GlyphCoverage& glyph, Pixel color) override;
  void Bar(const Quad& bar, Pixel color) override;

 private:
  Surface& target_;
  std::unique_ptr<meta::GdiTextBlender> blend_;
};

// Every pixel of target whose corner (x, y) lies inside the quad (left and top edges in,
// right and bottom out) set to color.
void FillQuad(Surface& target, const Quad& quad, Pixel color);

// A run drawn onto target with fonts matched through fonts. A sink kept across runs keeps
// its blender (a table of 13,000 entries) while the text colour stays.
void DrawTextRun(const meta::TextRun& run, Surface& target, FontCache& fonts);
void DrawTextRun(const meta::TextRun& run, SurfaceTextSink& target, FontCache& fonts);

}  // namespace vcl::raster::text
