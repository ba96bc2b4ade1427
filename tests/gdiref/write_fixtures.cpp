// write_fixtures DIR: writes the hand-made metafiles that are compared with GDI's drawing of
// them. Each exercises drawing that GDI and our player must agree on pixel for pixel: fills
// on GDI's fill rule, one-pixel and wide pens, clipping, a world transform, WMF mapping,
// regions, wide pens that stroke with a hatch or a pattern, the raster's pixel rules, and
// text, level and under a turned world.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "TestFiles.h"
#include "vcl/graphics/metafile/Records.h"

namespace {

namespace emr = vcl::meta::emr;
namespace wmf = vcl::meta::wmf;
using iconmeta::EmfBuilder;
using iconmeta::WmfBuilder;
using iconmeta::Writer;

constexpr std::uint32_t kStock = 0x80000000;
constexpr std::uint32_t kNullBrush = kStock | 5, kNullPen = kStock | 8;

Writer Points(const std::vector<std::pair<int, int>>& points) {
  Writer w;
  w.S32(0).S32(0).S32(0).S32(0).U32(static_cast<std::uint32_t>(points.size()));
  for (const auto& [x, y] : points) w.S32(x).S32(y);
  return w;
}

Writer Box(int left, int top, int right, int bottom) {
  return Writer().S32(left).S32(top).S32(right).S32(bottom);
}

// Slot 1: a solid brush; slot 2: a cosmetic pen.
void BrushAndPen(EmfBuilder& b, std::uint32_t brush, std::uint32_t pen) {
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(brush).U32(0));
  b.Record(emr::kCreatePen, Writer().U32(2).U32(0).S32(1).S32(0).U32(pen));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kSelectObject, Writer().U32(2));
}

std::vector<std::uint8_t> Shapes() {
  EmfBuilder b;
  BrushAndPen(b, 0x0000C0, 0x000000);
  b.Record(emr::kRectangle, Box(5, 5, 60, 40));
  b.Record(emr::kEllipse, Box(70, 8, 150, 70));
  b.Record(emr::kRoundRect, Box(10, 50, 60, 110).S32(16).S32(12));
  // Triangles sharing edges: GDI's fill rule leaves no seam and no double pixel.
  b.Record(emr::kCreateBrushIndirect, Writer().U32(3).U32(0).U32(0x00A000).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(3));
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  b.Record(emr::kPolygon, Points({{80, 80}, {150, 80}, {80, 150}}));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kPolygon, Points({{150, 80}, {150, 150}, {80, 150}}));
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kPolyline, Points({{5, 150}, {40, 120}, {70, 155}, {5, 150}}));
  return b.Finish(160, 160);
}

std::vector<std::uint8_t> WidePens() {
  EmfBuilder b;
  // Geometric pens through EXTCREATEPEN: flat ends and mitred joins, then round ones.
  const std::uint32_t geometric = 0x10000, flat = 0x200, miter = 0x2000;
  b.Record(emr::kExtCreatePen, Writer()
                                   .U32(1)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(geometric | flat | miter)
                                   .U32(9)
                                   .U32(0)
                                   .U32(0x800000)
                                   .U32(0)
                                   .U32(0));
  b.Record(emr::kExtCreatePen, Writer()
                                   .U32(2)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(geometric)
                                   .U32(7)
                                   .U32(0)
                                   .U32(0x0080FF)
                                   .U32(0)
                                   .U32(0));
  b.Record(emr::kSelectObject, Writer().U32(kNullBrush));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kPolyline, Points({{15, 15}, {100, 15}, {100, 60}, {40, 90}}));
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kPolyline, Points({{20, 110}, {70, 130}, {120, 105}}));
  b.Record(emr::kRectangle, Box(110, 30, 150, 80));
  return b.Finish(160, 140);
}

std::vector<std::uint8_t> Clipped() {
  EmfBuilder b;
  BrushAndPen(b, 0x00C0C0, 0x0000FF);
  b.Record(emr::kIntersectClipRect, Box(10, 10, 110, 90));
  b.Record(emr::kExcludeClipRect, Box(40, 30, 70, 60));
  b.Record(emr::kEllipse, Box(0, 0, 120, 100));
  b.Record(emr::kSaveDc, Writer());
  b.Record(emr::kIntersectClipRect, Box(60, 0, 120, 100));
  b.Record(emr::kSelectObject, Writer().U32(kStock | 4));  // black brush
  b.Record(emr::kRectangle, Box(50, 70, 115, 95));
  b.Record(emr::kRestoreDc, Writer().S32(-1));
  b.Record(emr::kRectangle, Box(5, 70, 30, 95));
  return b.Finish(120, 100);
}

std::vector<std::uint8_t> Transformed() {
  EmfBuilder b;
  BrushAndPen(b, 0xC000C0, 0x004000);
  b.Record(emr::kRectangle, Box(2, 2, 30, 20));
  // Twice the size, moved right: drawing lands on whole pixels either way.
  b.Record(emr::kSetWorldTransform, Writer().F32(2).F32(0).F32(0).F32(2).F32(40).F32(10));
  b.Record(emr::kRectangle, Box(0, 0, 30, 20));
  b.Record(emr::kEllipse, Box(5, 25, 35, 45));
  return b.Finish(120, 100);
}

// A region's data: its header and rectangles.
Writer RegionData(const std::vector<std::vector<int>>& rects) {
  Writer w;
  const auto n = static_cast<std::uint32_t>(rects.size());
  w.U32(32).U32(1).U32(n).U32(n * 16).S32(0).S32(0).S32(0).S32(0);
  for (const auto& r : rects) w.S32(r[0]).S32(r[1]).S32(r[2]).S32(r[3]);
  return w;
}

