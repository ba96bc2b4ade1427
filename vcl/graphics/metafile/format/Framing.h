#pragma once

#include <cstdint>
#include <vector>

#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/codecs/Result.h"
#include "vcl/graphics/metafile/MetafileData.h"

// The record framing of both formats: where each record starts, how long it is, and where
// the records end. The records' own fields are read by EmfRecords and WmfRecords.
namespace vcl::meta {

using Records = std::vector<TMetafile::Data::Record>;

// Without a placeable header the picture's size comes from the first window the records
// set up, read in the units of the mapping mode set before it.
struct FirstWindow {
  int mapMode = 1;
  bool haveOrg = false;
  bool haveExt = false;
  PointF org{0, 0};
  PointF ext{0, 0};

  void See(const ByteReader& in, std::size_t pos, std::uint64_t size, std::uint16_t function);
  RectF Frame() const { return {org.x, org.y, org.x + ext.x, org.y + ext.y}; }
};

// Frames the records from pos to the end record; Invalid when one is cut or shorter than
// its header. window, when given, watches them go by.
codec::Result<Records> FrameWmfRecords(const ByteReader& in, std::size_t pos, FirstWindow* window);
codec::Result<Records> FrameEmfRecords(const ByteReader& in, std::size_t pos);

}  // namespace vcl::meta
