#include "vcl/graphics/metafile/MetafileData.h"

#include <cmath>

#include "vcl/graphics/metafile/Bytes.h"
#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Records.h"

namespace vcl::meta {

namespace {

using Data = TMetafile::Data;

// Where the header fields lie, by name. All fields are little-endian.

// The header some writers put before a WMF: the picture's rectangle and its scale.
namespace placeable {
constexpr std::uint32_t kKeyValue = 0x9AC6CDD7;
constexpr std::size_t kKey = 0;            // u32
constexpr std::size_t kLeft = 6;           // s16, logical units
constexpr std::size_t kTop = 8;            // s16
constexpr std::size_t kRight = 10;         // s16
constexpr std::size_t kBottom = 12;        // s16
constexpr std::size_t kUnitsPerInch = 14;  // u16
constexpr std::size_t kSize = 22;
}  // namespace placeable

namespace wmf_header {
constexpr std::size_t kType = 0;         // u16: 1 in memory, 2 on disk
constexpr std::size_t kHeaderWords = 2;  // u16: always 9
constexpr std::size_t kHeaderWordsValue = 9;
constexpr std::size_t kSize = 18;
}  // namespace wmf_header

namespace wmf_record {
constexpr std::size_t kWords = 0;     // u32, the whole record's size in 16-bit words
constexpr std::size_t kFunction = 4;  // u16
}  // namespace wmf_record

// The EMF header record, as far as every version has it.
namespace emf_header {
constexpr std::uint32_t kSignatureValue = 0x464D4520;  // " EMF"
constexpr std::size_t kType = 0;                       // u32, the header record's type
constexpr std::size_t kSize = 4;                       // u32
constexpr std::size_t kBounds = 8;         // 4 x s32, reference-device pixels, edges inclusive
constexpr std::size_t kFrame = 24;         // 4 x s32, hundredths of a millimetre
constexpr std::size_t kSignature = 40;     // u32
constexpr std::size_t kDevicePixels = 72;  // 2 x s32, the reference device's size
constexpr std::size_t kDeviceMm = 80;      // 2 x s32, the same in millimetres
constexpr std::size_t kMinSize = 88;
}  // namespace emf_header

namespace emf_record {
constexpr std::size_t kType = 0;  // u32
constexpr std::size_t kSize = 4;  // u32, bytes
}  // namespace emf_record

// Pixels at 96 per inch; zero when out of range.
int ToPixels(double units, double unitsPerInch) {
  const double px = std::round(std::abs(units) * 96.0 / unitsPerInch);
  if (!(px >= 0) || px > kMaxMetafileSide) return 0;
  return std::max(1, static_cast<int>(px));
}

// Logical units per inch of WMF's fixed mapping modes; the others count pixels.
double UnitsPerInch(int mapMode) {
  switch (mapMode) {
    case 2:
      return 254;
    case 3:
      return 2540;
    case 4:
      return 100;
    case 5:
      return 1000;
    case 6:
      return 1440;
    default:
      return 96;
  }
}

bool Accept(Data& d) {
  return d.width > 0 && d.height > 0 &&
         std::int64_t{d.width} * d.height <= limits::kMaxMetafilePixels;
}

// Without a placeable header the picture's size comes from the first window the records
// set up, read in the units of the mapping mode set before it.
struct FirstWindow {
  int mapMode = 1;
  bool haveOrg = false;
  bool haveExt = false;
  RectF frame;  // origin, then extent until Close