std::vector<std::uint8_t> Regions() {
  EmfBuilder b;
  BrushAndPen(b, 0x0000C0, 0x000000);
  // An L framed 3 wide and 2 high, and a filled square.
  const Writer ell = RegionData({{10, 10, 70, 30}, {10, 30, 30, 70}});
  b.Record(emr::kFrameRgn, Box(10, 10, 70, 70)
                               .U32(static_cast<std::uint32_t>(ell.bytes.size()))
                               .U32(1)
                               .S32(3)
                               .S32(2)
                               .Put(ell.bytes));
  const Writer square = RegionData({{40, 40, 65, 65}});
  b.Record(emr::kFillRgn, Box(40, 40, 65, 65)
                              .U32(static_cast<std::uint32_t>(square.bytes.size()))
                              .U32(1)
                              .Put(square.bytes));
  // A cross-hatched pen 12 wide (its gaps left as they are), then a 2 x 2 pattern pen 10 wide.
  const std::uint32_t geometric = 0x10000, flat = 0x200;
  b.Record(emr::kExtCreatePen, Writer()
                                   .U32(3)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(geometric | flat)
                                   .U32(12)
                                   .U32(2)
                                   .U32(0x008000)
                                   .U32(4)
                                   .U32(0));
  Writer pattern;
  pattern.U32(4).U32(52).U32(40).U32(92).U32(16);
  pattern.U32(geometric | flat).U32(10).U32(6).U32(0).U32(0).U32(0);
  pattern.U32(40).S32(2).S32(2).U16(1).U16(24).U32(0).U32(16).S32(0).S32(0).U32(0).U32(0);
  pattern.U8(0xFF).U8(0).U8(0).U8(0).U8(0xFF).U8(0).U16(0);        // blue, green
  pattern.U8(0).U8(0).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U16(0);  // red, white
  b.Record(emr::kExtCreatePen, pattern);
  b.Record(emr::kSetBkMode, Writer().U32(1));
  b.Record(emr::kSelectObject, Writer().U32(3));
  b.Record(emr::kPolyline, Points({{90, 15}, {150, 15}, {150, 60}}));
  b.Record(emr::kSelectObject, Writer().U32(kNullBrush));
  b.Record(emr::kSelectObject, Writer().U32(4));
  b.Record(emr::kRectangle, Box(90, 75, 150, 110));
  return b.Finish(160, 120);
}

std::vector<std::uint8_t> WmfRegions() {
  // A region's words: header, bounds, then bands (count, top, bottom, x pairs, count).
  auto region = [](int top, int bottom, int left, int right) {
    return std::vector<int>{0, 6, 0, 0, 30, 1, 2, 0, 0, 0, 0, 2, top, bottom, left, right, 2};
  };
  WmfBuilder b;
  b.Record(wmf::kCreateBrushIndirect, {0, 0x00C0, 0x0000, 0});  // slot 0: red
  b.Record(wmf::kCreateBrushIndirect, {0, 0x0000, 0x00C0, 0});  // slot 1: blue
  b.Record(wmf::kCreateRegion, region(10, 50, 10, 60));         // slot 2
  b.Record(wmf::kCreateRegion, region(60, 110, 10, 60));        // slot 3
  b.Record(wmf::kCreateRegion, region(0, 120, 70, 100));        // slot 4
  b.Record(wmf::kFillRegion, {0, 2});
  b.Record(wmf::kFrameRegion, {3, 2, 1, 3});  // blue, 2 wide and 3 high
  b.Record(wmf::kSelectObject, {1});
  b.Record(wmf::kSelectClipRegion, {4});
  b.Record(wmf::kEllipse, {110, 115, 20, 55});
  return b.Finish(120, 120);
}

std::vector<std::uint8_t> WmfShapes() {
  WmfBuilder b;
  b.Record(wmf::kCreateBrushIndirect, {0, 0x00C0, 0x0000, 0});
  b.Record(wmf::kCreatePenIndirect, {0, 1, 0, 0x0000, 0x0000});
  b.Record(wmf::kSelectObject, {0});
  b.Record(wmf::kSelectObject, {1});
  b.Record(wmf::kRectangle, {80, 100, 10, 10});  // bottom, right, top, left
  b.Record(wmf::kEllipse, {115, 110, 60, 60});
  b.Record(wmf::kPolygon, {3, 20, 100, 100, 100, 60, 20});
  return b.Finish(120, 120);
}

// SETDIBITSTODEVICE of a 4 x 4 bottom-up DIB (scan 0, the bottom row, red; 1 green; 2
// blue; 3 white) whose bits hold only some scans, one copy of each case side by side: every
// scan, the bottom three, two from the second, none.
std::vector<std::uint8_t> Scans() {
  const std::uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};  // as B, G, R
  struct Case {
    std::uint32_t start, scans;
  };
  const Case cases[] = {{0, 4}, {0, 3}, {1, 2}, {0, 0}};
  EmfBuilder b;
  int x = 2;
  for (const Case& c : cases) {
    Writer bits;
    for (std::uint32_t scan = c.start; scan < c.start + c.scans; ++scan)
      for (int i = 0; i < 4; ++i)
        bits.U8(colours[scan] >> 16).U8((colours[scan] >> 8) & 0xFF).U8(colours[scan] & 0xFF);
    const std::uint32_t offBmi = 8 + 68, offBits = offBmi + 40;
    Writer r = Box(0, 0, 0, 0);
    r.S32(x).S32(2).S32(0).S32(0).S32(4).S32(4);
    r.U32(offBmi).U32(40).U32(offBits).U32(static_cast<std::uint32_t>(bits.bytes.size()));
    r.U32(0).U32(c.start).U32(c.scans);
    r.U32(40).S32(4).S32(4).U16(1).U16(24).U32(0).U32(0).S32(0).S32(0).U32(0).U32(0);
    r.Put(bits.bytes);
    b.Record(emr::kSetDiBitsToDevice, r);
    x += 6;
  }
  return b.Finish(26, 8);
}

