#pragma once

#include <span>

#include "vcl/graphics/metafile/Bytes.h"
#include "vcl/graphics/metafile/Geometry.h"
#include "vcl/graphics/metafile/Records.h"

// Field readers shared by the EMF record groups.
namespace vcl::meta::emf {

inline constexpr std::uint32_t kStockObject = 0x80000000u;

inline RectF Rect32(const Bytes& r, std::size_t at) {
  return {static_cast<double>(r.S32(at)), static_cast<double>(r.S32(at + 4)),
          static_cast<double>(r.S32(at + 8)), static_cast<double>(r.S32(at + 12))};
}
inline PointF Point32(const Bytes& r, std::size_t at) {
  return {static_cast<double>(r.S32(at)), static_cast<double>(r.S32(at + 4))};
}
inline Affine Xform(const Bytes& r, std::size_t at) {
  return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
}
// A span at an offset from the record start, empty unless wholly inside the record.
inline std::span<const std::uint8_t> At(const Bytes& r, std::uint32_t offset, std::uint32_t size) {
  return size == 0 ? std::span<const std::uint8_t>{} : r.Sub(offset, size);
}

}  // namespace vcl::meta::emf
