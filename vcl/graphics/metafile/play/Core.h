#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/format/EmfRecords.h"
#include "vcl/graphics/metafile/play/Budget.h"
#include "vcl/graphics/metafile/play/DeviceContext.h"
#include "vcl/graphics/metafile/play/ObjectTable.h"

// The drawing core both formats' players call: shapes, paths, clip, text and blits in
// logical units, mapped through the device context to the output and charged to the play's
// budget before they reach the device.
namespace vcl::meta {

// A change of the clip, in output pixels, as the records give it.
struct ClipStep {
  enum class Kind { Reset, Intersect, Unite, Exclude, Xor };
  Kind kind = Kind::Reset;
  Path area;
};

class Core {
 public:
  // Paint plays everything; Measure only finds where things go (bitmaps are not decoded,
  // their place is filled instead, and clipping is left out).
  enum class Mode { Paint, Measure };
  // See Player.
  Core(const TMetafile::Data& data, Device& device, int width, int height, const Affine& fit,
       Mode mode, PixelRect view, BudgetTotals* shared = nullptr);

  DeviceContext& Dc() { return dc_; }
  DcState& State() { return dc_.state; }
  ObjectTable& Objects() { return objects_; }
  PlayBudget& Budget() { return budget_; }
  // Reading and laying out count characters of a text record.
  bool ChargeGlyphs(std::uint64_t count);
  // Charges what the device has drawn since the last time, if it counts.
  void SettleWork() { budget_.Settle(device_.WorkDone()); }

  // Mapping from logical units to output pixels.
  Affine ToDevice() const {
    return dc_.state.world.Then(dc_.PageTransform(data_.pixelsPerMmX, data_.pixelsPerMmY))
        .Then(output_);
  }
  // The reference device's pixels (EMF) or the starting window's units (WMF) to output
  // pixels, as regions in device units are mapped.
  Affine ReferenceToDevice() const { return output_; }

  // The state.
  void Save() { dc_.Save(); }
  void Restore(int which);
  void Select(const GdiObject& object);
  void SelectStock(std::uint32_t index);

  // Shapes in logical units: drawn, or added to the path under construction.
  void Shape(Path logical, bool fill, bool stroke);
  // The poly records: each point goes from the record's bytes straight into the path in
  // output pixels, drawn or added to the path under construction.
  void MoveTo(PointF p);
  void LineTo(PointF p);
  void PolyTo(const PointView& points, bool bezier);
  void Poly(const PointView& points, bool closed, bool bezier);
  // Polygons of counts[i] points each, one after the other in points; nothing is drawn when
  // they need more points than there are.
  void PolyPoly(const CountView& counts, const PointView& points, bool closed);
  void PolyPolyline(const CountView& counts, const PointView& points);
  // Ellipses, rounded rectangles and arcs: traced by the device as GDI traces them where
  // they lie upright on it, drawn as curves where the mapping turns or shears them.
  void Rectangle(RectF box);
  void Ellipse(RectF box);
  void RoundRect(RectF box, double cornerW, double cornerH);
  void Arc(RectF box, PointF start, PointF end, ArcKind kind, bool arcTo);
  void AngleArc(PointF center, double radius, double startDegrees, double sweepDegrees);
  void PolyDraw(const PointView& points, std::span<const std::uint8_t> types);
  void SetPixel(PointF logical, Pixel color);

  // Paths: recorded in output pixels between BeginPath and EndPath.
  void BeginPath();
  void EndPath() { recording_ = false; }
  void AbortPath();
  void CloseFigure() {
    if (recording_) path_.Close();
  }
  void DrawPath(bool fill, bool stroke);

  // Clipping.
  void AddClip(ClipStep step);
  void SelectClipPath(std::uint32_t mode);
  // Intersects with (or excludes) a rectangle in logical units.
  void ClipRect(RectF logical, ClipStep::Kind kind);
  // Makes rectangles in output pixels the clip (none: no clip).
  void SelectClipRects(const std::vector<RectF>* deviceRects);

  // Regions and other fills. A region's rectangles, charged; nothing when they do not fit
  // in the work left.
  std::optional<std::vector<RectF>> ChargedRects(const RectView& rects);
  // Rectangles in logical units drawn with a brush for this call only: filled as one area,
  // or framed w x h logical units wide.
  void FillRects(const std::vector<RectF>& rects, const LogBrush& brush,
                 std::optional<PointF> frame);
  // DSTINVERT over rectangles in logical units.
  void InvertRects(const std::vector<RectF>& rects);
  // Floods from a point in logical units with the selected brush (see Device::FloodFill).
  void FloodFill(PointF logical, Pixel color, bool surface);
  void GradientFill(const emf::EmrGradientFill& g);

  // Text at a point in logical units, with the selected font and the text alignment.
  void Text(PointF logical, std::u16string text, std::vector<double> logicalAdvances,
            unsigned options, std::optional<RectF> opaqueRect);