// STRETCHBLT and ALPHABLEND of a 4 x 4 DIB (columns red, blue, green, white) from the
// source rectangle 0, 0, 1, 2 through a source transform scaling by 2 (the first two
// columns), then ALPHABLEND without scaling (the first column), each over 8 x 8. (Wine's
// GDI draws nothing for such a TRANSPARENTBLT, so it is left out here.)
std::vector<std::uint8_t> BlitTransforms() {
  struct Case {
    std::uint32_t type, rop;
    float scale;
  };
  const Case cases[] = {{emr::kStretchBlt, 0x00CC0020, 2},
                        {emr::kAlphaBlend, 0x00FF0000, 2},
                        {emr::kAlphaBlend, 0x00FF0000, 1}};
  EmfBuilder b;
  int x = 2;
  for (const Case& c : cases) {
    Writer r = Box(0, 0, 0, 0);
    r.S32(x).S32(2).S32(8).S32(8).U32(c.rop).S32(0).S32(0);
    r.F32(c.scale).F32(0).F32(0).F32(c.scale).F32(0).F32(0).U32(0).U32(0);
    r.U32(108).U32(40).U32(148).U32(48).S32(1).S32(2);
    r.U32(40).S32(4).S32(-4).U16(1).U16(24).U32(0).U32(48).S32(0).S32(0).U32(0).U32(0);
    for (int row = 0; row < 4; ++row)
      r.U8(0).U8(0).U8(255).U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(255).U8(255).U8(255);
    b.Record(c.type, r);
    x += 10;
  }
  return b.Finish(32, 12);
}

// A 4 x 4 DIB, scan 0 (the bottom row) red, 1 green, 2 blue, 3 white, as the DIB-to-device
// records carry it: its header (and colour table), then bits holding the scans rows from
// first (top row first when top-down, run-length coded when rle).
struct ScanDib {
  Writer info, bits;
};
ScanDib MakeScanDib(std::uint32_t first, std::uint32_t rows, bool topDown, bool rle) {
  const std::uint32_t colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};  // as B, G, R
  ScanDib d;
  for (std::uint32_t i = 0; i < rows; ++i) {
    const std::uint32_t scan = topDown ? first + rows - 1 - i : first + i;
    if (rle) {
      d.bits.U8(4).U8(static_cast<std::uint8_t>(scan)).U8(0).U8(0);
      continue;
    }
    for (int x = 0; x < 4; ++x)
      d.bits.U8(colours[scan] >> 16).U8((colours[scan] >> 8) & 0xFF).U8(colours[scan] & 0xFF);
  }
  if (rle) d.bits.U8(0).U8(1).U8(0).U8(0);
  d.info.U32(40).S32(4).S32(topDown ? -4 : 4).U16(1);
  if (rle)
    d.info.U16(8).U32(1).U32(static_cast<std::uint32_t>(d.bits.bytes.size()));
  else
    d.info.U16(24).U32(0).U32(0);
  d.info.S32(0).S32(0).U32(rle ? 4 : 0).U32(0);
  if (rle)
    for (std::uint32_t c : colours) d.info.U32(((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16));
  return d;
}

// SETDIBITSTODEVICE of top-down and RLE8 DIBs with their scans and sources, side by side:
// top-down with four rows but 3 scans, top-down with the bottom three rows only, RLE8 with
// four rows but two scans from the second, RLE8 with the bottom three rows only, top-down
// whole from the source 1, 2 (scans 1 and 2), two from the second, those from the source
// 1, 2, then top-down whole from the source 0, 2 (the bottom two).
std::vector<std::uint8_t> ScanKinds() {
  struct Case {
    std::uint32_t start, scans, first, rows;
    bool topDown, rle;
    int ySrc = 0, cy = 4;
  };
  const Case cases[] = {{0, 3, 0, 4, true, false},       {0, 3, 0, 3, true, false},
                        {1, 2, 0, 4, false, true},       {0, 3, 0, 3, false, true},
                        {0, 4, 0, 4, true, false, 1, 2}, {1, 2, 1, 2, true, false},
                        {1, 2, 1, 2, true, false, 1, 2}, {0, 4, 0, 4, true, false, 0, 2}};
  EmfBuilder b;
  int x = 2;
  for (const Case& c : cases) {
    const ScanDib d = MakeScanDib(c.first, c.rows, c.topDown, c.rle);
    const auto bmi = static_cast<std::uint32_t>(d.info.bytes.size());
    const std::uint32_t offBmi = 8 + 68, offBits = offBmi + bmi;
    Writer r = Box(0, 0, 0, 0);
    r.S32(x).S32(2).S32(0).S32(c.ySrc).S32(4).S32(c.cy);
    r.U32(offBmi).U32(bmi).U32(offBits).U32(static_cast<std::uint32_t>(d.bits.bytes.size()));
    r.U32(0).U32(c.start).U32(c.scans);
    r.Put(d.info.bytes).Put(d.bits.bytes);
    b.Record(emr::kSetDiBitsToDevice, r);
    x += 6;
  }
  return b.Finish(50, 8);
}

// SETDIBTODEV of the bottom-up DIB of scans.emf: every scan, the bottom three, two from the
// second, none.
std::vector<std::uint8_t> WmfScans() {
  struct Case {
    std::uint32_t start, scans;
  };
  const Case cases[] = {{0, 4}, {0, 3}, {1, 2}, {0, 0}};
  WmfBuilder b;
  int x = 2;
  for (const Case& c : cases) {
    const ScanDib d = MakeScanDib(c.start, c.scans, false, false);
    std::vector<int> words = {
        0, static_cast<int>(c.scans), static_cast<int>(c.start), 0, 0, 4, 4, 2, x};
    Writer packed = d.info;
    packed.Put(d.bits.bytes);
    for (std::size_t i = 0; i + 1 < packed.bytes.size(); i += 2)
      words.push_back(packed.bytes[i] | packed.bytes[i + 1] << 8);
    b.Record(wmf::kSetDibToDev, words);
    x += 6;
  }
  return b.Finish(26, 8);
}

// MASKBLT of 4 x 1 source pixels (red, green, blue, white) through the mask 1 0 1 1,
// MAKEROP4(NOTSRCCOPY, 0xAA), onto 4 x 1 at 2, 2 (unscaled) and 2, 5 (the source's transform
// halving: the first two pixels stretched over four), over a grey rectangle.
std::vector<std::uint8_t> MaskBlits() {
  EmfBuilder b;
  BrushAndPen(b, 0x808080, 0x808080);
  b.Record(emr::kRectangle, Box(0, 0, 8, 8));
  int y = 2;
  for (const float scale : {1.0f, 0.5f}) {
    Writer p = Box(0, 0, 0, 0);
    p.S32(2).S32(y).S32(4).S32(1).U32(0xAA330008).S32(0).S32(0);
    p.F32(scale).F32(0).F32(0).F32(scale).F32(0).F32(0).U32(0).U32(0);
    p.U32(128).U32(40).U32(168).U32(12).S32(0).S32(0).U32(0).U32(180).U32(48).U32(228).U32(4);
    p.U32(40).S32(4).S32(1).U16(1).U16(24).U32(0).U32(12).S32(0).S32(0).U32(0).U32(0);
    p.U8(0).U8(0).U8(255).U8(0).U8(255).U8(0).U8(255).U8(0).U8(0).U8(255).U8(255).U8(255);
    p.U32(40).S32(4).S32(1).U16(1).U16(1).U32(0).U32(4).S32(0).S32(0).U32(2).U32(0);
    p.U32(0x000000).U32(0xFFFFFF).U8(0xB0).U8(0).U8(0).U8(0);
    b.Record(emr::kMaskBlt, p);
    y += 3;
  }
  return b.Finish(8, 8);
}

