#include "HostileMetafiles.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ClipRegions.h"
#include "TestFiles.h"
#include "vcl/graphics/metafile/Records.h"

namespace iconmeta {

namespace {

namespace emr = vcl::meta::emr;

constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// An 8-bit RLE DIB (header, two colours, data) of side x side pixels, each row ended at
// once but for a band of colour 1 through the middle (what a blit of it shows: the pixels
// the data skips leave the destination), padded to the size the reader demands for that
// many pixels (512 per byte).
struct RleDib {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> bits;
};

// whole: every row is runs of the first colour, so no pixel is skipped; otherwise the rows
// jump to their ends but for a band of the second colour through the middle.
RleDib MakeRleDib(int side, bool whole = false) {
  RleDib dib;
  Writer bits;
  for (int y = 0; y < side; ++y) {
    if (whole || std::abs(y - side / 2) < 64)
      for (int x = 0; x < side; x += 255)
        bits.U8(static_cast<std::uint8_t>(std::min(255, side - x))).U8(whole ? 0 : 1);
    bits.U8(0).U8(0);  // end of line
  }
  bits.U8(0).U8(1);  // end of bitmap
  const std::size_t need = static_cast<std::size_t>(side) * side / 512;
  while (bits.bytes.size() < need) bits.U8(0);
  Writer info;
  info.U32(40).S32(side).S32(side).U16(1).U16(8).U32(1);
  info.U32(static_cast<std::uint32_t>(bits.bytes.size())).S32(3780).S32(3780).U32(2).U32(0);
  info.U32(0x000000FF).U32(0x00FF0000);
  dib.info = info.bytes;
  dib.bits = bits.bytes;
  return dib;
}

constexpr int kDibSide = 8192;

struct PixelBox {
  int left, top, right, bottom;
};  // 2^26 pixels, the most one bitmap may hold

}  // namespace

std::vector<std::uint8_t> HugeWmf(int side) {
  WmfBuilder wmf;
  wmf.Record(vcl::meta::wmf::kRectangle, {side, side, 0, 0});
  return wmf.Finish(side, side);
}

std::vector<std::uint8_t> BitmapFloodEmf(int records, bool patternBrushes) {
  const RleDib dib = MakeRleDib(kDibSide);
  EmfBuilder emf;
  for (int i = 0; i < records; ++i) {
    Writer p;
    if (patternBrushes) {
      // ihBrush, usage, offBmi, cbBmi, offBits, cbBits; the DIB follows the 32 fixed bytes.
      const auto offBmi = static_cast<std::uint32_t>(8 + 24);
      const auto offBits = offBmi + static_cast<std::uint32_t>(dib.info.size());
      p.U32(static_cast<std::uint32_t>(1 + i)).U32(0).U32(offBmi);
      p.U32(static_cast<std::uint32_t>(dib.info.size())).U32(offBits);
      p.U32(static_cast<std::uint32_t>(dib.bits.size())).Put(dib.info).Put(dib.bits);
      emf.Record(emr::kCreateDibPatternBrushPt, p);
      emf.Record(emr::kSelectObject, Writer().U32(static_cast<std::uint32_t>(1 + i)));
      emf.Record(emr::kRectangle, Writer().S32(0).S32(0).S32(100).S32(100));
      continue;
    }
    // Bounds, dest x/y, src x/y/w/h, offBmi, cbBmi, offBits, cbBits, usage, rop, dest w/h.
    const auto offBmi = static_cast<std::uint32_t>(8 + 72);
    const auto offBits = offBmi + static_cast<std::uint32_t>(dib.info.size());
    p.S32(0).S32(0).S32(100).S32(100).S32(0).S32(0).S32(0).S32(0).S32(kDibSide).S32(kDibSide);
    p.U32(offBmi).U32(static_cast<std::uint32_t>(dib.info.size())).U32(offBits);
    p.U32(static_cast<std::uint32_t>(dib.bits.size())).U32(0).U32(kSrcCopy).S32(100).S32(100);
    p.Put(dib.info).Put(dib.bits);
    emf.Record(emr::kStretchDiBits, p);
  }
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> BitmapFloodWmf(int records) {
  const RleDib dib = MakeRleDib(kDibSide);
  Writer packed;
  packed.Put(dib.info).Put(dib.bits);
  if (packed.bytes.size() % 2) packed.U8(0);
  WmfBuilder wmf;
  for (int i = 0; i < records; ++i) {
    // rop, src h/w, src y/x, dest h/w, dest y/x (in reverse, as WMF stores them), the DIB.
    std::vector<int> words = {static_cast<int>(kSrcCopy & 0xFFFF),
                              static_cast<int>(kSrcCopy >> 16),
                              kDibSide,
                              kDibSide,
                              0,
                              0,
                              100,
                              100,
                              0,
                              0};
    for (std::size_t k = 0; k < packed.bytes.size(); k += 2)
      words.push_back(static_cast<std::int16_t>(packed.bytes[k] | packed.bytes[k + 1] << 8));
    wmf.Record(vcl::meta::wmf::kDibStretchBlt, words);
  }
  return wmf.Finish(100, 100);
}

namespace {
PixelBox ChurnHole(int i) {
  const int x = (i * 7) % 97, y = (i * 13) % 97;
  return {x, y, x + 2, y + 3};
}
}  // namespace

bool InClipChurnHole(int x, int y) {
  for (int i = 0; i < kClipChurnStates; ++i) {
    const PixelBox h = ChurnHole(i);
    if (x >= h.left && x < h.right && y >= h.top && y < h.bottom) return true;
  }
  return false;
}

std::vector<std::uint8_t> ClipChurnEmf(int rounds) {
  EmfBuilder emf;
  auto rect = [](int l, int t, int r, int b) { return Writer().S32(l).S32(t).S32(r).S32(b); };
  for (int i = 0; i < kClipChurnStates; ++i) {
    emf.Record(emr::kSaveDc, {});
    const PixelBox h = ChurnHole(i);
    emf.Record(emr::kExcludeClipRect, rect(h.left, h.top, h.right, h.bottom));
  }
  for (int i = 0; i < rounds; ++i) {
    emf.Record(emr::kSaveDc, {});
    const int x = (i * 11) % 90;
    emf.Record(i % 2 ? emr::kExcludeClipRect : emr::kIntersectClipRect, rect(x, 0, x + 50, 100));
    emf.Record(emr::kRestoreDc, Writer().S32(-1));
  }
  // No pen: the white fill alone shows.
  emf.Record(emr::kSelectObject, Writer().U32(0x80000008));
  emf.Record(emr::kRectangle, rect(0, 0, 100, 100));
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> FarPolygonEmf(int points, int reach) {
  Writer p;
  p.S32(-reach).S32(-reach).S32(reach).S32(reach).U32(static_cast<std::uint32_t>(points));
  // Points scattered at random (a fixed sequence) over the square: nearly every edge is
  // long and many cross the picture.
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return -reach + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(2 * reach + 1));
  };
  for (int i = 0; i < points; ++i) {
    const int x = next();
    p.S32(x).S32(next());
  }
  EmfBuilder emf;
  emf.Record(emr::kPolygon, p);
  return emf.Finish(100, 100);
}

namespace {

Writer Rect(int l, int t, int r, int b) {
  return Writer().S32(l).S32(t).S32(r).S32(b);
}

// A packed bottom-up 32-bit DIB of w x h pixels of one colour: header, then the pixels.
Writer SolidDib(int w, int h, std::uint32_t bgr) {
  Writer d;
  d.U32(40).S32(w).S32(h).U16(1).U16(32).U32(0);
  d.U32(static_cast<std::uint32_t>(w * h * 4)).S32(3780).S32(3780).U32(0).U32(0);
  for (int i = 0; i < w * h; ++i) d.U32(bgr);
  return d;
}

// A POLY*16 record's fixed part: bounds and point count.
Writer Poly16Head(int points) {
  Writer p = Rect(0, 0, 0, 0);
  p.U32(static_cast<std::uint32_t>(points));
  return p;
}

}  // namespace

std::vector<std::uint8_t> FloodEmf(int side, int records, FloodKind kind) {
  EmfBuilder emf;
  if (kind == FloodKind::Pattern) {
    const Writer dib = SolidDib(8, 8, 0x00336699);
    const std::size_t infoSize = 40;
    Writer p;
    p.U32(1).U32(0).U32(8 + 24).U32(static_cast<std::uint32_t>(infoSize));
    p.U32(static_cast<std::uint32_t>(8 + 24 + infoSize));
    p.U32(static_cast<std::uint32_t>(dib.bytes.size() - infoSize)).Put(dib.bytes);
    emf.Record(emr::kCreateDibPatternBrushPt, p);
    emf.Record(emr::kSelectObject, Writer().U32(1));
  }
  emf.Record(emr::kSelectObject, Writer().U32(0x80000008));  // no pen: fills only
  if (kind == FloodKind::XorFill) emf.Record(emr::kSetRop2, Writer().U32(7));
  const Writer dib = SolidDib(1, 1, 0x00FF8000);
  const bool blit = kind == FloodKind::StretchedDib || kind == FloodKind::InvertDib;
  const std::uint32_t rop = kind == FloodKind::InvertDib ? 0x00660046 : kSrcCopy;
  for (int i = 0; i < records; ++i) {
    if (!blit) {
      emf.Record(emr::kRectangle, Rect(0, 0, side, side));
      continue;
    }
    // Bounds, dest x/y, src x/y/w/h, offBmi, cbBmi, offBits, cbBits, usage, rop, dest w/h.
    Writer p = Rect(0, 0, side, side);
    p.S32(0).S32(0).S32(0).S32(0).S32(1).S32(1);
    p.U32(8 + 72).U32(40).U32(8 + 72 + 40).U32(4).U32(0).U32(rop).S32(side).S32(side);
    p.Put(dib.bytes);
    emf.Record(emr::kStretchDiBits, p);
  }
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> HairStretchEmf(int side, int records) {
  // A 1-bit DIB one pixel short of the picture, its rows alternating white and black.
  const int w = side - 1, h = side - 1;
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(w + 31) / 32 * 4;
  Writer dib;
  dib.U32(40).S32(w).S32(h).U16(1).U16(1).U32(0).U32(rowBytes * static_cast<std::uint32_t>(h));
  dib.S32(3780).S32(3780).U32(2).U32(0).U32(0x000000).U32(0xFFFFFF);
  for (int y = 0; y < h; ++y)
    for (std::uint32_t i = 0; i < rowBytes; ++i) dib.U8(y % 2 ? 0xFF : 0x00);
  EmfBuilder emf;
  for (int i = 0; i < records; ++i) {
    // Bounds, dest x/y, src x/y/w/h, offBmi, cbBmi, offBits, cbBits, usage, rop, dest w/h.
    Writer p = Rect(0, 0, side, side);
    p.S32(0).S32(0).S32(0).S32(0).S32(w).S32(h);
    p.U32(8 + 72).U32(48).U32(8 + 72 + 48).U32(rowBytes * static_cast<std::uint32_t>(h));
    p.U32(0).U32(kSrcCopy).S32(side).S32(side);
    p.Put(dib.bytes);
    emf.Record(emr::kStretchDiBits, p);
  }
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> TurnedBlitEmf(int side) {
  // Bounds, the corners (top left, top right, bottom left), the 2 x 2 source box, its
  // transform, background colour and usage, then the source DIB's place; no mask.
  Writer p = Rect(0, 0, side, side);
  p.S32(side / 2).S32(-side / 2).S32(3 * side / 2).S32(side / 2).S32(-side / 2).S32(side / 2);
  p.S32(0).S32(0).S32(2).S32(2);
  p.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  p.U32(140).U32(40).U32(180).U32(16).S32(0).S32(0).U32(0);
  p.U32(0).U32(0).U32(0).U32(0);
  p.U32(40).S32(2).S32(2).U16(1).U16(24).U32(0).U32(16).S32(0).S32(0).U32(0).U32(0);
  for (int row = 0; row < 2; ++row) p.U8(0).U8(0).U8(255).U8(0).U8(255).U8(0).U8(0).U8(0);
  EmfBuilder emf;
  emf.Record(emr::kPlgBlt, p);
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> MaskFloodEmf(int side, int box) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(box / 8 + 3) / 4 * 4;
  const std::uint32_t bitsSize = rowBytes * static_cast<std::uint32_t>(box);
  Writer p = Rect(0, 0, side, side);
  p.S32(0).S32(0).S32(box).S32(box).U32(0x55F00021).S32(0).S32(0);  // PATCOPY / DSTINVERT
  p.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  p.U32(0).U32(0).U32(0).U32(0).S32(0).S32(0).U32(0);  // no source
  p.U32(8 + 120).U32(48).U32(8 + 120 + 48).U32(bitsSize);
  p.U32(40).S32(box).S32(box).U16(1).U16(1).U32(0).U32(bitsSize).S32(0).S32(0).U32(2).U32(0);
  p.U32(0x000000).U32(0xFFFFFF);
  for (int y = 0; y < box; ++y)
    for (std::uint32_t i = 0; i < rowBytes; ++i) p.U8(y % 2 ? 0x55 : 0xAA);
  EmfBuilder emf;
  emf.Record(emr::kMaskBlt, p);
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> ZigzagPolygonEmf(int side, int edges) {
  Writer p = Rect(0, 0, side, side);
  p.U32(static_cast<std::uint32_t>(edges));
  for (int i = 0; i < edges; ++i)
    p.S32(static_cast<int>(std::int64_t{i} * side / edges)).S32(i % 2 ? side : 0);
  EmfBuilder emf;
  emf.Record(emr::kPolygon, p);
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> PenStormEmf(int side, int lines) {
  Writer line = Poly16Head(lines + 1);
  for (int i = 0; i <= lines; ++i) line.S16(i % 2 ? side : 0).S16((i / 2) % 2 ? side : 0);
  EmfBuilder emf;
  // ihPen, offBmi, cbBmi, offBits, cbBits, style, width, brush style, colour, hatch, entries.
  auto pen = [&](std::uint32_t index, std::uint32_t style, int width) {
    emf.Record(emr::kExtCreatePen, Writer()
                                       .U32(index)
                                       .U32(0)
                                       .U32(0)
                                       .U32(0)
                                       .U32(0)
                                       .U32(style)
                                       .S32(width)
                                       .U32(0)
                                       .U32(0x000000FF)
                                       .U32(0)
                                       .U32(0));
    emf.Record(emr::kSelectObject, Writer().U32(index));
    emf.Record(emr::kPolyline16, line);
  };
  pen(1, 2, 1);           // PS_DOT, cosmetic
  pen(2, 0x10000, side);  // PS_GEOMETRIC | PS_SOLID, as wide as the picture
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> LongPathEmf(int points) {
  Writer p = Poly16Head(points);
  for (int i = 0; i < points; ++i) p.S16(i % 100).S16((i * 7) % 100);
  EmfBuilder emf;
  emf.Record(emr::kBeginPath, {});
  emf.Record(emr::kMoveToEx, Writer().S32(0).S32(0));
  emf.Record(emr::kPolylineTo16, p);
  emf.Record(emr::kEndPath, {});
  emf.Record(emr::kStrokeAndFillPath, Rect(0, 0, 100, 100));
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> BezierFloodEmf(int curves) {
  Writer p = Poly16Head(1 + 3 * curves);
  p.S16(0).S16(0);
  for (int i = 0; i < curves; ++i) p.S16(-200).S16(i % 100).S16(300).S16(50).S16(i % 100).S16(99);
  EmfBuilder emf;
  emf.Record(emr::kPolyBezier16, p);
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> TinyPolygonsEmf(int polygons) {
  Writer p = Rect(0, 0, 100, 100);
  p.U32(static_cast<std::uint32_t>(polygons)).U32(static_cast<std::uint32_t>(3 * polygons));
  for (int i = 0; i < polygons; ++i) p.U32(3);
  for (int i = 0; i < polygons; ++i) {
    const int x = i % 99, y = (i / 99) % 99;
    p.S16(x).S16(y).S16(x + 1).S16(y).S16(x).S16(y + 1);
  }
  EmfBuilder emf;
  emf.Record(emr::kPolyPolygon16, p);
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> EmptyPolylinesEmf(int polylines) {
  Writer p = Rect(0, 0, 100, 100);
  p.U32(static_cast<std::uint32_t>(polylines)).U32(0);
  p.bytes.resize(p.bytes.size() + static_cast<std::size_t>(polylines) * 4, 0);
  EmfBuilder emf;
  emf.Record(emr::kPolyPolyline16, p);
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> ClipRestoreEmf(int side, int teeth, int cycles) {
  // Teeth hanging from the top row, each leaning by a slope of its own, so that nearly every
  // row has spans of its own and the region keeps a band per row.
  Writer p = Poly16Head(2 * teeth + 1);
  const int width = side / teeth;
  for (int t = 0; t < teeth; ++t) {
    p.S16(t * width).S16(0);
    p.S16(t * width + 1 + (t * 37) % std::max(1, width - 1)).S16(side);
  }
  p.S16(teeth * width).S16(0);
  EmfBuilder emf;
  emf.Record(emr::kBeginPath, {});
  emf.Record(emr::kPolygon16, p);
  emf.Record(emr::kEndPath, {});
  emf.Record(emr::kSelectClipPath, Writer().U32(5));
  for (int i = 0; i < cycles; ++i) {
    emf.Record(emr::kSaveDc, {});
    emf.Record(emr::kExtSelectClipRgn, Writer().U32(0).U32(5));
    emf.Record(emr::kRestoreDc, Writer().S32(-1));
  }
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> SlotChurnWmf(int objects, int cycles) {
  WmfBuilder wmf;
  for (int i = 0; i < objects; ++i) wmf.Record(vcl::meta::wmf::kCreatePenIndirect, {0, 1, 0, 0, 0});
  for (int i = 0; i < cycles; ++i) {
    wmf.Record(vcl::meta::wmf::kDeleteObject, {0});
    wmf.Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0, 0, 0});
    wmf.Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0, 0, 0});
  }
  return wmf.Finish(100, 100, std::min(objects + 2 * cycles, 0xFFFF));
}

std::vector<std::uint8_t> RegionFramesWmf(int side, int teeth, int frames) {
  namespace wmf = vcl::meta::wmf;
  // Header, bounds, then one band per tooth: two x values, top, bottom, the pair, two.
  std::vector<int> region = {0, 6, 0, 0, 0, teeth, 2, 0, 0, side, side};
  for (int i = 0; i < teeth; ++i) {
    const int y = i * side / teeth, x = (i * 7919) % side;
    region.insert(region.end(), {2, y, y + 1, x, side - 1 - x / 2, 2});
  }
  WmfBuilder w;
  w.Record(wmf::kCreateBrushIndirect, {0, 0xFF, 0, 0});  // slot 0
  w.Record(wmf::kCreateRegion, region);                  // slot 1
  w.Record(wmf::kSelectObject, {0});
  for (int i = 0; i < frames; ++i) {
    w.Record(wmf::kFrameRegion, {3, 2, 0, 1});
    w.Record(wmf::kPaintRegion, {1});
    w.Record(wmf::kSelectClipRegion, {1});
  }
  return w.Finish(side, side);
}

std::vector<std::uint8_t> FloodFillEmf(int side, int records) {
  EmfBuilder emf;
  emf.Record(emr::kSelectObject, Writer().U32(0x80000000));  // WHITE_BRUSH
  emf.Record(emr::kSetRop2, Writer().U32(7));                // R2_XORPEN
  for (int i = 0; i < records; ++i)  // start, border colour, FLOODFILLBORDER
    emf.Record(emr::kExtFloodFill, Writer().S32(side / 2).S32(side / 2).U32(0x123456).U32(0));
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> WrapCountEmf(std::uint32_t type) {
  EmfBuilder emf;
  Writer p = Rect(0, 0, 100, 100);
  switch (type) {
    case emr::kPolyPolygon16:  // polygons, points, one count and one point of them
      p.U32(std::uint32_t{1} << 30).U32(1).U32(1).S16(5).S16(5);
      break;
    case emr::kExtTextOutW:  // graphics mode, scales, then reference, count, offsets...
      p.U32(1).F32(0).F32(0).S32(0).S32(0).U32(std::uint32_t{1} << 31).U32(76).U32(0);
      p.Put(Rect(0, 0, 0, 0).bytes).U32(0).U16('A').U16(0);
      break;
    case emr::kExtSelectClipRgn:  // region size, mode AND, header, one rectangle
      p = Writer().U32(48).U32(1).U32(32).U32(1).U32((std::uint32_t{1} << 28) + 1).U32(16);
      p.Put(Rect(0, 0, 10, 10).bytes).Put(Rect(0, 0, 10, 10).bytes);
      break;
    default:
      break;
  }
  emf.Record(type, p);
  emf.Record(emr::kRectangle, Rect(0, 0, 100, 100));
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> FarGradientEmf(float scale, int reach) {
  EmfBuilder emf;
  emf.Record(emr::kSetWorldTransform, Writer().F32(scale).F32(0).F32(0).F32(scale).F32(0).F32(0));
  // Bounds, three vertices, one triangle, GRADIENT_FILL_TRIANGLE; each vertex x, y and
  // 16-bit red, green, blue, alpha.
  Writer p = Rect(0, 0, 100, 100);
  p.U32(3).U32(1).U32(2);
  for (const auto& [x, y] : {std::pair{-reach, -reach}, {3 * reach, -reach}, {-reach, 3 * reach}})
    p.S32(x).S32(y).U16(0xFFFF).U16(0).U16(0).U16(0);
  p.U32(0).U32(1).U32(2);
  emf.Record(emr::kGradientFill, p);
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> TurnedTextEmf(int side, int runs, int glyphs) {
  EmfBuilder emf;
  Writer font;  // Arial 40 pixels high, turned 45 degrees
  font.U32(1).S32(-40).S32(0).S32(450).S32(450).S32(400).U32(0).U32(0);
  const char face[32] = "Arial";
  for (const char c : face) font.U16(static_cast<unsigned char>(c));
  emf.Record(emr::kExtCreateFontIndirectW, font);
  emf.Record(emr::kSelectObject, Writer().U32(1));
  const auto n = static_cast<std::uint32_t>(glyphs);
  for (int i = 0; i < runs; ++i) {
    Writer run = Rect(0, 0, side, side);
    run.U32(1).F32(1).F32(1).S32(side / 4).S32(side / 2).U32(n).U32(76).U32(0);
    run.Put(Rect(0, 0, 0, 0).bytes).U32(0);
    for (std::uint32_t g = 0; g < (n + 1) / 2 * 2; ++g) run.U16(g < n ? 'W' : 0);
    emf.Record(emr::kExtTextOutW, run);
  }
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> ManyPolygonsEmf(int side, int polygons) {
  EmfBuilder emf;
  for (std::uint32_t i = 0; i < 4; ++i)
    emf.Record(emr::kCreateBrushIndirect,
               Writer().U32(1 + i).U32(0).U32(0x402000u * (i + 1)).U32(0));
  unsigned state = 1;
  auto next = [&](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < polygons; ++i) {
    if (i % 64 == 0) emf.Record(emr::kSelectObject, Writer().U32(1 + (i / 64) % 4));
    const int x = next(side - 40), y = next(side - 40);
    Writer p = Poly16Head(3);
    p.S16(x)
        .S16(y)
        .S16(x + 10 + next(30))
        .S16(y + next(40))
        .S16(x + next(40))
        .S16(y + 10 + next(30));
    emf.Record(emr::kPolygon16, p);
  }
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> WalkPolylineEmf(int side, int points) {
  unsigned state = 1;
  auto next = [&](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
  };
  Writer p = Poly16Head(points);
  int x = side / 2, y = side / 2;
  for (int i = 0; i < points; ++i) {
    x = std::clamp(x + next(17) - 8, 0, side - 1);
    y = std::clamp(y + next(17) - 8, 0, side - 1);
    p.S16(x).S16(y);
  }
  EmfBuilder emf;
  emf.Record(emr::kPolyline16, p);
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> SolidMaskEmf(int side, int box, int records) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(box / 8 + 3) / 4 * 4;
  const std::uint32_t bitsSize = rowBytes * static_cast<std::uint32_t>(box);
  Writer p = Rect(0, 0, side, side);
  p.S32(0).S32(0).S32(box).S32(box).U32(0x55F00021).S32(0).S32(0);  // PATCOPY / DSTINVERT
  p.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  p.U32(0).U32(0).U32(0).U32(0).S32(0).S32(0).U32(0);  // no source
  p.U32(8 + 120).U32(48).U32(8 + 120 + 48).U32(bitsSize);
  p.U32(40).S32(box).S32(box).U16(1).U16(1).U32(0).U32(bitsSize).S32(0).S32(0).U32(2).U32(0);
  p.U32(0x000000).U32(0xFFFFFF);
  p.bytes.resize(p.bytes.size() + bitsSize, 0xFF);
  EmfBuilder emf;
  for (int i = 0; i < records; ++i) emf.Record(emr::kMaskBlt, p);
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> PixelFloodsEmf(int side, int records) {
  EmfBuilder draw;
  draw.Record(emr::kSelectObject, Writer().U32(0x80000000));  // WHITE_BRUSH
  draw.Record(emr::kSetRop2, Writer().U32(7));                // R2_XORPEN
  for (int i = 0; i < records; ++i)  // start, border colour, FLOODFILLBORDER
    draw.Record(emr::kExtFloodFill, Writer().S32(side / 2).S32(side / 2).U32(0x123456).U32(0));
  return ClipRegionEmf({{side / 2, side / 2, side / 2 + 1, side / 2 + 1}}, side, draw);
}

std::vector<std::uint8_t> CombFloodsEmf(int teeth, int side, int records) {
  EmfBuilder draw;
  draw.Record(emr::kSelectObject, Writer().U32(0x80000000));  // WHITE_BRUSH
  draw.Record(emr::kSetRop2, Writer().U32(7));                // R2_XORPEN
  for (int i = 0; i < records; ++i)
    draw.Record(emr::kExtFloodFill, Writer().S32(0).S32(side - 1).U32(0x123456).U32(0));
  return ClipRegionEmf(CombRects(teeth, side), side, draw);
}

namespace {

// An EXTTEXTOUTW of text at (x, y), with ETO_OPAQUE over box.
Writer TextRun(int x, int y, const std::u16string& text, int l, int t, int r, int b) {
  const auto n = static_cast<std::uint32_t>(text.size());
  Writer run = Rect(0, 0, 0, 0);
  run.U32(1).F32(1).F32(1).S32(x).S32(y).U32(n).U32(76).U32(2);  // ETO_OPAQUE
  run.Put(Rect(l, t, r, b).bytes).U32(0);
  for (std::uint32_t g = 0; g < (n + 1) / 2 * 2; ++g) run.U16(g < n ? text[g] : 0);
  return run;
}

Writer FontOf(std::uint32_t index, int height, const std::u16string& face) {
  Writer font;
  font.U32(index).S32(height).S32(0).S32(0).S32(0).S32(400).U32(0).U32(0);
  for (std::size_t i = 0; i < 32; ++i) font.U16(i < face.size() ? face[i] : 0);
  return font;
}

}  // namespace

std::vector<std::uint8_t> CombTextEmf(int teeth, int side, int runs) {
  EmfBuilder draw;
  for (int i = 0; i < runs; ++i) {
    // Half of them off the picture: their backgrounds still meet the clip's box.
    const int y = i % 2 ? side + 10 : side / 2;
    draw.Record(emr::kExtTextOutW, TextRun(0, y, u"x", 0, y - side / 2, side, y + side / 2));
  }
  return ClipRegionEmf(CombRects(teeth, side), side, draw);
}

std::vector<std::uint8_t> MiterStrokesEmf(int teeth, int side, int strokes) {
  EmfBuilder draw;
  // PS_GEOMETRIC | PS_JOIN_MITER, 64 wide, under a miter limit of 10^6: each sharp turn may
  // reach far past the picture.
  draw.Record(emr::kExtCreatePen, Writer()
                                      .U32(1)
                                      .U32(0)
                                      .U32(0)
                                      .U32(0)
                                      .U32(0)
                                      .U32(0x12000)
                                      .S32(64)
                                      .U32(0)
                                      .U32(0x000000FF)
                                      .U32(0)
                                      .U32(0));
  draw.Record(emr::kSelectObject, Writer().U32(1));
  draw.Record(emr::kSetMiterLimit, Writer().U32(1000000));
  Writer line = Poly16Head(3);
  line.S16(0).S16(side / 2).S16(side).S16(side / 2 + 1).S16(0).S16(side / 2 + 2);
  for (int i = 0; i < strokes; ++i) draw.Record(emr::kPolyline16, line);
  return ClipRegionEmf(CombRects(teeth, side), side, draw);
}

std::vector<std::uint8_t> ManyFacesEmf(int faces) {
  EmfBuilder emf;
  for (int i = 0; i < faces; ++i) {
    std::u16string face = u"Face ";
    for (int n = i; n; n /= 26) face += static_cast<char16_t>(u'a' + n % 26);
    emf.Record(emr::kExtCreateFontIndirectW, FontOf(1, -12, face));
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutW, TextRun(10, 50, u"Ab", 0, 0, 0, 0));
    emf.Record(emr::kSelectObject, Writer().U32(0x8000000D));  // SYSTEM_FONT
    emf.Record(emr::kDeleteObject, Writer().U32(1));
  }
  return emf.Finish(100, 100);
}

std::vector<std::uint8_t> BitmapMemoryEmf(int side, BitmapMemoryKind kind) {
  // One colour throughout: a bitmap with skipped pixels would be blended, not stretched.
  RleDib dib = MakeRleDib(side, true);
  while (dib.bits.size() % 4) dib.bits.push_back(0);  // records keep to whole words
  EmfBuilder emf;
  emf.Record(emr::kSelectObject, Writer().U32(0x80000008));  // no pen: fills only
  emf.Record(emr::kSetRop2, Writer().U32(7));
  emf.Record(emr::kRectangle, Rect(0, 0, side, side));
  if (kind == BitmapMemoryKind::KeptBrush || kind == BitmapMemoryKind::DeletedBrush) {
    Writer p;
    p.U32(1).U32(0).U32(8 + 24).U32(static_cast<std::uint32_t>(dib.info.size()));
    p.U32(static_cast<std::uint32_t>(8 + 24 + dib.info.size()));
    p.U32(static_cast<std::uint32_t>(dib.bits.size())).Put(dib.info).Put(dib.bits);
    emf.Record(emr::kCreateDibPatternBrushPt, p);
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kRectangle, Rect(0, 0, side, side));
    if (kind == BitmapMemoryKind::DeletedBrush) {
      emf.Record(emr::kSelectObject, Writer().U32(0x80000000));  // the white brush
      emf.Record(emr::kDeleteObject, Writer().U32(1));
    }
  }
  if (kind == BitmapMemoryKind::HalftoneCrop) emf.Record(emr::kSetStretchBltMode, Writer().U32(4));
  const int sw = kind == BitmapMemoryKind::HalftoneCrop ? side - 1 : side;
  const int dw = kind == BitmapMemoryKind::ShrinkAcross ? side / 2 : side;
  // Bounds, dest x/y, src x/y/w/h, offBmi, cbBmi, offBits, cbBits, usage, rop, dest w/h.
  Writer p = Rect(0, 0, side, side);
  p.S32(0).S32(0).S32(0).S32(0).S32(sw).S32(sw);
  p.U32(8 + 72).U32(static_cast<std::uint32_t>(dib.info.size()));
  p.U32(static_cast<std::uint32_t>(8 + 72 + dib.info.size()));
  p.U32(static_cast<std::uint32_t>(dib.bits.size())).U32(0).U32(kSrcCopy).S32(dw).S32(side);
  p.Put(dib.info).Put(dib.bits);
  emf.Record(emr::kStretchDiBits, p);
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> GlyphSizesEmf(int sizes) {
  std::u16string letters;
  for (char16_t c = u'A'; c <= u'Z'; ++c) letters += {c, static_cast<char16_t>(c + 32)};
  EmfBuilder emf;
  for (int i = 0; i < sizes; ++i) {
    emf.Record(emr::kExtCreateFontIndirectW, FontOf(1, -(8 + i), u"Liberation Serif"));
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutW, TextRun(0, 500, letters, 0, 0, 0, 0));
    emf.Record(emr::kSelectObject, Writer().U32(0x8000000D));  // SYSTEM_FONT
    emf.Record(emr::kDeleteObject, Writer().U32(1));
  }
  return emf.Finish(1000, 1000);
}

std::vector<HostileFile> OrdinarySet() {
  return {
      {"polygons100k.emf", [] { return ManyPolygonsEmf(4096, 100000); }},
      {"polyline4m.emf", [] { return WalkPolylineEmf(4096, 4000000); }},
      {"polyline62k.emf", [] { return WalkPolylineEmf(4096, 62500); }},
      {"floor4096.wmf", [] { return HugeWmf(4096); }},
  };
}

std::vector<HostileFile> HostileSet() {
  return {
      {"huge.wmf", [] { return HugeWmf(16384); }},
      {"largest.wmf", [] { return HugeWmf(8192); }},
      {"dibflood.emf", [] { return BitmapFloodEmf(24, false); }},
      {"brushflood.emf", [] { return BitmapFloodEmf(24, true); }},
      {"dibflood.wmf", [] { return BitmapFloodWmf(24); }},
      {"clipchurn.emf", [] { return ClipChurnEmf(2000); }},
      {"clipchurn-big.emf", [] { return ClipChurnEmf(100000); }},
      {"farpolygon.emf", [] { return FarPolygonEmf(2000, 100000); }},
      {"farpolygon-big.emf", [] { return FarPolygonEmf(20000, 100000); }},
      {"fillflood.emf", [] { return FloodEmf(8192, 100000, FloodKind::Solid); }},
      {"patternflood.emf", [] { return FloodEmf(8192, 100000, FloodKind::Pattern); }},
      {"stretchflood.emf", [] { return FloodEmf(8192, 100000, FloodKind::StretchedDib); }},
      {"maskflood.emf", [] { return MaskFloodEmf(8192, 2048); }},
      {"hairstretch.emf", [] { return HairStretchEmf(8192, 4); }},
      {"xorflood.emf", [] { return FloodEmf(8192, 100000, FloodKind::XorFill); }},
      {"invertflood.emf", [] { return FloodEmf(8192, 100000, FloodKind::InvertDib); }},
      {"zigzag.emf", [] { return ZigzagPolygonEmf(4096, 100000); }},
      {"penstorm.emf", [] { return PenStormEmf(8192, 32); }},
      {"longpath.emf", [] { return LongPathEmf(4000000); }},
      {"longpath-most.emf", [] { return LongPathEmf(2600000); }},
      {"beziers.emf", [] { return BezierFloodEmf(1000000); }},
      {"beziers-most.emf", [] { return BezierFloodEmf(880000); }},
      {"tinypolygons-most.emf", [] { return TinyPolygonsEmf(660000); }},
      {"tinypolygons.emf", [] { return TinyPolygonsEmf(2000000); }},
      {"emptypolylines.emf", [] { return EmptyPolylinesEmf(40000000); }},
      {"cliprestore.emf", [] { return ClipRestoreEmf(8192, 1000, 100000); }},
      {"slotchurn.wmf", [] { return SlotChurnWmf(65000, 300000); }},
      {"regionframes.wmf", [] { return RegionFramesWmf(8192, 8000, 20000); }},
      {"floodfills.emf", [] { return FloodFillEmf(4096, 100000); }},
      {"wrap-polygons.emf", [] { return WrapCountEmf(emr::kPolyPolygon16); }},
      {"wrap-text.emf", [] { return WrapCountEmf(emr::kExtTextOutW); }},
      {"wrap-clip.emf", [] { return WrapCountEmf(emr::kExtSelectClipRgn); }},
      {"clipcomb.emf", [] { return ClipFillEmf(CombRects(1792, 4096), 4096); }},
      {"turnedtext.emf", [] { return TurnedTextEmf(8192, 2000, 1000); }},
      {"fargradient.emf", [] { return FarGradientEmf(1e6f, 1000000); }},
      {"solidmask.emf", [] { return SolidMaskEmf(8192, 1024, 400); }},
      {"pixelfloods.emf", [] { return PixelFloodsEmf(8192, 200000); }},
      {"combfloods.emf", [] { return CombFloodsEmf(512, 4096, 1000); }},
      {"combtext.emf", [] { return CombTextEmf(512, 4096, 20000); }},
      {"miterstrokes.emf", [] { return MiterStrokesEmf(512, 4096, 2000); }},
      {"manyfaces.emf", [] { return ManyFacesEmf(20000); }},
      {"halftonecrop.emf",
       [] { return BitmapMemoryEmf(kDibSide, BitmapMemoryKind::HalftoneCrop); }},
      {"shrinkacross.emf",
       [] { return BitmapMemoryEmf(kDibSide, BitmapMemoryKind::ShrinkAcross); }},
      {"keptbrush.emf", [] { return BitmapMemoryEmf(kDibSide, BitmapMemoryKind::KeptBrush); }},
      {"deletedbrush.emf",
       [] { return BitmapMemoryEmf(kDibSide, BitmapMemoryKind::DeletedBrush); }},
      {"glyphsizes.emf", [] { return GlyphSizesEmf(1000); }},
  };
}

}  // namespace iconmeta
