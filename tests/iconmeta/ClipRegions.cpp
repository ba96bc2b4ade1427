#include "ClipRegions.h"

#include <algorithm>
#include <random>

#include "TestFiles.h"
#include "vcl/graphics/metafile/Records.h"

namespace iconmeta {

namespace emr = vcl::meta::emr;

std::vector<ClipRect> CombRects(int n, int side) {
  std::vector<ClipRect> out;
  for (int i = 0; i < n; ++i) out.push_back({2 * i, i, 2 * i + 1, side});
  return out;
}

std::vector<ClipRect> Laid(std::vector<ClipRect> rects, ClipLayout layout) {
  switch (layout) {
    case ClipLayout::Sorted:
      break;
    case ClipLayout::Shuffled:
      std::shuffle(rects.begin(), rects.end(), std::minstd_rand(7));
      break;
    case ClipLayout::Overlapping: {
      std::vector<ClipRect> halves;
      for (const ClipRect& r : rects) {
        const int middle = (r.top + r.bottom) / 2;
        halves.push_back({r.left, r.top, r.right, middle + 1});
        halves.push_back({r.left, middle - 1, r.right, r.bottom});
      }
      std::reverse(halves.begin(), halves.end());
      rects = std::move(halves);
      break;
    }
  }
  return rects;
}

std::vector<std::uint8_t> ClipRegionEmf(const std::vector<ClipRect>& rects, int side,
                                        const EmfBuilder& drawing) {
  // Region data size, mode, then RGNDATA: its 32-byte header and the rectangles.
  const auto count = static_cast<std::uint32_t>(rects.size());
  Writer p;
  p.U32(32 + 16 * count).U32(5);
  p.U32(32).U32(1).U32(count).U32(16 * count).S32(0).S32(0).S32(side).S32(side);
  for (const ClipRect& r : rects) p.S32(r.left).S32(r.top).S32(r.right).S32(r.bottom);
  EmfBuilder emf;
  emf.Record(emr::kExtSelectClipRgn, p);
  emf.records.Put(drawing.records.bytes);
  emf.count += drawing.count;
  return emf.Finish(side, side);
}

std::vector<std::uint8_t> ClipFillEmf(const std::vector<ClipRect>& rects, int side) {
  EmfBuilder draw;
  draw.Record(emr::kSelectObject, Writer().U32(0x80000004));  // BLACK_BRUSH
  draw.Record(emr::kSelectObject, Writer().U32(0x80000008));  // NULL_PEN
  draw.Record(emr::kRectangle, Writer().S32(0).S32(0).S32(side).S32(side));
  return ClipRegionEmf(rects, side, draw);
}

}  // namespace iconmeta