// A mode record set to a value, then to one GDI does not know, then a picture that shows the
// mode: a hatched rectangle (the background mode), a pentagram (the polygon fill mode), a
// pie from 3 to 9 o'clock (the arc direction) and a rectangle in logical units (the map
// mode, MM_ANISOTROPIC doubling).
std::vector<std::uint8_t> UnknownMode(std::uint32_t type, std::uint32_t valid,
                                      std::uint32_t invalid) {
  EmfBuilder b;
  b.Record(type, Writer().U32(valid));
  b.Record(emr::kSetWindowExtEx, Writer().S32(1).S32(1));
  b.Record(emr::kSetViewportExtEx, Writer().S32(2).S32(2));
  b.Record(type, Writer().U32(invalid));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(2).U32(0x0000FF).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kSetBkColor, Writer().U32(0x00FF00));
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  b.Record(emr::kSaveDc, Writer());
  b.Record(emr::kSetMapMode, Writer().U32(1));
  b.Record(emr::kRectangle, Box(2, 2, 30, 30));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(2).U32(0).U32(0xFF0000).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kPolygon, Points({{70, 2}, {82, 40}, {50, 16}, {90, 16}, {58, 40}}));
  b.Record(emr::kPie, Box(10, 50, 50, 90).S32(50).S32(70).S32(10).S32(70));
  b.Record(emr::kRestoreDc, Writer().U32(0xFFFFFFFF));
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kRectangle, Box(30, 30, 40, 40));
  return b.Finish(100, 100);
}

// STRETCHDIBITS of a 6 x 6 DIB of distinct colours in each of the four stretch modes (a row
// each): grown by 1.5, 2 and 3, shrunk to 2/3 and 1/2, and mirrored both ways grown and shrunk.
std::vector<std::uint8_t> StretchModes() {
  constexpr int kSide = 6, kStride = (kSide * 3 + 3) / 4 * 4;
  Writer dib;
  dib.U32(40).S32(kSide).S32(kSide).U16(1).U16(24).U32(0).U32(kStride * kSide);
  dib.S32(0).S32(0).U32(0).U32(0);
  for (int y = kSide - 1; y >= 0; --y) {
    for (int x = 0; x < kSide; ++x)
      dib.U8((x + y) % 2 ? 255 : 0)
          .U8(static_cast<std::uint8_t>(40 * y))
          .U8(static_cast<std::uint8_t>(40 * x));
    for (int pad = kSide * 3; pad < kStride; ++pad) dib.U8(0);
  }
  const int sizes[] = {9, 12, 18, 4, 3, -9, -4};
  EmfBuilder b;
  for (unsigned mode = 1; mode <= 4; ++mode) {
    b.Record(emr::kSetStretchBltMode, Writer().U32(mode));
    const int y = 2 + 20 * static_cast<int>(mode - 1);
    int x = 2;
    for (const int size : sizes) {
      // A negative size runs from the far corner back.
      const int at = size < 0 ? -size : 0;
      const std::uint32_t offBmi = 8 + 72, offBits = offBmi + 40;
      Writer r = Box(0, 0, 0, 0);
      r.S32(x + at).S32(y + at).S32(0).S32(0).S32(kSide).S32(kSide);
      r.U32(offBmi).U32(40).U32(offBits).U32(static_cast<std::uint32_t>(dib.bytes.size() - 40));
      r.U32(0).U32(0x00CC0020).S32(size).S32(size);
      b.Record(emr::kStretchDiBits, r.Put(dib.bytes));
      x += 20;
    }
  }
  return b.Finish(142, 80);
}

// EXTSELECTCLIPRGN in each mode (AND, OR, XOR, DIFF, COPY, left to right) with the square
// 10..28 of a panel, over a clip of the square 2..20 (top row) and over none (bottom row),
// then the whole panel filled.
std::vector<std::uint8_t> ClipModes() {
  EmfBuilder b;
  BrushAndPen(b, 0xC00000, 0);
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  for (int row = 0; row < 2; ++row)
    for (std::uint32_t mode = 1; mode <= 5; ++mode) {
      const int x = 32 * static_cast<int>(mode - 1), y = 32 * row;
      b.Record(emr::kSaveDc, Writer());
      if (row == 0) b.Record(emr::kIntersectClipRect, Box(x + 2, y + 2, x + 20, y + 20));
      const Writer region = RegionData({{x + 10, y + 10, x + 28, y + 28}});
      b.Record(emr::kExtSelectClipRgn, Writer()
                                           .U32(static_cast<std::uint32_t>(region.bytes.size()))
                                           .U32(mode)
                                           .Put(region.bytes));
      b.Record(emr::kRectangle, Box(x, y, x + 31, y + 31));
      b.Record(emr::kRestoreDc, Writer().S32(-1));
    }
  return b.Finish(160, 64);
}

// The same with SELECTCLIPPATH of a rectangle's path.
std::vector<std::uint8_t> PathClipModes() {
  EmfBuilder b;
  BrushAndPen(b, 0xC00000, 0);
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  for (int row = 0; row < 2; ++row)
    for (std::uint32_t mode = 1; mode <= 5; ++mode) {
      const int x = 32 * static_cast<int>(mode - 1), y = 32 * row;
      b.Record(emr::kSaveDc, Writer());
      if (row == 0) b.Record(emr::kIntersectClipRect, Box(x + 2, y + 2, x + 20, y + 20));
      b.Record(emr::kBeginPath, Writer());
      b.Record(emr::kRectangle, Box(x + 10, y + 10, x + 28, y + 28));
      b.Record(emr::kEndPath, Writer());
      b.Record(emr::kSelectClipPath, Writer().U32(mode));
      b.Record(emr::kRectangle, Box(x, y, x + 31, y + 31));
      b.Record(emr::kRestoreDc, Writer().S32(-1));
    }
  return b.Finish(160, 64);
}

