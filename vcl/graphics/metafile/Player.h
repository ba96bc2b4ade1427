#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/metafile/Bytes.h"
#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/Stretch.h"
#include "vcl/graphics/metafile/Work.h"
#include "vcl/graphics/metafile/format/EmfRecords.h"
#include "vcl/graphics/metafile/format/WmfRecords.h"

namespace vcl::meta {

struct LogBrush;

struct LogPen {
  PenStyle style = PenStyle::Solid;
  double width = 0;  // logical units; 0 draws one pixel wide
  bool cosmetic = true;
  Pixel color = clBlack;
  PenCap cap = PenCap::Round;
  PenJoin join = PenJoin::Round;
  // A geometric pen's stroke filled with a hatch or pattern instead of its colour.
  std::shared_ptr<const LogBrush> brush;
};

struct LogBrush {
  BrushStyle style = BrushStyle::Solid;
  Pixel color = clWhite;
  int hatch = 0;
  std::shared_ptr<const Surface> pattern;
};

// A WMF region object: rectangles in logical units, as its record stores them.
struct LogRegion {
  std::vector<RectF> rects;
};

// Palettes take a slot in the object table but draw nothing here.
using GdiObject = std::variant<std::monostate, LogPen, LogBrush, LogFont, LogRegion>;

// A change of the clip, in output pixels, as the records give it.
struct ClipStep {
  enum class Kind { Reset, Intersect, Unite, Exclude };
  Kind kind = Kind::Reset;
  Path area;
};

// Everything SaveDC keeps.
struct DcState {
  int mapMode = mapmode::kText;
  PointF windowOrg{0, 0};
  PointF windowExt{1, 1};
  PointF viewportOrg{0, 0};
  PointF viewportExt{1, 1};
  Affine world;
  LogPen pen;
  LogBrush brush;
  LogFont font;
  Pixel textColor = clBlack;
  Pixel backColor = clWhite;
  bool backOpaque = true;
  bool winding = false;
  Mix mix = Mix::CopyPen;
  bool clockwise = false;
  unsigned textAlign = 0;
  double miterLimit = 10;
  StretchMode stretchMode = StretchMode::BlackOnWhite;
  PointF current;
  // The clip as it stands, shared and never changed in place, so SaveDC copies a pointer;
  // null: no clip.
  std::shared_ptr<const Region> clip;
};

// Plays a parsed metafile onto a device. The record parsers (WMF and EMF) sit in their own
// files and share the state, object table and drawing helpers here.
class Player {
 public:
  // Paint plays everything; Measure only finds where things go (bitmaps are not decoded,
  // their place is filled instead, and clipping is left out).
  enum class Mode { Paint, Measure };
  // The picture is played at width x height. fit, when given, maps the output once more (a
  // WMF drawn outside its own box). view, when not empty, is the part of that picture the
  // device holds: its top-left corner is the device's origin, and nothing beyond it is drawn
  // or charged for.
  Player(const TMetafile::Data& data, Device& device, int width, int height, const Affine& fit = {},
         Mode mode = Mode::Paint, PixelRect view = {});
  void Run();

  // What this play has spent of its budgets.
  std::int64_t BitmapPixels() const { return bitmapPixels_; }
  std::size_t ClipWork() const { return clipWork_; }
  // Whether the play stopped at a record whose work did not fit in what was left.
  bool OutOfWork() const { return work_.Exhausted(); }
  // The first budget this play ran into, and the type of the record that did: inputs that
  // reach a budget are worth keeping for fuzzing, one per budget and record type.
  enum class Budget { None, Work, BitmapPixels, ClipWork };
  Budget BudgetReached() const { return reached_; }
  std::uint32_t BudgetRecord() const { return reachedRecord_; }
  // A smaller work budget than the program's, so that a fuzzer's small inputs reach it.
  void LimitWork(double units) { work_ = WorkBudget(units); }

