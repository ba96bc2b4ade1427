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
#include "vcl/graphics/metafile/Stretch.h"
#include "vcl/graphics/metafile/Work.h"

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

struct LogFont {
  std::string family;
  double height = 0;  // logical units; negative: character height, 0: the default size
  double width = 0;   // the average character's, logical units; 0: as the height gives
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  double escapement = 0;                  // tenths of a degree
  int charset = meta::charset::kDefault;  // as the stock fonts: the system's code page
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

// The points of a record where they lie in its bytes: a point is read when it is used, so
// the points of a record are never held a second time in a wider form.
class PointView {
 public:
  PointView() = default;
  // bytes holds whole points of two little-endian integers of two (wide: four) bytes each.
  PointView(std::span<const std::uint8_t> bytes, bool wide) : bytes_(bytes), wide_(wide) {}
  std::size_t size() const { return bytes_.size() / Stride(); }
  bool empty() const { return bytes_.empty(); }
  PointF operator[](std::size_t i) const {
    const std::uint8_t* b = bytes_.data() + i * Stride();
    if (wide_) return {static_cast<double>(S32(b)), static_cast<double>(S32(b + 4))};
    return {static_cast<double>(S16(b)), static_cast<double>(S16(b + 2))};
  }
  PointView Sub(std::size_t first, std::size_t count) const {
    return {bytes_.subspan(first * Stride(), count * Stride()), wide_};
  }

 private:
  std::size_t Stride() const { return wide_ ? 8 : 4; }
  static std::int16_t S16(const std::uint8_t* b) {
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
  }
  static std::int32_t S32(const std::uint8_t* b) {
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                                     (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
  }

  std::span<const std::uint8_t> bytes_;
  bool wide_ = false;
};

// Unsigned counts of two (wide: four) bytes where they lie in a record.
class CountView {
 public:
  CountView(std::span<const std::uint8_t> bytes, bool wide) : bytes_(bytes), wide_(wide) {}
  std::size_t size() const { return bytes_.size() / (wide_ ? 4 : 2); }
  std::uint32_t operator[](std::size_t i) const {
    const std::uint8_t* b = bytes_.data() + i * (wide_ ? 4 : 2);
    if (!wide_) return static_cast<std::uint32_t>(b[0] | (b[1] << 8));
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool wide_ = false;
};

// Everything SaveDC keeps.
struct DcState {
  int mapMode = 1;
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
  // Helpers for the bigger record groups.
  void WmfState(Bytes r, std::uint32_t function);
  void WmfDrawing(Bytes r, std::uint32_t function);
  void WmfLines(Bytes r, std::uint32_t function);
  void WmfShape(Bytes r, std::uint32_t function);
  void WmfCreateObject(Bytes r, std::uint32_t function);
  void WmfText(Bytes r, std::uint32_t function);
  void WmfBitmap(Bytes r, std::uint32_t function);
  void WmfDeviceBitmap(Bytes r, std::uint32_t function);
  // EMF record groups, each in its own file; true when the record was one of the group's.
  bool EmfState(Bytes r, std::uint32_t type);
  bool EmfObjects(Bytes r, std::uint32_t type);
  bool EmfDrawing(Bytes r, std::uint32_t type);
  bool EmfPaths(Bytes r, std::uint32_t type);
  bool EmfClipping(Bytes r, std::uint32_t type);
  bool EmfBitmaps(Bytes r, std::uint32_t type);
  void EmfWorldTransform(Bytes r, std::uint32_t type);
  void EmfCreateObject(Bytes r, std::uint32_t type);
  // A pattern brush from a DIB within the play's budget; nothing when it does not decode.
  std::optional<LogBrush> PatternBrush(std::span<const std::uint8_t> info,
                                       std::span<const std::uint8_t> bits);
  void EmfPoly(Bytes r, std::uint32_t type);
  void EmfPolyPoly(Bytes r, std::uint32_t type);
  void EmfArc(Bytes r, std::uint32_t type);
  void EmfAngleArc(Bytes r);
  void EmfText(Bytes r, std::uint32_t type);
  void EmfClipRegion(Bytes r);
  bool EmfFills(Bytes r, std::uint32_t type);
  void EmfPolyDraw(Bytes r, bool small);
  // The rectangles of the region data at offset at of the record; nothing when they do not fit.
  std::optional<std::vector<RectF>> EmfRegionRects(Bytes r, std::size_t at);
  // Fills (frame: frames, w x h logical units wide) the region at offset region of the record
  // with a brush object, or the selected one.
  void EmfFillRegion(Bytes r, std::size_t region, std::optional<std::uint32_t> brush,
                     std::optional<PointF> frame = std::nullopt);
  // The brush an EMF handle names, stock ones included; nothing when it names no brush.
  std::optional<LogBrush> EmfBrush(std::uint32_t handle);
  // WMF regions: created into the table, then filled, framed, inverted or made the clip.
  void WmfRegion(Bytes r, std::uint32_t function);
  std::optional<LogRegion> WmfReadRegion(Bytes r);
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
  void EmfGradientFill(Bytes r);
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
  // A DIB either packed (bits empty) or with its pixel data apart.
  struct Dib {
    std::span<const std::uint8_t> info;
    std::span<const std::uint8_t> bits;
    bool Empty() const { return info.empty(); }
  };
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
    if (mode >= 1 && mode <= 4) state_.stretchMode = static_cast<StretchMode>(mode);
  }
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

// A 16- or 32-bit point list where it lies in a record; nothing when count points do not fit.
std::optional<PointView> ReadPoints16(const Bytes& r, std::size_t at, std::size_t count);
std::optional<PointView> ReadPoints32(const Bytes& r, std::size_t at, std::size_t count);
// A 16- or 32-bit count list likewise.
std::optional<CountView> ReadCounts16(const Bytes& r, std::size_t at, std::size_t count);
std::optional<CountView> ReadCounts32(const Bytes& r, std::size_t at, std::size_t count);
Pixel ColorRef(std::uint32_t value);
// Logical objects from the fields both formats share.
LogPen MakeLogPen(unsigned style, double width, Pixel color, bool geometric);
LogBrush MakeLogBrush(unsigned style, Pixel color, int hatch);
// A LOGFONT from at: 16-bit integers and an 8-bit face name, or 32-bit and UTF-16 when wide.
LogFont ReadLogFont(const Bytes& r, std::size_t at, bool wide);

}  // namespace vcl::meta