// A 6 x 4 bottom-up RLE DIB (RLE4 or RLE8) that leaves pixels out three ways: a delta, ends
// of line before the row's end and the end of the bitmap before the last row's end.
// Colours: 0 blue, 1 red, 2 green, 3 white.
ScanDib RleGaps(bool rle4) {
  ScanDib d;
  auto run = [&](int n, int index) {
    d.bits.U8(static_cast<std::uint8_t>(n))
        .U8(static_cast<std::uint8_t>(rle4 ? index * 17 : index));
  };
  run(2, 1);
  d.bits.U8(0).U8(2).U8(2).U8(1);  // delta: two across, one up
  run(2, 2);
  d.bits.U8(0).U8(0);
  run(3, 3);
  d.bits.U8(0).U8(0);
  run(1, 1);
  d.bits.U8(0).U8(1);
  while (d.bits.bytes.size() % 4) d.bits.U8(0);  // records keep to whole words
  d.info.U32(40).S32(6).S32(4).U16(1).U16(rle4 ? 4 : 8).U32(rle4 ? 2 : 1);
  d.info.U32(static_cast<std::uint32_t>(d.bits.bytes.size())).S32(0).S32(0).U32(4).U32(0);
  for (const std::uint32_t c : {0x0000FFu, 0xFF0000u, 0x00FF00u, 0xFFFFFFu}) d.info.U32(c);
  return d;
}

// RLE DIBs over a grey ground: SETDIBITSTODEVICE, STRETCHDIBITS one to one, and with
// SRCINVERT (which paints colour 0 where the data skips); RLE8 in the top row, RLE4 below.
// (Wine stretching such a DIB paints colour 0 there too and widens RLE4's odd runs by a
// pixel, so a stretch is left out here.)
std::vector<std::uint8_t> RleBlits() {
  EmfBuilder b;
  BrushAndPen(b, 0x808080, 0x808080);
  b.Record(emr::kRectangle, Box(0, 0, 32, 40));
  for (int row = 0; row < 2; ++row) {
    const ScanDib d = RleGaps(row == 1);
    const auto bmi = static_cast<std::uint32_t>(d.info.bytes.size());
    const auto bits = static_cast<std::uint32_t>(d.bits.bytes.size());
    const int y = 2 + 20 * row;
    Writer set = Box(0, 0, 0, 0);
    set.S32(2).S32(y).S32(0).S32(0).S32(6).S32(4);
    set.U32(76).U32(bmi).U32(76 + bmi).U32(bits).U32(0).U32(0).U32(4);
    b.Record(emr::kSetDiBitsToDevice, set.Put(d.info.bytes).Put(d.bits.bytes));
    const struct {
      int x, size;
      std::uint32_t rop;
    } stretches[] = {{12, 1, 0x00CC0020}, {22, 1, 0x00660046}};
    for (const auto& c : stretches) {
      Writer r = Box(0, 0, 0, 0);
      r.S32(c.x).S32(y).S32(0).S32(0).S32(6).S32(4);
      r.U32(80).U32(bmi).U32(80 + bmi).U32(bits).U32(0).U32(c.rop).S32(6 * c.size).S32(4 * c.size);
      b.Record(emr::kStretchDiBits, r.Put(d.info.bytes).Put(d.bits.bytes));
    }
  }
  return b.Finish(32, 40);
}

// Slot index: a font of that face (UTF-16, at most 31 letters), height, quality and pitch
// and family, selected.
void Font(EmfBuilder& b, std::uint32_t index, const std::string& face, int height,
          std::uint32_t quality, std::uint32_t pitchAndFamily) {
  Writer font;
  font.U32(index).S32(height).S32(0).S32(0).S32(0).S32(400).U32(0);
  font.U32(quality << 16 | pitchAndFamily << 24);
  for (std::size_t i = 0; i < 32; ++i) font.U16(i < face.size() ? face[i] : 0);
  b.Record(emr::kExtCreateFontIndirectW, font);
  b.Record(emr::kSelectObject, Writer().U32(index));
}

// EXTTEXTOUTW of text with its top left at x, y.
void TextAt(EmfBuilder& b, int x, int y, const std::u16string& text) {
  const auto n = static_cast<std::uint32_t>(text.size());
  Writer run = Box(0, 0, 0, 0);
  run.U32(1).F32(1).F32(1);
  run.S32(x).S32(y).U32(n).U32(76).U32(0).S32(0).S32(0).S32(0).S32(0).U32(0);
  for (std::uint32_t i = 0; i < (n + 1) / 2 * 2; ++i) run.U16(i < n ? text[i] : 0);
  b.Record(emr::kExtTextOutW, run);
}

// Arial at 12 and 40 pixels in each quality that GDI draws apart: default, NONANTIALIASED
// (never grey edges) and ANTIALIASED (grey edges where the font's table of sizes asks).
std::vector<std::uint8_t> TextQuality() {
  EmfBuilder b;
  std::uint32_t slot = 1;
  int y = 2;
  for (const int height : {-12, -40}) {
    int x = 2;
    for (const std::uint32_t quality : {0u, 3u, 4u}) {
      Font(b, slot++, "Arial", height, quality, 0);
      TextAt(b, x, y, u"Wave");
      x += height == -12 ? 40 : 100;
    }
    y += 20;
  }
  return b.Finish(310, 70);
}

// Fonts without a face name in each pitch and family: GDI picks a face of that family.
std::vector<std::uint8_t> FontFamilies() {
  EmfBuilder b;
  const struct {
    const char* face;
    std::uint32_t pitchAndFamily;
  } cases[] = {{"", 0x00}, {"", 0x12}, {"", 0x22}, {"", 0x31}, {"", 0x01}, {"", 0x11}};
  std::uint32_t slot = 1;
  int y = 2;
  for (const auto& c : cases) {
    Font(b, slot++, c.face, -24, 0, c.pitchAndFamily);
    TextAt(b, 2, y, u"Wave Hill");
    y += 30;
  }
  return b.Finish(160, 182);
}

