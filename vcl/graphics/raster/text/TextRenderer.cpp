#include "vcl/graphics/raster/text/TextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "vcl/graphics/metafile/AverageWidth.h"
#include "vcl/graphics/raster/text/Face.h"

namespace vcl::raster::text {

using meta::PointF;
using meta::TextHAlign;
using meta::TextRun;
using meta::TextVAlign;

namespace {

// Glyphs up to this many pixels are kept whole for the rest of the play; larger ones are
// rasterised only where they meet the visible box, each time.
constexpr std::int64_t kKeptGlyphPixels = 1 << 20;
// GDI's synthetic italic leans a quarter of a pixel sideways for each pixel up (14 degrees;
// the Symbol font's made-up italic rho in libwmf's formula1.wmf, pixel for pixel).
constexpr double kSlant = 0.25;
// Output coordinates beyond this are off any raster.
constexpr double kFar = 1 << 30;
// Font sizes and stretches past these draw nothing a raster could hold.
constexpr int kMaxEm = 16384;
constexpr double kMaxStretch = 256;

// Whether the font's gasp table asks for grey edges at ppem; a font without the table has
// them at every size.
bool GreyAt(const Face& face, int ppem) {
  if (!face.hasGasp) return true;
  const FT_Int flags = FT_Get_Gasp(face.Ft(), static_cast<FT_UInt>(ppem));
  return flags != FT_GASP_NO_TABLE && (flags & FT_GASP_DO_GRAY) != 0;
}

// The em GDI draws for a height: the height in whole pixels, its fraction dropped (a mapping
// that makes a height 18.9 pixels draws it 18); a cell height (ascent plus descent) maps to
// the em through the font's OS/2 winAscent and winDescent, or its own ascender and descender
// without them.
int EmFor(const meta::DevFont& font, const Face& face) {
  // Within rounding error of a whole pixel counts as that pixel.
  double em = std::floor(font.pixelSize + 1e-6);
  if (font.cellHeight) {
    const FT_Face ft = face.Ft();
    const int tall = face.winAscent + face.winDescent > 0 ? face.winAscent + face.winDescent
                                                          : ft->ascender - ft->descender;
    if (tall > 0) em = em * face.unitsPerEm / tall;
  }
  return static_cast<int>(std::clamp(std::round(em), 1.0, static_cast<double>(kMaxEm)));
}

FT_Fixed Fixed(double v) {
  return static_cast<FT_Fixed>(std::lround(v * 65536));
}

class Layout {
 public:
  Layout(const TextRun& run, FontCache& fonts, const FontMatch& match, const PixelBox& visible,
         TextSink& sink)
      : run_(run),
        fonts_(fonts),
        match_(match),
        face_(*match.face),
        ft_(face_.Ft()),
        visible_(visible),
        sink_(sink) {}

  void Draw();

 private:
  std::uint32_t GlyphIndex(char16_t c) const;
  void MapGlyphs();
  int Advance(std::uint32_t glyph);  // 26.6, unstretched
  double AverageWidth();             // font units
  bool Load(std::uint32_t glyph);
  void DrawGlyph(std::uint32_t glyph, std::int64_t gx, std::int64_t gy);
  PointF Map(double u, double v) const {
    return {ox_ + u * lineCos_ + v * sin_, oy_ - u * lineSin_ + v * cos_};
  }
  Quad Box(double u0, double u1, double v0, double v1) const {
    return {{Map(u0, v0), Map(u1, v0), Map(u1, v1), Map(u0, v1)}};
  }

  const TextRun& run_;
  FontCache& fonts_;
  const FontMatch& match_;
  Face& face_;
  FT_Face ft_;
  const PixelBox& visible_;
  TextSink& sink_;

