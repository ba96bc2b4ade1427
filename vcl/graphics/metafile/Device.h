#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/Geometry.h"
#include "vcl/graphics/metafile/RasterOps.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::meta {

// Everything below is in output pixels: the player has already applied the metafile's
// mapping, world transform and the scaling to the requested size.

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };
enum class PenCap { Round, Square, Flat };
enum class PenJoin { Round, Bevel, Miter };

struct DevBrush;

struct DevPen {
  PenStyle style = PenStyle::Solid;
  double width = 1;
  Pixel color = clBlack;
  PenCap cap = PenCap::Round;
  PenJoin join = PenJoin::Round;
  double miterLimit = 10;
  Mix mix = Mix::CopyPen;                 // how the pen's colour meets what lies below
  std::shared_ptr<const DevBrush> brush;  // fills the stroke's area instead of color
  // An extended pen made geometric: it keeps its dashes at any width, and one pixel wide
  // dashes by the geometric pattern (3 on, 1 off) instead of the cosmetic one (18 on, 6 off).
  bool geometric = false;
  // What a one-pixel dashed or dotted line puts in its gaps: the background colour when the
  // background mode is opaque and the pen is not an extended geometric one.
  std::optional<Pixel> gapColor;
};

enum class BrushStyle { Solid, Null, Hatched, Pattern };

struct DevBrush {
  BrushStyle style = BrushStyle::Solid;
  Pixel color = clWhite;
  int hatch = 0;  // 0 horizontal, 1 vertical, 2 forward diagonal, 3 back, 4 cross, 5 diag cross
  std::optional<Pixel> background;         // hatch gaps, when the background mode is opaque
  std::shared_ptr<const Surface> pattern;  // for Pattern
  Mix mix = Mix::CopyPen;                  // how the brush's pixels meet what lies below
  // Where the hatch or pattern starts, in raster pixels: the picture's origin, away from the
  // raster's when the raster holds a part of the picture.
  int originX = 0;
  int originY = 0;
};

struct DevFont {
  std::string family;  // UTF-8
  // The em's height in pixels, or with cellHeight the character cell's (ascent plus
  // descent), as a positive GDI height gives it.
  double pixelSize = 16;
  bool cellHeight = false;
  double width = 0;  // the average character's, in pixels; 0: the font's own
  int weight = 400;  // 100 to 900
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool greyEdges = true;  // false: never grey, whatever the font's table of sizes says
};

inline DevBrush SolidBrush(Pixel color) {
  DevBrush brush;
  brush.color = color;
  return brush;
}

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Baseline, Bottom };

struct TextRun {
  std::u16string text;
  PointF origin;
  double angle = 0;  // degrees, counter-clockwise on screen
  // The line the characters' origins follow, in the same degrees, where it is not the
  // characters' own: under a turned world GDI's compatible mode keeps each character level
  // and only moves it along the turned line.
  std::optional<double> baseline;
  DevFont font;
  Pixel color = clBlack;
  std::optional<Pixel> background;
  TextHAlign hAlign = TextHAlign::Left;
  TextVAlign vAlign = TextVAlign::Top;
  std::vector<double> advances;  // per character, in pixels; empty for the font's own
};

// How a bitmap meets the output: blended by its alpha (and the constant alpha), or through a
// ternary raster operation of the brush (P, its origin at the output's origin), the bitmap
// (S, taken as opaque) and what lies below (D).
struct BlitOp {
  bool blend = false;
  std::uint8_t rop = 0xCC;  // the code's index byte; 0xCC copies the source
  DevBrush brush;           // P, for codes that read it
  static BlitOp Blend() {
    BlitOp op;
    op.blend = true;
    return op;
  }
};

// An ellipse, a rounded rectangle or a piece of an ellipse as GDI traces it itself, in its
// own terms: the box in device points (ordered and not empty; the shape keeps left of its
// right edge and above its bottom one), for a rounded rectangle its corners' ellipse, for
// the arcs the two radial points and which way the arc turns on the device. The player only
// sends shapes that lie upright on the device; path holds the same shape as curves, for a
// device that draws paths only.
struct DevShape {
  enum class Kind { Ellipse, RoundRect, Arc, Chord, Pie };
  struct Point {
    int x = 0, y = 0;
  };
  Kind kind = Kind::Ellipse;
  PixelRect box;
  int cornerWidth = 0, cornerHeight = 0;  // in device pixels, not negative
  Point start, end;
  bool clockwise = false;
  // ArcTo: the arc joins this point (the current position) by a line.
  std::optional<Point> from;
  Path path;
  bool Closed() const { return kind != Kind::Arc; }
};

// What the player draws on. Every call is in output pixels; a device draws every call it
// gets (text included) or, like the bounds probe, only measures.
class Device {
 public:
  virtual ~Device() = default;
  // Drawing from now on stays inside clip, whole output pixels; null: no clip. The region
  // lives until the next SetClip at least.
  virtual void SetClip(const Region* clip) = 0;
  virtual void Fill(const Path& path, const DevBrush& brush, bool winding) = 0;
  virtual void Stroke(const Path& path, const DevPen& pen) = 0;
  // A shape filled with brush (when it is closed and brush is given), then outlined with
  // pen (when given). A device that does not trace shapes itself draws their curves.
  virtual void Shape(const DevShape& shape, const DevBrush* brush, const DevPen* pen) {
    if (brush && shape.Closed()) Fill(shape.path, *brush, false);
    if (pen) Stroke(shape.path, *pen);
  }
  virtual void Text(const TextRun& run) = 0;
  // The source rectangle is cropped already, and srcToDevice maps the image's pixel
  // (0,0)-(w,h) square onto the output.
  virtual void Image(const Surface& image, const Affine& srcToDevice, BlitOp op,
                     int constantAlpha) = 0;
  // How many times over the device now draws each call (a device that keeps two layers
  // pays twice); the player charges its work budget by it.
  virtual double DrawCost() const { return 1; }
  // What the device has drawn so far, in the player's work units, counted from what it
  // touched (DrawCost included); negative when it does not count, and the player charges
  // its own estimates instead.
  virtual double WorkDone() const { return -1; }
  // Fills with brush the pixels a flood from pixel (x, y) reaches, as GDI's ExtFloodFill:
  // those of color (surface), or those up to a border of color. It reads what is drawn; a
  // device that only measures leaves it out.
  virtual void FloodFill(int /*x*/, int /*y*/, Pixel /*color*/, bool /*surface*/,
                         const DevBrush& /*brush*/) {}
};

// A device that paints into a width x height raster, transparent where nothing was drawn:
// the library's own GDI raster (vcl/graphics/raster) on Linux, GDI itself on Windows. The
// player only plays records into it.
class RasterDevice : public Device {
 public:
  // The painted pixels, straight alpha. Called once, after the last drawing call.
  virtual Surface TakeResult() = 0;
};

// Makes a raster device of the given size (both at least 1); may return null when it
// cannot, and the picture then stays transparent.
using RasterDeviceFactory = std::function<std::unique_ptr<RasterDevice>(int width, int height)>;

}  // namespace vcl::meta