// A header whose bounds hold only a corner of the drawing: GDI plays the frame and draws
// everything, the bounds being only what the writer said was drawn.
std::vector<std::uint8_t> UnderstatedBounds() {
  EmfBuilder b;
  BrushAndPen(b, 0x0000C0, 0x000000);
  b.Record(emr::kRectangle, Box(10, 10, 70, 50));
  b.Record(emr::kEllipse, Box(40, 30, 78, 58));
  std::vector<std::uint8_t> file = b.Finish(80, 60);
  Writer bounds = Box(0, 0, 9, 9);
  std::copy(bounds.bytes.begin(), bounds.bytes.end(), file.begin() + 8);
  return file;
}

}  // namespace

// GDI's pixel rules one by one, each in a cell of its own: one-pixel lines in every
// direction (their ties and their left-out end), triangles whose corners fall on an edge,
// dotted lines running on across a figure, the sixteen mixes of a brush over a colour and
// ternary codes over a cross hatch. The raster's own tests hold the same cases.
std::vector<std::uint8_t> RasterRules() {
  EmfBuilder b;
  BrushAndPen(b, 0x30A050, 0x0000FF);
  // Lines from the centre of a 16-pixel cell.
  const std::pair<int, int> ends[] = {{4, 0},   {-4, 0}, {0, 3},   {0, -3}, {3, 3},
                                      {-3, -3}, {4, 2},  {-4, -2}, {2, 4},  {-2, -4},
                                      {-2, 4},  {4, -2}, {-4, 2},  {2, -4}};
  int cell = 0;
  for (const auto& [dx, dy] : ends) {
    const int x = 16 * cell++ + 8;
    b.Record(emr::kMoveToEx, Writer().S32(x).S32(8));
    b.Record(emr::kLineTo, Writer().S32(x + dx).S32(8 + dy));
  }
  // Corners on a hypotenuse, either side; two quadrilaterals sharing a slanted edge.
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  b.Record(emr::kPolygon, Points({{1, 17}, {5, 21}, {1, 21}}));
  b.Record(emr::kPolygon, Points({{17, 17}, {21, 17}, {21, 21}}));
  b.Record(emr::kPolygon, Points({{32, 16}, {39, 16}, {35, 25}, {32, 25}}));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(3).U32(0).U32(0xA00000).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(3));
  b.Record(emr::kPolygon, Points({{39, 16}, {44, 16}, {44, 25}, {35, 25}}));
  // Dots, three on and three off, carried from one segment of a polyline to the next.
  b.Record(emr::kCreatePen, Writer().U32(4).U32(2).S32(1).S32(0).U32(0x000000));
  b.Record(emr::kSelectObject, Writer().U32(4));
  b.Record(emr::kPolyline, Points({{64, 20}, {68, 20}, {75, 20}, {75, 27}, {90, 27}}));
  // A dashed wide pen, flat ends: dashes and gaps in multiples of its width.
  for (const std::uint32_t style : {1u, 2u, 3u}) {
    b.Record(emr::kExtCreatePen, Writer()
                                     .U32(7)
                                     .U32(0)
                                     .U32(0)
                                     .U32(0)
                                     .U32(0)
                                     .U32(0x10200 | style)
                                     .U32(2)
                                     .U32(0)
                                     .U32(0x000000)
                                     .U32(0)
                                     .U32(0));
    b.Record(emr::kSelectObject, Writer().U32(7));
    const int y = 16 + 4 * static_cast<int>(style);
    b.Record(emr::kMoveToEx, Writer().S32(100).S32(y));
    b.Record(emr::kLineTo, Writer().S32(150).S32(y));
  }
  // The mixes: a brush of one colour over a square of another.
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(5).U32(0).U32(0xC3335A).U32(0));
  for (int mix = 1; mix <= 16; ++mix) {
    const int x = 16 * (mix - 1);
    b.Record(emr::kSetRop2, Writer().U32(13));
    b.Record(emr::kSelectObject, Writer().U32(1));
    b.Record(emr::kRectangle, Box(x, 32, x + 14, 46));
    b.Record(emr::kSetRop2, Writer().U32(static_cast<std::uint32_t>(mix)));
    b.Record(emr::kSelectObject, Writer().U32(5));
    b.Record(emr::kRectangle, Box(x + 3, 35, x + 11, 43));
  }
  b.Record(emr::kSetRop2, Writer().U32(13));
  // Ternary codes with a cross hatch as the pattern, over the same square.
  b.Record(emr::kCreateBrushIndirect, Writer().U32(6).U32(2).U32(0x00F0F0).U32(4));
  b.Record(emr::kSetBkColor, Writer().U32(0x802020));
  const std::uint32_t codes[] = {0x00F00021, 0x005A0049, 0x00A000C9, 0x00FA0089,
                                 0x00550009, 0x000A0329, 0x00AF0229};
  cell = 0;
  for (const std::uint32_t code : codes) {
    const int x = 20 * cell++;
    b.Record(emr::kSelectObject, Writer().U32(1));
    b.Record(emr::kRectangle, Box(x, 48, x + 18, 64));
    b.Record(emr::kSelectObject, Writer().U32(6));
    b.Record(emr::kBitBlt,
             Writer().S32(0).S32(0).S32(0).S32(0).S32(x + 2).S32(50).S32(13).S32(11).U32(code).Put(
                 std::vector<std::uint8_t>(56, 0)));
  }
  return b.Finish(256, 64);
}

// Slot index: a geometric pen of EXTCREATEPEN, solid-coloured.
void GeometricPen(EmfBuilder& b, std::uint32_t index, std::uint32_t style, std::uint32_t width,
                  std::uint32_t color) {
  b.Record(emr::kExtCreatePen, Writer()
                                   .U32(index)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0)
                                   .U32(0x10000 | style)
                                   .U32(width)
                                   .U32(0)
                                   .U32(color)
                                   .U32(0)
                                   .U32(0));
  b.Record(emr::kSelectObject, Writer().U32(index));
}