  int em_ = 1;
  bool mono_ = false;
  FT_Int32 loadFlags_ = 0;
  std::vector<std::uint32_t> glyphs_;
  double ox_ = 0, oy_ = 0, cos_ = 1, sin_ = 0, lineCos_ = 1, lineSin_ = 0;
  FT_Matrix matrix_{0x10000, 0, 0, 0x10000};
  bool turned_ = false;
  std::int64_t reach_ = 0;
  std::vector<std::uint8_t> scratch_;
};

std::uint32_t Layout::GlyphIndex(char16_t c) const {
  return FT_Get_Char_Index(ft_, c);
}

// Text in a symbol font arrives as U+F020-U+F0FF, where Windows' symbol fonts keep their
// glyphs. The stand-ins for them here (Standard Symbols PS for Symbol) keep theirs at the
// byte codes of their own encoding, so such text is drawn from those; a face with no symbol
// encoding at all (a Latin stand-in for a symbol font not installed, as for MT Extra) draws
// the byte codes' own characters, as GDI does, rather than a row of empty boxes.
void Layout::MapGlyphs() {
  const std::u16string& text = run_.text;
  glyphs_.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) glyphs_[i] = GlyphIndex(text[i]);
  const auto symbolic = [](char16_t c) { return c < 0x20 || (c >= 0xF020 && c <= 0xF0FF); };
  if (!std::all_of(text.begin(), text.end(), symbolic)) return;
  const auto first = std::find_if(text.begin(), text.end(), [](char16_t c) { return c >= 0xF020; });
  if (first == text.end() || glyphs_[static_cast<std::size_t>(first - text.begin())] != 0) return;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] >= 0xF020)
      glyphs_[i] = FT_Get_Char_Index(ft_, static_cast<FT_ULong>(text[i] - 0xF000));
  if (!face_.symbolMap) return;
  // Codes the Unicode map lacks, from the font's own encoding.
  if (FT_Set_Charmap(ft_, face_.symbolMap) != 0) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0xF020 || glyphs_[i] != 0) continue;
    glyphs_[i] = FT_Get_Char_Index(ft_, text[i]);
    if (glyphs_[i] == 0)
      glyphs_[i] = FT_Get_Char_Index(ft_, static_cast<FT_ULong>(text[i] - 0xF000));
  }
  FT_Select_Charmap(ft_, FT_ENCODING_UNICODE);
}

// The glyph's hinted outline in the face's slot, untransformed; a run of one glyph measures
// and draws it from one load.
bool Layout::Load(std::uint32_t glyph) {
  Face::Slot& slot = face_.slot;
  if (slot.glyph == glyph && slot.em == em_ && slot.flags == loadFlags_) return true;
  ++fonts_.MutableWork().glyphLoads;
  FT_Set_Transform(ft_, nullptr, nullptr);
  slot = {};
  if (FT_Load_Glyph(ft_, glyph, loadFlags_) != 0) return false;
  slot = {glyph, em_, loadFlags_};
  return true;
}

int Layout::Advance(std::uint32_t glyph) {
  const FontCache::AdvanceKey key{face_.Id(), em_, glyph, mono_, match_.emboldened};
  if (const int* known = fonts_.FindAdvance(key)) return *known;
  // The hinted advance, in whole pixels, as GDI lays glyphs out.
  const int advance = Load(glyph) ? static_cast<int>(ft_->glyph->metrics.horiAdvance) : 0;
  fonts_.KeepAdvance(key, advance);
  return advance;
}

// A font's own average width is its OS/2 figure. The Windows fonts keep that figure's first
// definition, the weighted average of the lowercase letters and the space; their stand-ins
// share their advances but not the figure (Liberation Sans has 1208/2048 em where Arial has
// 904), so for a stand-in the average is weighed again from its advances. Files bear this
// out: libwmf's Eg.wmf asks bold Times New Roman 3478 high for 1345 wide, the weighted
// average of its advances to a thousandth.
double Layout::AverageWidth() {
  if (!match_.standIn) return face_.averageWidth;
  const double weighted =
      meta::WeightedAverageWidth([&](char16_t c) { return Advance(GlyphIndex(c)) / 64.0; });
  return weighted / (static_cast<double>(em_) / face_.unitsPerEm);
}