  // Bitmaps. A pattern brush from a DIB within the play's budget; nothing when it does not
  // decode.
  std::optional<LogBrush> PatternBrush(std::span<const std::uint8_t> info,
                                       std::span<const std::uint8_t> bits);
  // A DIB decoded within the play's budget, or nothing (damaged, or over budget).
  struct BudgetedImage {
    codec::DecodedImage image;
    bool topDown = false;  // as the DIB stores its rows
    MemoryHold hold;       // the pixels' bytes
  };
  // rleGapsClear: as codec::DibOptions.
  std::optional<BudgetedImage> DecodeBudgeted(std::span<const std::uint8_t> info,
                                              std::span<const std::uint8_t> bits = {},
                                              bool rleGapsClear = false);
  // Source coordinates count from the DIB's last row when sourceFromBottom is set and the
  // DIB is stored bottom-up (the DIB-to-device records). With transparent, source pixels of
  // that colour leave the destination as it was.
  void Blit(Dib dib, RectF source, bool sourceFromBottom, RectF destination, std::uint32_t rop,
            std::optional<int> blendAlpha = {}, std::optional<Pixel> transparent = {});
  // MASKBLT: the mask's set bits take the foreground code (bits 16-23 of rop), the others
  // the background one (bits 24-31). The mask lies pixel for pixel on the destination; the
  // source rectangle (in the bitmap's pixels, as its transform maps it) is stretched over it.
  void MaskBlit(Dib source, RectF sourceRect, Dib mask, PointF maskAt, RectF destination,
                std::uint32_t rop);
  // The source rectangle onto the parallelogram whose first three corners are corners (top
  // left, top right, bottom left), copied where the mask (if any) is set.
  void PlgBlit(Dib source, RectF source_rect, const PointF (&corners)[3], Dib mask, PointF maskAt);
  // A raster operation that reads no source, over the destination rectangle.
  void PatternBlit(RectF destination, std::uint32_t rop);

 private:
  static PixelRect OutputRect(int width, int height, PixelRect view);
  // A shape GDI traces itself, in logical units, with its curves.
  struct TracedShape {
    DevShape::Kind kind = DevShape::Kind::Ellipse;
    RectF box;
    PointF corner;  // a rounded rectangle's corner ellipse, as a width and a height
    PointF start, end;
    std::optional<PointF> from;
  };
  void DrawTraced(const TracedShape& shape, Path logical);
  // A shape's box in device points as the selected pen draws in it.
  PixelRect InsideFrame(PixelRect box, const DevPen& pen) const;
  void FillDevice(const Path& device);
  void StrokeDevice(const Path& device);
  // Every shape reaches the device through these two, cut to a box around the output.
  void DeviceFill(const Path& device, const DevBrush& brush, bool winding);
  void DeviceStroke(const Path& device, const DevPen& pen);
  // Drawing work as the device will do it.
  // scan: the part of units that walks edges (see PlayBudget::ChargeDrawing).
  bool ChargeDrawing(double units, bool readsBelow = false, double scan = 0);
  // Charges cutting a path to the output, counted no further than the budget reaches.
  bool ChargeCut(const Path& device);
  bool ChargeFill(const Path& path, bool patterned, Mix mix);
  bool ChargeStroke(const Path& path, const DevPen& pen);
  // A cropped source onto the device, reduced first when it shrinks (not when it blends).
  void DrawImage(const Surface& image, const Affine& srcToDevice, const BlitOp& op,
                 int constantAlpha);
  // What the raster does for an image, estimated from where it lands and how it is
  // stretched.
  double ImageWork(const Surface& image, const Affine& srcToDevice, const BlitOp& op) const;
  // Whether that fits in what is left, on a device that counts; when it does not, the play
  // ends.
  bool AffordsImage(const Surface& image, const Affine& srcToDevice, const BlitOp& op);
  // Charges the output pixels a bitmap lands on; false when they do not fit.
  bool ChargeLanding(RectF destination, const BlitOp& op = {});
  void ApplyClip();
  DevPen MakePen() const;
  DevBrush MakeBrush() const;
  DevBrush MakeBrush(const LogBrush& brush) const;
  // The brush a raster operation reads as its pattern, whatever the mix mode.
  DevBrush PatternBrush() const;
  template <typename Points>
  void PolyToPoints(const Points& points, bool bezier);
  // One colour per corner, in output pixels; the triangle shades linearly between them.
  struct GradientVertex {
    PointF at;
    double rgb[3];
  };
  void GradientTriangle(const GradientVertex& a, const GradientVertex& b, const GradientVertex& c);

  const TMetafile::Data& data_;
  Device& device_;
  Mode mode_;
  PixelRect outputRect_;
  PlayBudget budget_;
  DeviceContext dc_;
  ObjectTable objects_{budget_};
  Affine output_;
  int brushOriginX_ = 0;  // the picture's origin in the device, for hatches and patterns
  int brushOriginY_ = 0;
  double defaultFontPixels_ = 16;
  bool recording_ = false;
  Path path_;  // in output pixels, as GDI keeps paths in device space
};

}  // namespace vcl::meta