void Line(EmfBuilder& b, int x0, int y0, int x1, int y1) {
  b.Record(emr::kMoveToEx, Writer().S32(x0).S32(y0));
  b.Record(emr::kLineTo, Writer().S32(x1).S32(y1));
}

// How GDI's pens come out: wide geometric pens keep their dashes; one pixel wide they dash
// by the geometric pattern; a pen's width in pixels is the distance between its mapped ends;
// dashed lines fill their gaps with the background colour when it is opaque; a rectangle's
// outline runs through its right and bottom edges less one.
std::vector<std::uint8_t> PenRules() {
  EmfBuilder b;
  const std::uint32_t flat = 0x200, miter = 0x2000;
  // Wide dashes, flat and round ends.
  GeometricPen(b, 1, flat | 1, 5, 0x800000);
  Line(b, 6, 8, 150, 8);
  GeometricPen(b, 2, 2, 4, 0x008000);
  Line(b, 6, 18, 150, 18);
  // One pixel wide, dash and dot, round a corner.
  for (const std::uint32_t style : {1u, 2u}) {
    GeometricPen(b, 2 + style, style, 1, 0x000080);
    const int y = 24 + 6 * static_cast<int>(style);
    b.Record(emr::kPolyline, Points({{6, y}, {70, y}, {70, y + 4}}));
  }
  // Cosmetic and one-pixel geometric dashes over an opaque background.
  b.Record(emr::kSetBkMode, Writer().U32(2));
  b.Record(emr::kSetBkColor, Writer().U32(0x00C0FF));
  for (const std::uint32_t style : {1u, 2u, 3u, 4u}) {
    b.Record(emr::kCreatePen, Writer().U32(5).U32(style).S32(1).S32(0).U32(0x000000));
    b.Record(emr::kSelectObject, Writer().U32(5));
    const int y = 40 + 4 * static_cast<int>(style);
    Line(b, 80, y, 150, y - 3);
  }
  GeometricPen(b, 6, 1, 1, 0x0000C0);
  Line(b, 80, 60, 150, 60);
  b.Record(emr::kSetBkMode, Writer().U32(1));
  // A wide pen's rectangle, mitred.
  b.Record(emr::kSelectObject, Writer().U32(kNullBrush));
  GeometricPen(b, 7, flat | miter, 4, 0x404040);
  b.Record(emr::kRectangle, Box(10, 50, 40, 70));
  // Width 10 turned by 45 degrees, and width 3 scaled by 1.5 from an offset of 0.6.
  GeometricPen(b, 8, flat, 10, 0x008080);
  b.Record(emr::kSetWorldTransform, Writer()
                                        .F32(0.70710678f)
                                        .F32(0.70710678f)
                                        .F32(-0.70710678f)
                                        .F32(0.70710678f)
                                        .F32(60)
                                        .F32(70));
  Line(b, 0, 0, 30, 0);
  GeometricPen(b, 9, flat, 3, 0x800080);
  b.Record(emr::kSetWorldTransform, Writer().F32(1.5f).F32(0).F32(0).F32(1.5f).F32(100).F32(80.6f));
  Line(b, 0, 0, 30, 0);
  return b.Finish(160, 130);
}

// A WMF font record's words: height, width, weight, italic and charset, then the face.
std::vector<int> WmfFont(int height, int width, bool italic, int charset, const std::string& face,
                         int weight = 400, bool underline = false) {
  std::vector<int> words = {
      height, width, 0, 0, weight, (italic ? 1 : 0) | (underline ? 1 : 0) << 8, charset << 8, 0, 0};
  std::string padded = face;
  padded.resize((face.size() + 2) & ~std::size_t{1}, '\0');
  for (std::size_t i = 0; i < padded.size(); i += 2)
    words.push_back(static_cast<unsigned char>(padded[i]) |
                    static_cast<unsigned char>(padded[i + 1]) << 8);
  return words;
}

// EXTTEXTOUT of 8-bit text at x, y, without advances.
std::vector<int> TextRecord(int x, int y, const std::string& text) {
  std::vector<int> words = {y, x, static_cast<int>(text.size()), 0};
  std::string padded = text;
  if (padded.size() % 2) padded += '\0';
  for (std::size_t i = 0; i < padded.size(); i += 2)
    words.push_back(static_cast<unsigned char>(padded[i]) |
                    static_cast<unsigned char>(padded[i + 1]) << 8);
  return words;
}

// Text as GDI puts it into pixels, under a mapping that leaves its heights between whole
// pixels (half a pixel a unit across, 120/226 down): black over white and white over black,
// whose faintest edges show what GDI leaves out; heights of 18.6 and 17.5 pixels, drawn at 18
// and 17; a Symbol font's =, + and a made-up italic rho, whose lean shows GDI's slant; an
// underline, centred on the font's own position.
std::vector<std::uint8_t> WmfTexts() {
  WmfBuilder b;
  b.Record(wmf::kSetWindowOrg, {0, 0});
  b.Record(wmf::kSetWindowExt, {226, 480});
  b.Record(wmf::kSetBkMode, {1});
  b.Record(wmf::kSetTextAlign, {24});                           // the baseline
  b.Record(wmf::kCreateBrushIndirect, {0, 0x0000, 0x0000, 0});  // slot 0: black
  b.Record(wmf::kSelectObject, {0});
  b.Record(wmf::kRectangle, {226, 480, 120, 0});
  b.Record(wmf::kCreateFontIndirect, WmfFont(-35, 0, false, 0, "Times New Roman"));   // 1
  b.Record(wmf::kCreateFontIndirect, WmfFont(-33, 0, true, 0, "Arial"));              // 2
  b.Record(wmf::kCreateFontIndirect, WmfFont(-40, 0, false, 2, "Symbol"));            // 3
  b.Record(wmf::kCreateFontIndirect, WmfFont(-40, 0, true, 2, "Symbol"));             // 4
  b.Record(wmf::kCreateFontIndirect, WmfFont(-40, 0, false, 0, "Arial", 700, true));  // 5
  b.Record(wmf::kSelectObject, {5});
  b.Record(wmf::kExtTextOut, TextRecord(10, 95, "Underlined"));
  b.Record(wmf::kSelectObject, {1});
  b.Record(wmf::kExtTextOut, TextRecord(10, 40, "Wave 0,9% Kxy"));
  b.Record(wmf::kSelectObject, {3});
  b.Record(wmf::kExtTextOut, TextRecord(290, 40, "=+D"));
  b.Record(wmf::kSelectObject, {4});
  b.Record(wmf::kExtTextOut, TextRecord(390, 40, "rpa"));
  b.Record(wmf::kSetTextColor, {0xFFFF, 0x00FF});  // white
  b.Record(wmf::kSelectObject, {2});
  b.Record(wmf::kExtTextOut, TextRecord(10, 170, "Sample quick fox"));
  b.Record(wmf::kSelectObject, {1});
  b.Record(wmf::kExtTextOut, TextRecord(10, 215, "Suv Sxy"));
  b.Record(wmf::kSelectObject, {3});
  b.Record(wmf::kExtTextOut, TextRecord(290, 215, "=+D"));
  return b.Finish(240, 120);
}

