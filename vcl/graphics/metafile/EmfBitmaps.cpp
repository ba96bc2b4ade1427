#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// EMF records that copy bitmaps (or only a brush, when they carry none).
namespace vcl::meta {

using namespace emf;

namespace {
// Turns a corner and a size into edges. A negative size is kept, not sorted: x = 10 with w = -4
// gives left 10 and right 6.
RectF Box(double x, double y, double w, double h) {
  return RectF{x, y, x + w, y + h};
}
}  // namespace

bool Player::EmfBitmaps(Bytes r, std::uint32_t type) {
  // A DIB as records place it: offset and size of its header, then of its bits.
  auto dibAt = [&r](std::size_t at) {
    return Dib{At(r, r.U32(at), r.U32(at + 4)), At(r, r.U32(at + 8), r.U32(at + 12))};
  };
  switch (type) {
    case emr::kBitBlt:
    case emr::kStretchBlt:
    case emr::kTransparentBlt:
    case emr::kAlphaBlend: {
      const RectF dst = Box(r.S32(kEmfParams + 16), r.S32(kEmfParams + 20), r.S32(kEmfParams + 24),
                            r.S32(kEmfParams + 28));
      const std::uint32_t operation = r.U32(kEmfParams + 32);
      const bool stretch = type != emr::kBitBlt;
      const double cxSrc = stretch ? r.S32(kEmfParams + 92) : dst.right - dst.left;
      const double cySrc = stretch ? r.S32(kEmfParams + 96) : dst.bottom - dst.top;
      const RectF src = Box(r.S32(kEmfParams + 36), r.S32(kEmfParams + 40), cxSrc, cySrc);
      const Dib dib = dibAt(kEmfParams + 76);
      if (type == emr::kAlphaBlend) {
        if (!dib.Empty()) Blit(dib, src, false, dst, 0, static_cast<int>(r.U8(kEmfParams + 34)));
      } else if (type == emr::kTransparentBlt) {
        // The raster operation's place holds the colour to leave out.
        if (!dib.Empty())
          Blit(dib, src, false, dst, rop::kSrcCopy, std::nullopt, ColorRef(operation));
      } else if (dib.Empty() || dib.bits.empty()) {
        PatternBlit(dst, operation);
      } else {
        Blit(dib, src, false, dst, operation);
      }
      return true;
    }
    case emr::kStretchDiBits: {
      const RectF src = Box(r.S32(kEmfParams + 24), r.S32(kEmfParams + 28), r.S32(kEmfParams + 32),
                            r.S32(kEmfParams + 36));
      const RectF dst = Box(r.S32(kEmfParams + 16), r.S32(kEmfParams + 20), r.S32(kEmfParams + 64),
                            r.S32(kEmfParams + 68));
      const Dib dib = dibAt(kEmfParams + 40);
      if (dib.Empty() || dib.bits.empty())
        PatternBlit(dst, r.U32(kEmfParams + 60));
      else
        Blit(dib, src, true, dst, r.U32(kEmfParams + 60));
      return true;
    }
    case emr::kSetDiBitsToDevice: {
      const double w = r.S32(kEmfParams + 32), h = r.S32(kEmfParams + 36);
      const RectF src = Box(r.S32(kEmfParams + 24), r.S32(kEmfParams + 28), w, h);
      const RectF dst = Box(r.S32(kEmfParams + 16), r.S32(kEmfParams + 20), w, h);
      const Dib dib = dibAt(kEmfParams + 40);
      if (!dib.Empty() && !dib.bits.empty()) Blit(dib, src, true, dst, rop::kSrcCopy);
      return true;
    }
    case emr::kMaskBlt: {
      // The destination's box, the foreground and background codes, the source's corner and
      // DIB, then the mask's corner and its 1-bit DIB (none: the foreground code alone).
      const RectF dst = Box(r.S32(kEmfParams + 16), r.S32(kEmfParams + 20), r.S32(kEmfParams + 24),
                            r.S32(kEmfParams + 28));
      const Dib source = dibAt(kEmfParams + 76);
      const Dib mask = dibAt(kEmfParams + 104);
      MaskBlit(source, Point32(r, kEmfParams + 36), mask, Point32(r, kEmfParams + 92), dst,
               r.U32(kEmfParams + 32));
      return true;
    }
    case emr::kPlgBlt: {
      // Three corners of the destination, the source's box, then the source DIB and the
      // mask's corner and 1-bit DIB as in MASKBLT.
      const PointF corners[3] = {Point32(r, kEmfParams + 16), Point32(r, kEmfParams + 24),
                                 Point32(r, kEmfParams + 32)};
      const RectF src = Box(r.S32(kEmfParams + 40), r.S32(kEmfParams + 44), r.S32(kEmfParams + 48),
                            r.S32(kEmfParams + 52));
      const Dib source = dibAt(kEmfParams + 88);
      const Dib mask = dibAt(kEmfParams + 116);
      if (!source.Empty() && !source.bits.empty())
        PlgBlit(source, src, corners, mask, Point32(r, kEmfParams + 104));
      return true;
    }
    case emr::kInvertRgn: {  // bounds, region size, RGNDATA with its rectangle count at 8
      constexpr std::size_t kRegion = kEmfParams + 20, kRegionHeader = 32;
      const std::size_t count = r.U32(kRegion + 8);
      if (!r.HasArray(kRegion + kRegionHeader, count, 16) || !ChargePoints(count)) return true;
      std::vector<RectF> rects;
      rects.reserve(count);
      for (std::size_t i = 0; i < count; ++i)
        rects.push_back(Rect32(r, kRegion + kRegionHeader + i * 16));
      InvertRects(rects);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vcl::meta
