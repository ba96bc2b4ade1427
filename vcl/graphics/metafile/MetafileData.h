#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/Result.h"
#include "vcl/graphics/metafile/Geometry.h"

namespace vcl {

// A metafile after its header and record framing were checked: each record lies wholly
// inside the bytes, so the player never has to re-check the framing.
struct TMetafile::Data {
  struct Record {
    std::uint32_t type = 0;  // WMF function number or EMF record type
    std::uint32_t offset = 0;
    std::uint32_t size = 0;  // bytes, header included
  };

  bool emf = false;
  std::vector<std::uint8_t> bytes;
  std::vector<Record> records;
  int width = 0;  // pixels at 96 per inch
  int height = 0;
  // WMF: the picture's rectangle in logical units (the starting window). EMF: the frame in
  // reference-device pixels, the space the records draw in.
  meta::RectF frame;
  // EMF: reference-device pixels per millimetre, for the metric mapping modes.
  double pixelsPerMmX = 96 / 25.4;
  double pixelsPerMmY = 96 / 25.4;

  std::span<const std::uint8_t> RecordBytes(const Record& r) const {
    return std::span<const std::uint8_t>(bytes).subspan(r.offset, r.size);
  }
};

namespace meta {

using limits::kMaxMetafileSide;
using limits::kMaxRecords;

// Invalid when the header or the record framing is broken.
using ParseResult = codec::Result<std::shared_ptr<const TMetafile::Data>>;
ParseResult ParseWmf(std::span<const std::uint8_t> file);
ParseResult ParseEmf(std::span<const std::uint8_t> file);

}  // namespace meta
}  // namespace vcl