// A font in a slot, selected: a face at a height (negative: the em, positive: the cell),
// width and escapement.
void Font(EmfBuilder& b, std::uint32_t slot, int height, int width, int escapement,
          const std::u16string& face) {
  Writer font;
  font.U32(slot).S32(height).S32(width).S32(escapement).S32(escapement).S32(400).U32(0).U32(0);
  for (std::size_t i = 0; i < 32; ++i) font.U16(i < face.size() ? face[i] : 0);
  b.Record(emr::kExtCreateFontIndirectW, font);
  b.Record(emr::kSelectObject, Writer().U32(slot));
}

// EXTTEXTOUTW in the compatible mode at x, y, each character advance logical units on.
void TextW(EmfBuilder& b, int x, int y, const std::u16string& text, int advance) {
  const auto n = static_cast<std::uint32_t>(text.size());
  const std::uint32_t offString = 8 + 68, offDx = offString + ((2 * n + 3) & ~3u);
  Writer w;
  w.S32(0).S32(0).S32(-1).S32(-1).U32(1).F32(1).F32(1);
  w.S32(x).S32(y).U32(n).U32(offString).U32(0).S32(0).S32(0).S32(-1).S32(-1).U32(offDx);
  for (char16_t c : text) w.U16(c);
  if (n % 2) w.U16(0);
  for (std::uint32_t i = 0; i < n; ++i) w.S32(advance);
  b.Record(emr::kExtTextOutW, w);
}

// Text under world transforms that scale and turn it.
std::vector<std::uint8_t> TextWorld() {
  EmfBuilder b;
  b.Record(emr::kSetTextColor, Writer().U32(0));
  b.Record(emr::kSetBkMode, Writer().U32(1));
  Font(b, 1, -24, 0, 0, u"Courier New");
  TextW(b, 4, 4, u"Hxlg", 15);
  // Half the size.
  b.Record(emr::kSetWorldTransform, Writer().F32(0.5f).F32(0).F32(0).F32(0.5f).F32(90).F32(4));
  TextW(b, 0, 0, u"Hxlg", 30);
  // 20.88 pixels: cut to 20.
  b.Record(emr::kSetWorldTransform, Writer().F32(0.87f).F32(0).F32(0).F32(0.87f).F32(4).F32(40));
  TextW(b, 0, 0, u"Hxlg", 17);
  // Turned 30 degrees counter-clockwise on the screen, at full size and at 0.6.
  b.Record(emr::kSetWorldTransform,
           Writer().F32(0.8660254f).F32(-0.5f).F32(0.5f).F32(0.8660254f).F32(10).F32(110));
  TextW(b, 0, 0, u"Hxlg", 15);
  b.Record(emr::kSetWorldTransform,
           Writer().F32(0.5196152f).F32(-0.3f).F32(0.3f).F32(0.5196152f).F32(90).F32(110));
  TextW(b, 0, 0, u"Hxlg", 25);
  // Escapement turns the characters on the world's turned line.
  Font(b, 2, -20, 0, 450, u"Arial");
  b.Record(emr::kSetWorldTransform,
           Writer().F32(0.8660254f).F32(-0.5f).F32(0.5f).F32(0.8660254f).F32(110).F32(75));
  TextW(b, 0, 0, u"HxH", 16);
  // Turned a right angle the level part of the scale is nothing: the default size, going up.
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kSetWorldTransform, Writer().F32(0).F32(-1).F32(1).F32(0).F32(162).F32(126));
  TextW(b, 0, 0, u"Hxg", 12);
  return b.Finish(180, 130);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_fixtures DIR\n";
    return 2;
  }
  const std::vector<std::pair<std::string, std::function<std::vector<std::uint8_t>()>>> files = {
      {"shapes.emf", Shapes},
      {"wide_pens.emf", WidePens},
      {"clipped.emf", Clipped},
      {"transformed.emf", Transformed},
      {"shapes.wmf", WmfShapes},
      {"regions.emf", Regions},
      {"regions.wmf", WmfRegions},
      {"scans.emf", Scans},
      {"blit_transforms.emf", BlitTransforms},
      {"raster_rules.emf", RasterRules},
      {"stretch_modes.emf", StretchModes},
      {"pen_rules.emf", PenRules},
      {"scan_kinds.emf", ScanKinds},
      {"scans.wmf", WmfScans},
      {"mask_blits.emf", MaskBlits},
      {"clip_modes.emf", ClipModes},
      {"path_clip_modes.emf", PathClipModes},
      {"rle_blits.emf", RleBlits},
      {"text_quality.emf", TextQuality},
      {"font_families.emf", FontFamilies},
      {"understated_bounds.emf", UnderstatedBounds},
      {"text.wmf", WmfTexts},
      {"text_world.emf", TextWorld},
      {"mode_bk.emf", [] { return UnknownMode(emr::kSetBkMode, 2, 3); }},
      {"mode_fill.emf", [] { return UnknownMode(emr::kSetPolyFillMode, 2, 3); }},
      {"mode_arc.emf", [] { return UnknownMode(emr::kSetArcDirection, 2, 3); }},
      {"mode_map.emf", [] { return UnknownMode(emr::kSetMapMode, 8, 9); }},
  };
  for (const auto& [name, make] : files) {
    const std::vector<std::uint8_t> bytes = make();
    std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << name << "\n";
      return 1;
    }
  }
  return 0;
}
