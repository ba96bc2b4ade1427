#include <algorithm>
#include <cmath>
#include <string>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/play/Core.h"

namespace vcl::meta {

namespace {

double AxisScale(double a, double b) {
  return std::sqrt(a * a + b * b);
}

// A font without a face name is of the face GDI picks for its pitch and family.
std::string FamilyOf(const LogFont& f) {
  if (!f.family.empty() || !f.fromRecord) return f.family;
  const unsigned family = f.pitchAndFamily & fontpitch::kFamilyMask;
  if (family == fontpitch::kModern ||
      (f.pitchAndFamily & fontpitch::kPitchMask) == fontpitch::kFixed)
    return "Courier New";
  return family == fontpitch::kRoman ? "Times New Roman" : "Arial";
}

}  // namespace

bool Core::ChargeGlyphs(std::uint64_t count) {
  // A counting device counts the glyphs it loads and draws; only laying the characters out
  // is left to charge here.
  const bool counted = device_.WorkDone() >= 0;
  return budget_.Charge(static_cast<double>(count) *
                        (counted ? limits::kWorkPerCharacter : limits::kWorkPerGlyph));
}

void Core::Text(PointF logical, std::u16string text, std::vector<double> logicalAdvances,
                unsigned options, std::optional<RectF> opaqueRect) {
  const Affine t = ToDevice();
  if (!t.Invertible()) return;
  if ((options & eto::kOpaque) && opaqueRect) {
    Path area = RectPath(*opaqueRect).Mapped(t);
    DeviceFill(area, SolidBrush(dc_.state.backColor), false);
  }
  if (text.empty()) return;

  TextRun run;
  const unsigned align = dc_.state.textAlign;
  if (align & ta::kUpdateCp) logical = dc_.state.current;
  run.origin = t.Map(logical);
  run.text = std::move(text);
  const LogFont& f = dc_.state.font;
  // Under a turned world the characters stay level and only the level part of the scale
  // sizes them.
  const Affine& world = dc_.state.world;
  const bool turned = world.m12 != 0;
  const double yScale = turned ? std::abs(t.m22) : AxisScale(t.m21, t.m22);
  run.font.family = FamilyOf(f);
  run.font.pixelSize = std::abs(f.height) * yScale;
  // GDI cuts an EMF's font size to whole pixels rather than rounding it.
  if (data_.emf) run.font.pixelSize = std::floor(run.font.pixelSize + 1e-6);
  run.font.cellHeight = f.height > 0;
  // No height, or one that comes to no pixel, is GDI's default: a cell of 16 pixels.
  if (f.height == 0 || run.font.pixelSize == 0) {
    run.font.pixelSize = defaultFontPixels_;
    run.font.cellHeight = true;
  }
  if (!std::isfinite(run.font.pixelSize) || run.font.pixelSize > 4096) return;
  const double xScale = AxisScale(t.m11, t.m12);
  run.font.width = std::abs(f.width) * (turned ? std::abs(t.m11) : xScale);
  if (!std::isfinite(run.font.width) || run.font.width > 4096) return;
  run.font.weight = f.weight == fontweight::kDontCare ? fontweight::kNormal : f.weight;
  run.font.italic = f.italic;
  run.font.underline = f.underline;
  run.font.strikeOut = f.strikeOut;
  run.font.greyEdges = f.quality != fontquality::kNonAntialiased;
  // Counter-clockwise on the screen, and the other way where the mapping turns an axis over
  // (a window of negative height, say), as GDI turns text in its compatible mode.
  const double flip = t.Determinant() < 0 ? -1 : 1;
  run.angle = flip * f.escapement / 10.0;
  // A turned world leaves the characters level but moves them along its turned line, seen
  // through the page's flips.
  if (turned) {
    const double pageFlip = world.Determinant() < 0 ? -flip : flip;
    run.baseline =
        run.angle - pageFlip * std::atan2(world.m12, world.m11) * 180 / 3.14159265358979323846;
  }
  run.color = dc_.state.textColor;
  if (dc_.state.backOpaque) run.background = dc_.state.backColor;
  run.hAlign = (align & ta::kCenter) == ta::kCenter ? TextHAlign::Center
               : (align & ta::kRight)               ? TextHAlign::Right
                                                    : TextHAlign::Left;
  run.vAlign = (align & ta::kBaseline) == ta::kBaseline ? TextVAlign::Baseline
               : (align & ta::kBottom)                  ? TextVAlign::Bottom
                                                        : TextVAlign::Top;
  if (logicalAdvances.size() == run.text.size()) {
    for (double& a : logicalAdvances) a *= xScale;
    run.advances = std::move(logicalAdvances);
  }
  // Each character's cell is painted; the characters themselves were charged when read.
  const double outputArea = static_cast<double>(outputRect_.right) * outputRect_.bottom;
  const double side = std::max(run.font.pixelSize, run.font.width);
  const double cell = std::min(side * side, outputArea);
  if (!ChargeDrawing(static_cast<double>(run.text.size()) * cell * limits::kWorkPerPixel)) return;
  device_.Text(run);
}

}  // namespace vcl::meta
