#pragma once

#include <cstdint>
#include <optional>

#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/metafile/format/EmfRecords.h"
#include "vcl/graphics/metafile/play/Core.h"

namespace vcl::meta {

// EMF records: 32-bit coordinates (16-bit in the ...16 variants), world transforms, paths,
// objects at the index each creating record names.
class EmfPlayer {
 public:
  explicit EmfPlayer(Core& core) : core_(core) {}
  // One record, its header included.
  void Play(const ByteReader& r, std::uint32_t type);

 private:
  void ExtCreatePen(const emf::EmrExtCreatePen& p);
  void DibBrush(const emf::EmrCreateDibBrush& b);
  void Text(const ByteReader& r, bool wide);
  void SmallText(const emf::EmrSmallTextOut& t);
  void ClipRegion(const emf::EmrExtSelectClipRgn& c);
  void Blt(const emf::EmrBlt& b, std::uint32_t type);
  void SetDiBits(const emf::EmrSetDiBitsToDevice& s);
  void RegionFill(const emf::EmrRegionFill& f, std::uint32_t type);
  // The brush a handle names, stock ones included; nothing when it names no brush.
  std::optional<LogBrush> Brush(std::uint32_t handle);

  Core& core_;
};

}  // namespace vcl::meta
