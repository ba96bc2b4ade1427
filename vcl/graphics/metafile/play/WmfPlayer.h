#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/metafile/format/WmfRecords.h"
#include "vcl/graphics/metafile/play/Core.h"

namespace vcl::meta {

// WMF records: 16-bit coordinates, objects placed in the lowest free slot of the table.
class WmfPlayer {
 public:
  explicit WmfPlayer(Core& core) : core_(core) {}
  // One record, its header included.
  void Play(const ByteReader& r, std::uint32_t function);

 private:
  void PatternBrush(std::span<const std::uint8_t> dib);
  GdiObject RegionObject(const std::optional<wmf::WmfCreateRegion>& record);
  void Region(const wmf::WmfRegionCall& call, std::uint32_t function);
  void SetDibToDev(const wmf::WmfSetDibToDev& s);

  Core& core_;
};

}  // namespace vcl::meta
