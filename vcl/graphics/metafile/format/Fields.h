#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vcl/graphics/Types.h"
#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/metafile/Charset.h"
#include "vcl/graphics/metafile/Geometry.h"

// The field kinds records of both formats share, and the views that leave a record's arrays
// where they lie: a point or rectangle is read when it is used, so a record's arrays are
// never held a second time in a wider form.
namespace vcl::meta {

// Where a record's parameters start: after its header, which is also the shortest record.
inline constexpr std::size_t kEmfParams = 8;  // type, size in bytes
inline constexpr std::size_t kWmfParams = 6;  // size in words, function

namespace fields {

inline std::int32_t S32(const std::uint8_t* b) {
  return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) |
                                   (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
}
inline std::int16_t S16(const std::uint8_t* b) {
  return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}

}  // namespace fields

// The points of a record where they lie in its bytes.
class PointView {
 public:
  PointView() = default;
  // bytes holds whole points of two little-endian integers of two (wide: four) bytes each.
  PointView(std::span<const std::uint8_t> bytes, bool wide) : bytes_(bytes), wide_(wide) {}
  std::size_t size() const { return bytes_.size() / Stride(); }
  bool empty() const { return bytes_.empty(); }
  PointF operator[](std::size_t i) const {
    const std::uint8_t* b = bytes_.data() + i * Stride();
    if (wide_)
      return {static_cast<double>(fields::S32(b)), static_cast<double>(fields::S32(b + 4))};
    return {static_cast<double>(fields::S16(b)), static_cast<double>(fields::S16(b + 2))};
  }
  PointView Sub(std::size_t first, std::size_t count) const {
    return {bytes_.subspan(first * Stride(), count * Stride()), wide_};
  }

 private:
  std::size_t Stride() const { return wide_ ? 8 : 4; }

  std::span<const std::uint8_t> bytes_;
  bool wide_ = false;
};

// Unsigned counts of two (wide: four) bytes where they lie in a record.
class CountView {
 public:
  CountView() = default;
  CountView(std::span<const std::uint8_t> bytes, bool wide) : bytes_(bytes), wide_(wide) {}
  std::size_t size() const { return bytes_.size() / (wide_ ? 4 : 2); }
  std::uint32_t operator[](std::size_t i) const {
    const std::uint8_t* b = bytes_.data() + i * (wide_ ? 4 : 2);
    if (!wide_) return static_cast<std::uint32_t>(b[0] | (b[1] << 8));
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool wide_ = false;
};

// Rectangles of four 32-bit integers (left, top, right, bottom) where they lie in a record.
class RectView {
 public:
  RectView() = default;
  explicit RectView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t size() const { return bytes_.size() / 16; }
  RectF operator[](std::size_t i) const {
    const std::uint8_t* b = bytes_.data() + i * 16;
    return {static_cast<double>(fields::S32(b)), static_cast<double>(fields::S32(b + 4)),
            static_cast<double>(fields::S32(b + 8)), static_cast<double>(fields::S32(b + 12))};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A DIB either packed (bits empty) or with its pixel data apart; empty when the record
// carries none.
struct Dib {
  std::span<const std::uint8_t> info;
  std::span<const std::uint8_t> bits;
  bool Empty() const { return info.empty(); }
};

// The DIB-to-device records (SETDIBITSTODEVICE, SETDIBTODEV) carry scans rows of their DIB
// from startScan on, and their source, counted from the bottom scan whichever way the DIB is
// stored. GDI cuts an uncompressed DIB with a header of at least 40 bytes to its scans
// (Part: info is the header with the height cut to them, source moved to count in them, from
// the top row when top-down); a compressed DIB is taken whole from the bits whatever the
// scans say (All).
struct DibScans {
  enum class Kind { All, Part, None };
  Kind kind = Kind::All;
  std::vector<std::uint8_t> info;
  RectF source;
};
DibScans CutToScans(std::span<const std::uint8_t> info, std::uint32_t startScan,
                    std::uint32_t scans, RectF source);

// A packed DIB parted into its header with colour table and its pixel data, where the
// decoder parts it; as it is when its header does not read.
Dib Unpacked(std::span<const std::uint8_t> packed);

// A LOGFONT as both formats carry it.
struct LogFont {
  std::string family;
  double height = 0;  // logical units; negative: character height, 0: the default size
  double width = 0;   // the average character's, logical units; 0: as the height gives
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  double escapement = 0;                  // tenths of a degree
  int charset = meta::charset::kDefault;  // as the stock fonts: the system's code page
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  bool fromRecord = false;  // a stock font's is not: an empty name there is the system font
};

// A COLORREF (0x00BBGGRR) as an opaque pixel.
inline Pixel ColorRef(std::uint32_t value) {
  return MakePixel(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value >> 16));
}

// Field readers at offsets of one record, for the record readers alone.
namespace fields {

PointF Point32(const ByteReader& r, std::size_t at);
RectF Rect32(const ByteReader& r, std::size_t at);
Affine Xform(const ByteReader& r, std::size_t at);
// A 16- or 32-bit point list or count list; nothing when count of them do not fit.
std::optional<PointView> Points16(const ByteReader& r, std::size_t at, std::size_t count);
std::optional<PointView> Points32(const ByteReader& r, std::size_t at, std::size_t count);
std::optional<CountView> Counts16(const ByteReader& r, std::size_t at, std::size_t count);
std::optional<CountView> Counts32(const ByteReader& r, std::size_t at, std::size_t count);
// The rectangles of region data (RGNDATA: a 32-byte header with the count at 8) at at;
// nothing when they do not fit.
std::optional<RectView> RegionRects(const ByteReader& r, std::size_t at);
// A LOGFONT from at: 16-bit integers and an 8-bit face name, or 32-bit and UTF-16 when wide.
LogFont ReadLogFont(const ByteReader& r, std::size_t at, bool wide);
// Everything from at to the record's end.
std::span<const std::uint8_t> Rest(const ByteReader& r, std::size_t at);

}  // namespace fields
}  // namespace vcl::meta