 private:
  // Records of one format.
  void PlayWmf(Bytes r, std::uint32_t function);
  void PlayEmf(Bytes r, std::uint32_t type);
  // WMF records that take more than a line.
  void WmfPatternBrush(std::span<const std::uint8_t> dib);
  GdiObject WmfRegionObject(const std::optional<wmf::WmfCreateRegion>& record);
  void WmfRegion(const wmf::WmfRegionCall& call, std::uint32_t function);
  // EMF records that take more than a line.
  void EmfExtCreatePen(const emf::EmrExtCreatePen& p);
  void EmfDibBrush(const emf::EmrCreateDibBrush& b);
  void EmfText(const ByteReader& r, bool wide);
  void EmfClipRegion(const emf::EmrExtSelectClipRgn& c);
  void EmfBlt(const emf::EmrBlt& b, std::uint32_t type);
  void EmfRegionFill(const emf::EmrRegionFill& f, std::uint32_t type);
  void EmfGradientFill(const emf::EmrGradientFill& g);
  // A pattern brush from a DIB within the play's budget; nothing when it does not decode.
  std::optional<LogBrush> PatternBrush(std::span<const std::uint8_t> info,
                                       std::span<const std::uint8_t> bits);
  // Shapes and lines in logical units.
  void PolyPolyline(const CountView& counts, const PointView& points);
  void Arc(RectF box, PointF start, PointF end, ArcKind kind, bool arcTo);
  void AngleArc(PointF center, double radius, double startDegrees, double sweepDegrees);
  void PolyDraw(const PointView& points, std::span<const std::uint8_t> types);
  void SetPixel(PointF logical, Pixel color);
  // The region's rectangles, charged; nothing when they do not fit in the work left.
  std::optional<std::vector<RectF>> ChargedRects(const RectView& rects);
  // The brush an EMF handle names, stock ones included; nothing when it names no brush.
  std::optional<LogBrush> EmfBrush(std::uint32_t handle);
  // Rectangles in logical units drawn with a brush for this call only: filled as one area,
  // or framed w x h logical units wide.
  void FillRects(const std::vector<RectF>& rects, const LogBrush& brush,
                 std::optional<PointF> frame);
  // Makes rectangles in output pixels the clip (none: no clip).
  void SelectClipRects(const std::vector<RectF>* deviceRects);
  // Where inverting a region hooks in; the device has no inversion yet, so it draws nothing.
  void InvertRects(const std::vector<RectF>& rects);
  // Floods from a point in logical units with the selected brush (see Device::FloodFill).
  void FloodFill(PointF logical, Pixel color, bool surface);
  // One colour per corner, in output pixels; the triangle shades linearly between them.
  struct GradientVertex {
    PointF at;
    double rgb[3];
  };
  void GradientTriangle(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c);

  // Mapping from logical units to output pixels.
  Affine PageTransform() const;
  Affine ToDevice() const { return state_.world.Then(PageTransform()).Then(output_); }
  Affine ReferenceToDevice() const { return output_; }

  // Shapes in logical units: drawn, or added to the path under construction.
  void Shape(Path logical, bool fill, bool stroke);
  void FillDevice(const Path& device);
  void StrokeDevice(const Path& device);
  // Every shape reaches the device through these two, cut to a box around the output.
  void DeviceFill(const Path& device, const DevBrush& brush, bool winding);
  void DeviceStroke(const Path& device, const DevPen& pen);
  // A DIB decoded within the play's budget, or nothing (damaged, or over budget).
  struct BudgetedImage {
    codec::DecodedImage image;
    bool topDown = false;  // as the DIB stores its rows
  };
  std::optional<BudgetedImage> DecodeBudgeted(std::span<const std::uint8_t> info,
                                              std::span<const std::uint8_t> bits = {});
  // Charges reading count points (or counts) of a record; false, and the play ends, when
  // they do not fit.
  bool ChargePoints(std::uint64_t count);
  bool ChargeGlyphs(std::uint64_t count);
  // Charges drawing work as the device will do it.
  bool ChargeDrawing(double units, bool readsBelow = false);
  DevPen MakePen() const;
  DevBrush MakeBrush() const;
  DevBrush MakeBrush(const LogBrush& brush) const;
  // The poly records: each point goes from the record's bytes straight into the path in
  // output pixels, drawn or added to the path under construction.
  void MoveTo(PointF p);
  void LineTo(PointF p);
  void PolyTo(const PointView& points, bool bezier);
  void Poly(const PointView& points, bool closed, bool bezier);
  // Polygons of counts[i] points each, one after the other in points; nothing is drawn when
  // they need more points than there are.
  void PolyPoly(const CountView& counts, const PointView& points, bool closed);
  template <typename Points>
  void PolyToPoints(const Points& points, bool bezier);

