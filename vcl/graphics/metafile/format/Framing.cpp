#include "vcl/graphics/metafile/format/Framing.h"

#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/format/Fields.h"

namespace vcl::meta {

namespace {

using codec::DecodeError;
using codec::Result;
using limits::kMaxRecords;

namespace wmf_record {
constexpr std::size_t kWords = 0;     // u32, the whole record's size in 16-bit words
constexpr std::size_t kFunction = 4;  // u16
}  // namespace wmf_record

namespace emf_record {
constexpr std::size_t kType = 0;  // u32
constexpr std::size_t kSize = 4;  // u32, bytes
}  // namespace emf_record

}  // namespace

void FirstWindow::See(const ByteReader& in, std::size_t pos, std::uint64_t size,
                      std::uint16_t function) {
  // SetMapMode: the mode. SetWindowOrg and SetWindowExt: y, then x.
  const std::size_t params = pos + kWmfParams;
  if (function == wmf::kSetMapMode && size >= kWmfParams + 2 && !haveExt) mapMode = in.S16(params);
  if (size < kWmfParams + 4) return;
  const PointF p{static_cast<double>(in.S16(params + 2)), static_cast<double>(in.S16(params))};
  if (function == wmf::kSetWindowOrg && !haveOrg) {
    org = p;
    haveOrg = true;
  }
  if (function == wmf::kSetWindowExt && !haveExt) {
    ext = p;
    haveExt = true;
  }
}

Result<Records> FrameWmfRecords(const ByteReader& in, std::size_t pos, FirstWindow* window) {
  Records records;
  const std::size_t end = in.Size();
  while (pos < end) {
    if (!in.Has(pos, kWmfParams)) return DecodeError::Invalid;
    const std::uint64_t size = std::uint64_t{in.U32(pos + wmf_record::kWords)} * 2;
    const std::uint16_t function = in.U16(pos + wmf_record::kFunction);
    // A record shorter than its own header would make us loop on the spot.
    if (size < kWmfParams || size > end - pos) return DecodeError::Invalid;
    if (function == wmf::kEof) break;
    if (records.size() < kMaxRecords) {
      records.push_back(
          {function, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(size)});
    }
    if (window) window->See(in, pos, size, function);
    pos += static_cast<std::size_t>(size);  // no more than the bytes left
  }
  return records;
}

Result<Records> FrameEmfRecords(const ByteReader& in, std::size_t pos) {
  Records records;
  const std::size_t end = in.Size();
  while (pos < end) {
    if (!in.Has(pos, kEmfParams)) return DecodeError::Invalid;
    const std::uint32_t type = in.U32(pos + emf_record::kType);
    const std::uint64_t size = in.U32(pos + emf_record::kSize);
    if (size < kEmfParams || size % 4 != 0 || size > end - pos) return DecodeError::Invalid;
    if (type == emr::kEof) break;
    if (records.size() < kMaxRecords) {
      records.push_back({type, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(size)});
    }
    pos += static_cast<std::size_t>(size);  // no more than the bytes left
  }
  return records;
}

}  // namespace vcl::meta
