#include "vcl/graphics/metafile/MetafileData.h"

#include <cmath>

#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/format/Fields.h"
#include "vcl/graphics/metafile/format/Framing.h"

namespace vcl::meta {

namespace {

using Data = TMetafile::Data;
using codec::DecodeError;
using codec::Result;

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
constexpr std::size_t kType = 0;  // u16
constexpr std::uint16_t kInMemory = 1;
constexpr std::uint16_t kOnDisk = 2;
constexpr std::size_t kHeaderWords = 2;  // u16: always 9
constexpr std::size_t kHeaderWordsValue = 9;
constexpr std::size_t kSize = 18;
}  // namespace wmf_header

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

// Pixels at 96 per inch; zero when out of range.
int ToPixels(double units, double unitsPerInch) {
  const double px = std::round(std::abs(units) * 96.0 / unitsPerInch);
  if (!(px >= 0) || px > limits::kMaxMetafileFrameSide) return 0;
  return std::max(1, static_cast<int>(px));
}

// Logical units per inch of WMF's fixed mapping modes; the others count pixels.
double UnitsPerInch(int mapMode) {
  switch (mapMode) {
    case mapmode::kLoMetric:
      return 254;
    case mapmode::kHiMetric:
      return 2540;
    case mapmode::kLoEnglish:
      return 100;
    case mapmode::kHiEnglish:
      return 1000;
    case mapmode::kTwips:
      return 1440;
    default:
      return 96;
  }
}

bool Accept(Data& d) {
  return d.width > 0 && d.height > 0 &&
         std::int64_t{d.width} * d.height <= limits::kMaxMetafileFramePixels;
}

}  // namespace

ParseResult ParseWmf(std::span<const std::uint8_t> file) {
  const ByteReader in(file);
  auto d = std::make_shared<Data>();
  std::size_t pos = 0;
  double unitsPerInch = 96;
  const bool placeable = in.U32(placeable::kKey) == placeable::kKeyValue;
  if (placeable) {
    if (!in.Has(0, placeable::kSize)) return DecodeError::Invalid;
    d->frame = {static_cast<double>(in.S16(placeable::kLeft)),
                static_cast<double>(in.S16(placeable::kTop)),
                static_cast<double>(in.S16(placeable::kRight)),
                static_cast<double>(in.S16(placeable::kBottom))};
    unitsPerInch = in.U16(placeable::kUnitsPerInch);
    if (unitsPerInch == 0) return DecodeError::Invalid;
    pos = placeable::kSize;
  }
  if (!in.Has(pos, wmf_header::kSize)) return DecodeError::Invalid;
  const std::uint16_t type = in.U16(pos + wmf_header::kType);
  const std::uint16_t headerWords = in.U16(pos + wmf_header::kHeaderWords);
  if ((type != wmf_header::kInMemory && type != wmf_header::kOnDisk) ||
      headerWords != wmf_header::kHeaderWordsValue)
    return DecodeError::Invalid;
  pos += wmf_header::kSize;

  FirstWindow window;
  VCL_TRY(records, FrameWmfRecords(in, pos, placeable ? nullptr : &window));
  d->records = std::move(*records);
  if (!placeable) {
    if (!window.haveExt) return DecodeError::Invalid;
    d->frame = window.Frame();
    unitsPerInch = UnitsPerInch(window.mapMode);
  }
  d->width = ToPixels(d->frame.right - d->frame.left, unitsPerInch);
  d->height = ToPixels(d->frame.bottom - d->frame.top, unitsPerInch);
  if (!Accept(*d)) return DecodeError::Invalid;
  d->bytes.assign(file.begin(), file.end());
  return std::shared_ptr<const Data>(std::move(d));
}

ParseResult ParseEmf(std::span<const std::uint8_t> file) {
  const ByteReader in(file);
  if (!in.Has(0, emf_header::kMinSize) || in.U32(emf_header::kType) != emr::kHeader ||
      in.U32(emf_header::kSignature) != emf_header::kSignatureValue)
    return DecodeError::Invalid;
  const std::uint32_t headerSize = in.U32(emf_header::kSize);
  if (headerSize < emf_header::kMinSize || headerSize > file.size() || headerSize % 4 != 0)
    return DecodeError::Invalid;

  auto d = std::make_shared<Data>();
  d->emf = true;
  // The reference device's pixels over its millimetres, as GDI maps the frame when it plays
  // the file. The optional micrometre size is left alone as GDI leaves it: some writers
  // store it 25 times too large, and where it differs a little, far-off drawing would move.
  const PointF device = fields::Point32(in, emf_header::kDevicePixels);
  const PointF mm = fields::Point32(in, emf_header::kDeviceMm);
  if (device.x > 0 && device.y > 0 && mm.x > 0 && mm.y > 0) {
    d->pixelsPerMmX = device.x / mm.x;
    d->pixelsPerMmY = device.y / mm.y;
  }

  // The frame is in hundredths of a millimetre; some writers leave it empty, and then the
  // bounds (in reference-device pixels, both edges inclusive) stand in.
  const RectF frame = fields::Rect32(in, emf_header::kFrame);
  RectF bounds = fields::Rect32(in, emf_header::kBounds);
  bounds.right += 1.0;
  bounds.bottom += 1.0;
  bool drawsNothing = false;
  if (frame.right > frame.left && frame.bottom > frame.top) {
    d->width = ToPixels((frame.right - frame.left) / 100.0, 25.4);
    d->height = ToPixels((frame.bottom - frame.top) / 100.0, 25.4);
    d->frame = {frame.left / 100.0 * d->pixelsPerMmX, frame.top / 100.0 * d->pixelsPerMmY,
                frame.right / 100.0 * d->pixelsPerMmX, frame.bottom / 100.0 * d->pixelsPerMmY};
  } else if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
    d->width = ToPixels((bounds.right - bounds.left) / d->pixelsPerMmX, 25.4);
    d->height = ToPixels((bounds.bottom - bounds.top) / d->pixelsPerMmY, 25.4);
    d->frame = bounds;
  } else if (bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0) {
    // 0, 0, -1, -1 is what GDI writes for a file that draws nothing: whole and playable, a
    // picture of 0 x 0 pixels.
    drawsNothing = true;
  } else {
    return DecodeError::Invalid;
  }
  if (!drawsNothing && !Accept(*d)) return DecodeError::Invalid;

  VCL_TRY(records, FrameEmfRecords(in, headerSize));
  d->records = std::move(*records);
  d->bytes.assign(file.begin(), file.end());
  return std::shared_ptr<const Data>(std::move(d));
}

}  // namespace vcl::meta