  void Text(PointF logical, std::u16string text, std::vector<double> logicalAdvances,
            unsigned options, std::optional<RectF> opaqueRect);
  // Source coordinates count from the DIB's last row when sourceFromBottom is set and the
  // DIB is stored bottom-up (the DIB-to-device records). With transparent, source pixels of
  // that colour leave the destination as it was.
  void Blit(Dib dib, RectF source, bool sourceFromBottom, RectF destination, std::uint32_t rop,
            std::optional<int> blendAlpha = {}, std::optional<Pixel> transparent = {});
  // MASKBLT: the mask's set bits take the foreground code (bits 16-23 of rop), the others
  // the background one (bits 24-31); no stretching.
  void MaskBlit(Dib source, PointF sourceAt, Dib mask, PointF maskAt, RectF destination,
                std::uint32_t rop);
  // The source rectangle onto the parallelogram whose first three corners are corners (top
  // left, top right, bottom left), copied where the mask (if any) is set.
  void PlgBlit(Dib source, RectF source_rect, const PointF (&corners)[3], Dib mask, PointF maskAt);
  DevBrush PatternBrush() const;
  // A raster operation that reads no source, over the destination rectangle.
  void PatternBlit(RectF destination, std::uint32_t rop);
  // Charges the output pixels a bitmap lands on; false when they do not fit.
  bool ChargeLanding(RectF destination, const BlitOp& op = {});

  // A mode GDI does not know leaves the one in force, as SetStretchBltMode fails.
  void SetStretchMode(std::uint32_t mode) {
    if (mode >= stretchmode::kBlackOnWhite && mode <= stretchmode::kHalftone)
      state_.stretchMode = static_cast<StretchMode>(mode);
  }
  // Likewise a binary raster operation.
  void SetMix(std::uint32_t mix) {
    if (mix >= rop2::kFirst && mix <= rop2::kLast) state_.mix = static_cast<Mix>(mix);
  }
  // Scales an extent by two fractions; a zero denominator leaves it.
  static void ScaleExtent(PointF& ext, double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0) ext = {ext.x * xNum / xDenom, ext.y * yNum / yDenom};
  }
  void ModifyWorld(const Affine& x, std::uint32_t mode);
  // Paths: recorded in output pixels between BeginPath and EndPath.
  void BeginPath();
  void EndPath() { recording_ = false; }
  void AbortPath();
  void CloseFigure() {
    if (recording_) path_.Close();
  }
  void DrawPath(bool fill, bool stroke);
  void SelectClipPath(std::uint32_t mode);
  // Intersects with (or excludes) a rectangle in logical units.
  void ClipRect(RectF logical, ClipStep::Kind kind);
  void Save();
  void Restore(int which);
  void AddClip(ClipStep step);
  void ApplyClip();
  void Select(const GdiObject& object);
  void SelectStock(std::uint32_t index);
  bool PutObject(std::uint32_t index, GdiObject object);  // EMF: at an index
  void AddObject(GdiObject object);                       // WMF: lowest free slot
  const GdiObject* FindObject(std::uint32_t index) const;
  void DeleteObject(std::uint32_t index);

  void Reached(Budget budget) {
    if (reached_ == Budget::None) reached_ = budget, reachedRecord_ = currentRecord_;
  }

  const TMetafile::Data& data_;
  Device& device_;
  Mode mode_;
  PixelRect outputRect_;
  std::int64_t bitmapPixels_ = 0;
  std::size_t clipWork_ = 0;
  WorkBudget work_{limits::kMaxPlayWork};
  Budget reached_ = Budget::None;
  std::uint32_t reachedRecord_ = 0;
  std::uint32_t currentRecord_ = 0;
  Affine output_;
  int brushOriginX_ = 0;  // the picture's origin in the device, for hatches and patterns
  int brushOriginY_ = 0;
  double defaultFontPixels_ = 16;
  DcState state_;
  std::vector<DcState> saved_;
  std::unordered_map<std::uint32_t, GdiObject> objects_;
  // WMF slots: those below nextSlot_ that were freed, so the lowest free one is found at once.
  std::set<std::uint32_t> freeSlots_;
  std::uint32_t nextSlot_ = 0;
  bool recording_ = false;
  bool layered_ = false;  // the split into two layers is paid for
  Path path_;             // in output pixels, as GDI keeps paths in device space
};

Pixel ColorRef(std::uint32_t value);
// Logical objects from the fields both formats share.
LogPen MakeLogPen(unsigned style, double width, Pixel color, bool geometric);
LogBrush MakeLogBrush(unsigned style, Pixel color, int hatch);

}  // namespace vcl::meta