  void See(const Bytes& in, std::size_t pos, std::uint64_t size, std::uint16_t function) {
    // Mode; and y, x of a window record.
    const std::size_t params = pos + kWmfParams;
    if (function == wmf::kSetMapMode && size >= kWmfParams + 2 && !haveExt)
      mapMode = in.S16(params);
    if (size < kWmfParams + 4) return;
    if (function == wmf::kSetWindowOrg && !haveOrg) {
      frame.left = in.S16(params + 2);
      frame.top = in.S16(params);
      haveOrg = true;
    }
    if (function == wmf::kSetWindowExt && !haveExt) {
      frame.right = in.S16(params + 2);
      frame.bottom = in.S16(params);
      haveExt = true;
    }
  }
  RectF Close() const {
    return {frame.left, frame.top, frame.right + frame.left, frame.bottom + frame.top};
  }
};

// Frames the records from pos to the end record; false when one is broken. window, when
// given, watches them go by.
bool FrameWmfRecords(const Bytes& in, std::size_t pos, Data& d, FirstWindow* window) {
  const std::size_t end = in.Size();
  while (pos < end) {
    if (!in.Has(pos, kWmfParams)) return false;
    const std::uint64_t size = std::uint64_t{in.U32(pos + wmf_record::kWords)} * 2;
    const std::uint16_t function = in.U16(pos + wmf_record::kFunction);
    // A record shorter than its own header would make us loop on the spot.
    if (size < kWmfParams || size > end - pos) return false;
    if (function == wmf::kEof) break;
    if (d.records.size() < kMaxRecords) {
      d.records.push_back(
          {function, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(size)});
    }
    if (window) window->See(in, pos, size, function);
    pos += static_cast<std::size_t>(size);  // no more than the bytes left
  }
  return true;
}

}  // namespace

std::shared_ptr<const Data> ParseWmf(std::span<const std::uint8_t> file) {
  const Bytes in(file);
  auto d = std::make_shared<Data>();
  std::size_t pos = 0;
  double unitsPerInch = 96;
  const bool placeable = in.U32(placeable::kKey) == placeable::kKeyValue;
  if (placeable) {
    if (!in.Has(0, placeable::kSize)) return nullptr;
    d->frame = {static_cast<double>(in.S16(placeable::kLeft)),
                static_cast<double>(in.S16(placeable::kTop)),
                static_cast<double>(in.S16(placeable::kRight)),
                static_cast<double>(in.S16(placeable::kBottom))};
    unitsPerInch = in.U16(placeable::kUnitsPerInch);
    if (unitsPerInch == 0) return nullptr;
    pos = placeable::kSize;
  }
  if (!in.Has(pos, wmf_header::kSize)) return nullptr;
  const std::uint16_t type = in.U16(pos + wmf_header::kType);
  const std::uint16_t headerWords = in.U16(pos + wmf_header::kHeaderWords);
  if ((type != 1 && type != 2) || headerWords != wmf_header::kHeaderWordsValue) return nullptr;
  pos += wmf_header::kSize;

  FirstWindow window;
  if (!FrameWmfRecords(in, pos, *d, placeable ? nullptr : &window)) return nullptr;
  if (!placeable) {
    if (!window.haveExt) return nullptr;
    d->frame = window.Close();
    unitsPerInch = UnitsPerInch(window.mapMode);
  }
  d->width = ToPixels(d->frame.right - d->frame.left, unitsPerInch);
  d->height = ToPixels(d->frame.bottom - d->frame.top, unitsPerInch);
  if (!Accept(*d)) return nullptr;
  d->bytes.assign(file.begin(), file.end());
  return d;
}

std::shared_ptr<const Data> ParseEmf(std::span<const std::uint8_t> file) {
  const Bytes in(file);
  if (!in.Has(0, emf_header::kMinSize) || in.U32(emf_header::kType) != emr::kHeader ||
      in.U32(emf_header::kSignature) != emf_header::kSignatureValue)
    return nullptr;
  const std::uint32_t headerSize = in.U32(emf_header::kSize);
  if (headerSize < emf_header::kMinSize || headerSize > file.size() || headerSize % 4 != 0)
    return nullptr;

  auto d = std::make_shared<Data>();
  d->emf = true;
  // The reference device's pixels over its millimetres, as GDI maps the frame when it plays
  // the file. The optional micrometre size is left alone as GDI leaves it: some writers
  // store it 25 times too large, and where it differs a little, far-off drawing would move.
  const PointF device = emf::Point32(in, emf_header::kDevicePixels);
  const PointF mm = emf::Point32(in, emf_header::kDeviceMm);
  const double devW = device.x, devH = device.y, mmW = mm.x, mmH = mm.y;
  if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
    d->pixelsPerMmX = devW / mmW;
    d->pixelsPerMmY = devH / mmH;
  }

  // The frame is in hundredths of a millimetre; some writers leave it empty, and then the
  // bounds (in reference-device pixels, both edges inclusive) stand in.
  const RectF frame = emf::Rect32(in, emf_header::kFrame);
  double left = frame.left, top = frame.top, right = frame.right, bottom = frame.bottom;
  if (right > left && bottom > top) {
    d->width = ToPixels((right - left) / 100.0, 25.4);
    d->height = ToPixels((bottom - top) / 100.0, 25.4);
    d->frame = {left / 100.0 * d->pixelsPerMmX, top / 100.0 * d->pixelsPerMmY,
                right / 100.0 * d->pixelsPerMmX, bottom / 100.0 * d->pixelsPerMmY};
  } else {
    const RectF bounds = emf::Rect32(in, emf_header::kBounds);
    left = bounds.left, top = bounds.top, right = bounds.right + 1.0, bottom = bounds.bottom + 1.0;
    if (!(right > left && bottom > top)) return nullptr;
    d->width = ToPixels((right - left) / d->pixelsPerMmX, 25.4);
    d->height = ToPixels((bottom - top) / d->pixelsPerMmY, 25.4);
    d->frame = {left, top, right, bottom};
  }
  if (!Accept(*d)) return nullptr;

  std::size_t pos = headerSize;
  while (pos < file.size()) {
    if (!in.Has(pos, kEmfParams)) return nullptr;
    const std::uint32_t type = in.U32(pos + emf_record::kType);
    const std::uint64_t size = in.U32(pos + emf_record::kSize);
    if (size < kEmfParams || size % 4 != 0 || size > file.size() - pos) return nullptr;
    if (type == emr::kEof) break;
    if (d->records.size() < kMaxRecords) {
      d->records.push_back(
          {type, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(size)});
    }
    pos += static_cast<std::size_t>(size);  // no more than the bytes left
  }
  d->bytes.assign(file.begin(), file.end());
  return d;
}

}  // namespace vcl::meta
