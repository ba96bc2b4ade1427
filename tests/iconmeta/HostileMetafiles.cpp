#include "HostileMetafiles.h"

#include "ClipRegions.h"
#include "TestFiles.h"
#include "vcl/graphics/metafile/Records.h"

namespace iconmeta {

namespace {

namespace emr = vcl::meta::emr;

constexpr std::uint32_t kSrcCopy = 0x00CC0020;

// An 8-bit RLE DIB (header, two colours, data) of side x side pixels, each row ended at
// once, padded to the size the reader demands for that many pixels (512 per byte).
struct RleDib {
  std::vector<std::uint8_t> info;
  std::vector<std::uint8_t> bits;
};

RleDib MakeRleDib(int side) {
  RleDib dib;
  Writer bits;
  for (int y = 0; y < side; ++y) bits.U8(0).U8(0);  // end of line
  bits.U8(0).U8(1);                                 // end of bitmap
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

std::vector<HostileFile> HostileSet() {
  return {
      {"huge.wmf", HugeWmf(16384)},
      {"largest.wmf", HugeWmf(8192)},
      {"dibflood.emf", BitmapFloodEmf(24, false)},
      {"brushflood.emf", BitmapFloodEmf(24, true)},
      {"dibflood.wmf", BitmapFloodWmf(24)},
      {"clipchurn.emf", ClipChurnEmf(2000)},
      {"clipchurn-big.emf", ClipChurnEmf(100000)},
      {"farpolygon.emf", FarPolygonEmf(2000, 100000)},
      {"farpolygon-big.emf", FarPolygonEmf(20000, 100000)},
      {"clipcomb.emf", ClipFillEmf(CombRects(1792, 4096), 4096)},
  };
}

}  // namespace iconmeta
