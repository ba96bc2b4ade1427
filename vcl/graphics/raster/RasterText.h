#pragma once

#include <memory>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/raster/Raster.h"
#include "vcl/graphics/raster/text/FontCache.h"
#include "vcl/graphics/raster/text/TextRenderer.h"

namespace vcl::raster {

// Metafile text on the raster, from FreeType, under the raster's clip: the cell and the lines
// filled as GDI fills a polygon, the glyphs' 17 levels blended as GDI blends them. A grey
// edge over a pixel that is not opaque shows differently over black and over white, so it
// splits the raster first, as any call that reads what lies below does.
class RasterText final : private text::TextSink {
 public:
  explicit RasterText(Raster& raster) : raster_(raster) {}
  void Draw(const meta::TextRun& run);
  // What the play's text has cost so far.
  const text::TextWork& Work() const { return fonts_.Work(); }

 private:
  void Background(const text::Quad& cell, Pixel color) override;
  void Glyph(const text::GlyphCoverage& glyph, Pixel color) override;
  void Bar(const text::Quad& bar, Pixel color) override;
  void Fill(const text::Quad& quad, Pixel color);

  Raster& raster_;
  // The play's fonts: matched once per play, kept no longer than the device.
  text::FontCache fonts_;
  // Kept across runs: a table of 13,000 entries, rebuilt only when the text colour changes.
  std::unique_ptr<meta::GdiTextBlender> blend_;
};

}  // namespace vcl::raster
