#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Metafiles built to cost as much as a file of their kind can: each aims at one way a
// player can be made to stall (size, embedded bitmaps, clipping, far-away geometry).
namespace iconmeta {

struct HostileFile {
  std::string name;                                 // with its extension, for loading by name
  std::function<std::vector<std::uint8_t>()> make;  // built on demand: some take 100 MB
};

// A placeable WMF that claims side x side pixels and draws one rectangle over all of it.
std::vector<std::uint8_t> HugeWmf(int side);
// A 100 x 100 EMF whose records each decode an RLE bitmap of the largest size the bitmap
// reader accepts from its bytes; patternBrushes of them are made brushes instead.
std::vector<std::uint8_t> BitmapFloodEmf(int records, bool patternBrushes);
// The same as DIBSTRETCHBLT records of a WMF.
std::vector<std::uint8_t> BitmapFloodWmf(int records);
// A 100 x 100 EMF with kClipChurnStates saved states each holding another excluded small
// rectangle, then rounds of save, one more clip change and restore, then a white rectangle
// over all of it.
inline constexpr int kClipChurnStates = 255;
std::vector<std::uint8_t> ClipChurnEmf(int rounds);
bool InClipChurnHole(int x, int y);
// A 100 x 100 EMF filling (and stroking) a polygon of points scattered between -reach and
// +reach pixels on both axes.
std::vector<std::uint8_t> FarPolygonEmf(int points, int reach);

// Records that each cost the whole picture: a side x side EMF whose records fill all of it
// with a solid brush, with an 8 x 8 pattern brush, or by stretching a 1 x 1 DIB over it; the
// last two read what lies below (XOR pen, SRCINVERT), so the picture is drawn twice.
enum class FloodKind { Solid, Pattern, StretchedDib, XorFill, InvertDib };
std::vector<std::uint8_t> FloodEmf(int side, int records, FloodKind kind);
// A side x side EMF of records STRETCHDIBITS, each of a 1-bit DIB one pixel short of the
// picture stretched over all of it: every output pixel a run of its own to find.
std::vector<std::uint8_t> HairStretchEmf(int side, int records);
// A side x side EMF with one PLGBLT of a 2 x 2 DIB turned 45 degrees over all of it.
std::vector<std::uint8_t> TurnedBlitEmf(int side);
// A side x side EMF with one MASKBLT of box x box pixels through a checkered 1-bit mask:
// every pixel a run of its own.
std::vector<std::uint8_t> MaskFloodEmf(int side, int box);
// A side x side EMF filling one polygon whose edges zigzag from the top row to the bottom
// one and back, so every edge crosses every row.
std::vector<std::uint8_t> ZigzagPolygonEmf(int side, int edges);
// A side x side EMF stroking lines corner to corner: with a dotted one-pixel pen, then with a
// geometric pen as wide as the picture.
std::vector<std::uint8_t> PenStormEmf(int side, int lines);
// One path of points POLYLINETO16 points (a fine zigzag), filled and stroked.
std::vector<std::uint8_t> LongPathEmf(int points);
// One POLYBEZIER16 of curves cubic curves, each with a control point outside the picture.
std::vector<std::uint8_t> BezierFloodEmf(int curves);
// One POLYPOLYGON16 of polygons triangles of a pixel each.
std::vector<std::uint8_t> TinyPolygonsEmf(int polygons);
// One POLYPOLYLINE16 of polylines polylines of no points.
std::vector<std::uint8_t> EmptyPolylinesEmf(int polylines);
// A side x side EMF that clips by a path of teeth teeth, each leaning its own way (nearly
// every row a band of its own), then repeats cycles times: save, reset the clip, restore.
std::vector<std::uint8_t> ClipRestoreEmf(int side, int teeth, int cycles);
// A WMF that creates objects pens, then cycles times deletes slot 0 and creates two brushes.
std::vector<std::uint8_t> SlotChurnWmf(int objects, int cycles);
// A side x side WMF with one region of teeth one-pixel teeth, each its own band, framed
// frames times (and, as often, painted and made the clip).
std::vector<std::uint8_t> RegionFramesWmf(int side, int teeth, int frames);
// A side x side EMF of records flood filling from its centre, each over the whole picture:
// up to a border colour nothing has, the brush mixed in by XOR so no fill leaves it alike.
std::vector<std::uint8_t> FloodFillEmf(int side, int records);
// Records whose counts times their element size wrap 32-bit arithmetic: a POLYPOLYGON16 of
// 2^30 polygons, an EXTTEXTOUTW of 2^31 characters and an EXTSELECTCLIPRGN of 2^28 + 1
// rectangles, each followed by a rectangle over the whole 100 x 100 picture.
std::vector<std::uint8_t> WrapCountEmf(std::uint32_t type);
// A 100 x 100 EMF whose world transform scales by scale, then one red GRADIENTFILL triangle
// with corners reach logical units away on every side, so that it covers the whole picture
// from reach times scale pixels off.
std::vector<std::uint8_t> FarGradientEmf(float scale, int reach);

// A side x side EMF of records MASKBLTs of box x box pixels through a mask of one colour.
std::vector<std::uint8_t> SolidMaskEmf(int side, int box, int records);
// A side x side EMF clipped to its centre pixel, then records XOR flood fills from there.
std::vector<std::uint8_t> PixelFloodsEmf(int side, int records);
// A side x side EMF clipped by a comb of teeth teeth (CombRects), then records XOR flood
// fills from its bottom-left corner, each filling the first tooth span by span.
std::vector<std::uint8_t> CombFloodsEmf(int teeth, int side, int records);
// The same comb, then runs one-letter EXTTEXTOUTW records with an opaque background half
// the picture high, every other one off the picture.
std::vector<std::uint8_t> CombTextEmf(int teeth, int side, int runs);
// The same comb, then strokes of a 64-pixel mitred pen turning back sharply, under a miter
// limit of a million.
std::vector<std::uint8_t> MiterStrokesEmf(int teeth, int side, int strokes);
// A 100 x 100 EMF that draws two letters in each of faces fonts, every one of another face
// name.
std::vector<std::uint8_t> ManyFacesEmf(int faces);
// A 1000 x 1000 EMF that draws the 52 letters in one face at sizes sizes, from 8 pixels up:
// every glyph loaded and rendered anew, most of them large.
std::vector<std::uint8_t> GlyphSizesEmf(int sizes);

// Memory: a side x side EMF that first XORs a rectangle over all of it (the raster splits in
// two layers), then draws an RLE bitmap of side x side pixels in one of these ways: all but
// its last row and column stretched HALFTONE over the whole picture; shrunk to half the
// width only (the default stretch mode); made a pattern brush filled over the picture by
// XOR and kept selected, then drawn once more as a bitmap one to one; the same with the
// brush deselected and deleted before the bitmap.
enum class BitmapMemoryKind { HalftoneCrop, ShrinkAcross, KeptBrush, DeletedBrush };
std::vector<std::uint8_t> BitmapMemoryEmf(int side, BitmapMemoryKind kind);

// Large drawings of an ordinary kind, each of which must draw whole: polygons triangles of
// up to 40 pixels scattered over a side x side EMF, and one POLYLINE16 of points short steps
// wandering over it as a plotted curve does.
std::vector<std::uint8_t> ManyPolygonsEmf(int side, int polygons);
std::vector<std::uint8_t> WalkPolylineEmf(int side, int points);
// 100,000 triangles and 4,000,000 and 62,500-point polylines, all at 4096 x 4096, and the
// floor they are timed against: one rectangle over all of it.
std::vector<HostileFile> OrdinarySet();

// One of each, at sizes that stalled the player (or took gigabytes) before it had bounds.
std::vector<HostileFile> HostileSet();

// A side x side EMF of runs EXTTEXTOUTW records of glyphs letters each, turned 45 degrees:
// a turned run's box grows with the square of its length.
std::vector<std::uint8_t> TurnedTextEmf(int side, int runs, int glyphs);

}  // namespace iconmeta