void Layout::DrawGlyph(std::uint32_t glyph, std::int64_t gx, std::int64_t gy) {
  // Nothing of a glyph this far from the visible box can reach it.
  if (gx + reach_ < visible_.left || gx - reach_ >= visible_.right || gy + reach_ < visible_.top ||
      gy - reach_ >= visible_.bottom)
    return;
  const FontCache::GlyphKey key{face_.Id(),
                                em_,
                                glyph,
                                static_cast<std::int32_t>(matrix_.xx),
                                static_cast<std::int32_t>(matrix_.xy),
                                static_cast<std::int32_t>(matrix_.yx),
                                static_cast<std::int32_t>(matrix_.yy),
                                mono_,
                                match_.emboldened};
  const FontCache::Coverage* kept = fonts_.FindCoverage(key);
  FontCache::Coverage part;
  if (!kept) {
    if (!Load(glyph) || ft_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
    FT_Outline& outline = ft_->glyph->outline;
    face_.slot = {};  // changed below
    if (match_.emboldened) {
      // GDI's bold is the glyph drawn again a pixel to the right.
      FT_Outline_EmboldenXY(&outline, 64, 0);
      FT_Outline_Translate(&outline, 32, 0);
    }
    if (turned_) FT_Outline_Transform(&outline, &matrix_);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    // Pixel bounds, y up from the origin.
    std::int64_t x0 = box.xMin >> 6, x1 = (box.xMax + 63) >> 6;
    std::int64_t y0 = box.yMin >> 6, y1 = (box.yMax + 63) >> 6;
    if (x1 <= x0 || y1 <= y0) return;
    const bool keep = (x1 - x0) * (y1 - y0) <= kKeptGlyphPixels;
    if (!keep) {
      x0 = std::max(x0, visible_.left - gx);
      x1 = std::min(x1, visible_.right - gx);
      y0 = std::max(y0, gy - visible_.bottom);
      y1 = std::min(y1, gy - visible_.top);
      if (x1 <= x0 || y1 <= y0) return;
    }
    const auto width = static_cast<unsigned>(x1 - x0), rows = static_cast<unsigned>(y1 - y0);
    FT_Outline_Translate(&outline, static_cast<FT_Pos>(-x0 * 64), static_cast<FT_Pos>(-y0 * 64));
    FT_Bitmap bitmap{};
    bitmap.rows = rows;
    bitmap.width = width;
    bitmap.pitch = static_cast<int>(mono_ ? (width + 7) / 8 : width);
    bitmap.pixel_mode = mono_ ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = mono_ ? 2 : 256;
    scratch_.assign(static_cast<std::size_t>(bitmap.pitch) * rows, 0);
    bitmap.buffer = scratch_.data();
    ++fonts_.MutableWork().glyphRenders;
    fonts_.MutableWork().renderedPixels += static_cast<std::uint64_t>(width) * rows;
    if (FT_Outline_Get_Bitmap(ft_->glyph->library, &outline, &bitmap) != 0) return;
    part.left = static_cast<int>(x0);
    part.top = static_cast<int>(-y1);
    part.width = static_cast<int>(width);
    part.height = static_cast<int>(rows);
    part.levels.resize(static_cast<std::size_t>(width) * rows);
    for (unsigned y = 0; y < rows; ++y) {
      const std::uint8_t* in = scratch_.data() + static_cast<std::size_t>(y) * bitmap.pitch;
      std::uint8_t* out = part.levels.data() + static_cast<std::size_t>(y) * width;
      if (mono_) {
        for (unsigned x = 0; x < width; ++x) out[x] = (in[x >> 3] >> (7 - (x & 7)) & 1) ? 16 : 0;
      } else {
        for (unsigned x = 0; x < width; ++x) out[x] = GreyLevel(in[x]);
      }
    }
    if (keep) kept = fonts_.KeepCoverage(key, std::move(part));
  }
  const FontCache::Coverage& c = kept ? *kept : part;
  const std::int64_t x = gx + c.left, y = gy + c.top;
  if (x + c.width <= visible_.left || x >= visible_.right || y + c.height <= visible_.top ||
      y >= visible_.bottom)
    return;
  TextWork& work = fonts_.MutableWork();
  ++work.glyphsDrawn;
  work.coveragePixels += static_cast<std::uint64_t>(c.width) * static_cast<std::uint64_t>(c.height);
  sink_.Glyph(
      {static_cast<int>(x), static_cast<int>(y), c.width, c.height, c.width, c.levels.data()},
      run_.color | 0xFF000000u);
}

void Layout::Draw() {
  em_ = EmFor(run_.font, face_);
  if (!face_.SetEm(em_)) return;
  mono_ = !run_.font.greyEdges || !GreyAt(face_, em_);
  // Outlines hinted, as GDI's standard smoothing puts glyphs on a bitmap, by FreeType's own
  // TrueType interpreter: the stand-ins' instructions are not the Windows fonts', so the
  // classic interpreter comes no closer to GDI, and GDI under Wine hints this way.
  loadFlags_ = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  MapGlyphs();

  const double scale = static_cast<double>(em_) / face_.unitsPerEm;
  const FT_Size_Metrics& metrics = ft_->size->metrics;
  const bool windows = face_.winAscent + face_.winDescent > 0;
  const double ascent = windows ? std::round(face_.winAscent * scale)
                                : std::round(static_cast<double>(metrics.ascender) / 64);
  const double descent = windows ? std::round(face_.winDescent * scale)
                                 : std::round(static_cast<double>(-metrics.descender) / 64);

  // A width asked for stretches the glyphs sideways until the average character is that
  // wide, the font's own figure (OS/2 xAvgCharWidth, what GDI reports as tmAveCharWidth).
  double stretch = 1;
  if (run_.font.width > 0) {
    const double average = AverageWidth() * scale;
    if (average > 0) stretch = std::clamp(run_.font.width / average, 1 / kMaxStretch, kMaxStretch);
  }

  // Each glyph on its own advance: the file's, or the font's in whole pixels and without
  // kerning, as GDI lays text out.
  const bool placed = run_.advances.size() == run_.text.size();
  std::vector<double> advances(run_.text.size());
  double width = 0;
  for (std::size_t i = 0; i < advances.size(); ++i) {
    advances[i] =
        placed ? run_.advances[i]
               : std::round(Advance(glyphs_[i]) / 64.0 * stretch) + (match_.emboldened ? 1 : 0);
    width += advances[i];
  }
  if (!std::isfinite(width)) return;
  double x = 0;
  if (run_.hAlign == TextHAlign::Center) x = -std::round(width / 2);
  if (run_.hAlign == TextHAlign::Right) x = -std::round(width);
  // Off a turned line GDI moves from the reference point to the baseline by the ascent or
  // descent times the square of the turn's cosine.
  double lift = 1;
  if (run_.baseline) {
    const double c = std::cos((*run_.baseline - run_.angle) * 3.14159265358979323846 / 180);
    lift = c * c;
  }
  double baseline = 0;
  if (run_.vAlign == TextVAlign::Top) baseline = std::round(ascent * lift);
  if (run_.vAlign == TextVAlign::Bottom) baseline = -std::round(descent * lift);

  // GDI starts each glyph on a whole pixel: the reference point, the ascent and every
  // glyph's origin are rounded.
  ox_ = std::round(run_.origin.x);
  oy_ = std::round(run_.origin.y);
  const double turn = run_.angle * 3.14159265358979323846 / 180;
  cos_ = std::cos(turn);
  sin_ = std::sin(turn);
  if (run_.angle == 0) cos_ = 1, sin_ = 0;
  lineCos_ = cos_, lineSin_ = sin_;
  if (run_.baseline && *run_.baseline != run_.angle) {
    const double line = *run_.baseline * 3.14159265358979323846 / 180;
    lineCos_ = std::cos(line);
    lineSin_ = std::sin(line);
  }
  const double slant = match_.slanted ? kSlant : 0;
  // FreeType's y is up: the turn, after the stretch, after the slant.
  matrix_ = {Fixed(cos_ * stretch), Fixed(cos_ * stretch * slant - sin_), Fixed(sin_ * stretch),
             Fixed(sin_ * stretch * slant + cos_)};
  turned_ = matrix_.xx != 0x10000 || matrix_.xy != 0 || matrix_.yx != 0 || matrix_.yy != 0x10000;
  reach_ = static_cast<std::int64_t>(face_.reach * em_ * std::max(stretch, 1.0) * (1 + slant)) + 2;

  const double end = x + std::round(width);
  if (run_.background)
    sink_.Background(Box(x, end, baseline - ascent, baseline + descent),
                     *run_.background | 0xFF000000u);

  double at = x;
  for (std::size_t i = 0; i < glyphs_.size(); ++i) {
    const PointF origin = Map(std::round(at), baseline);
    at += advances[i];
    if (run_.text[i] < 0x20) continue;
    if (!(std::abs(origin.x) < kFar && std::abs(origin.y) < kFar)) continue;
    DrawGlyph(glyphs_[i], static_cast<std::int64_t>(std::lround(origin.x)),
              static_cast<std::int64_t>(std::lround(origin.y)));
  }

  const Pixel ink = run_.color | 0xFF000000u;
  if (run_.font.underline) {
    // Centred on the font's underline position, as GDI draws it.
    const double thick = std::max(1.0, std::round(face_.underlineThickness * scale));
    const double top = baseline + std::round(-face_.underlinePosition * scale - thick / 2);
    sink_.Bar(Box(x, end, top, top + thick), ink);
  }
  if (run_.font.strikeOut) {
    const double thick = face_.strikeoutSize > 0
                             ? std::max(1.0, std::round(face_.strikeoutSize * scale))
                             : std::max(1.0, std::round(em_ / 20.0));
    const double top =
        baseline - (face_.strikeoutSize > 0 ? std::round(face_.strikeoutPosition * scale)
                                            : std::round(ascent / 3));
    sink_.Bar(Box(x, end, top, top + thick), ink);
  }
}

}  // namespace

void RenderText(const TextRun& run, FontCache& fonts, const PixelBox& visible, TextSink& sink) {
  if (run.text.empty()) return;
  if (!std::isfinite(run.origin.x) || !std::isfinite(run.origin.y) || !std::isfinite(run.angle) ||
      (run.baseline && !std::isfinite(*run.baseline)) || !std::isfinite(run.font.pixelSize) ||
      !std::isfinite(run.font.width) || std::abs(run.origin.x) > kFar ||
      std::abs(run.origin.y) > kFar)
    return;
  if (visible.right <= visible.left || visible.bottom <= visible.top) return;
  const FontMatch* match = fonts.Find(run.font.family, run.font.weight, run.font.italic);
  if (!match) return;
  Layout(run, fonts, *match, visible, sink).Draw();
}

}  // namespace vcl::raster::text
