#include "vcl/graphics/metafile/MetafileData.h"

#include <cmath>

#include "vcl/graphics/metafile/Bytes.h"
#include "vcl/graphics/metafile/Records.h"

namespace vcl::meta {

namespace {

using Data = TMetafile::Data;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"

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
    if (function == wmf::kSetMapMode && size >= 8 && !haveExt) mapMode = in.S16(pos + 6);
    if (size < 10) return;
    if (function == wmf::kSetWindowOrg && !haveOrg) {
      frame.left = in.S16(pos + 8);
      frame.top = in.S16(pos + 6);
      haveOrg = true;
    }
    if (function == wmf::kSetWindowExt && !haveExt) {
      frame.right = in.S16(pos + 8);
      frame.bottom = in.S16(pos + 6);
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
    const std::uint64_t size = std::uint64_t{in.U32(pos)} * 2;
    const std::uint16_t function = in.U16(pos + 4);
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
  const bool placeable = in.U32(0) == kPlaceableKey;
  if (placeable) {
    if (!in.Has(0, kPlaceableSize)) return nullptr;
    const double left = in.S16(6), top = in.S16(8), right = in.S16(10), bottom = in.S16(12);
    unitsPerInch = in.U16(14);
    if (unitsPerInch == 0) return nullptr;
    d->frame = {left, top, right, bottom};
    pos = kPlaceableSize;
  }
  if (!in.Has(pos, kWmfHeaderSize)) return nullptr;
  const std::uint16_t type = in.U16(pos);
  const std::uint16_t headerWords = in.U16(pos + 2);
  if ((type != 1 && type != 2) || headerWords != 9) return nullptr;
  pos += kWmfHeaderSize;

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
  if (!in.Has(0, 88) || in.U32(0) != emr::kHeader || in.U32(40) != kEmfSignature) return nullptr;
  const std::uint32_t headerSize = in.U32(4);
  if (headerSize < 88 || headerSize > file.size() || headerSize % 4 != 0) return nullptr;

  auto d = std::make_shared<Data>();
  d->emf = true;
  // The reference device's pixels over its millimetres, as GDI maps the frame when it plays
  // the file. The optional micrometre size is left alone as GDI leaves it: some writers
  // store it 25 times too large, and where it differs a little, far-off drawing would move.
  const double devW = in.S32(72), devH = in.S32(76);
  const double mmW = in.S32(80), mmH = in.S32(84);
  if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
    d->pixelsPerMmX = devW / mmW;
    d->pixelsPerMmY = devH / mmH;
  }

  // The frame is in hundredths of a millimetre; some writers leave it empty, and then the
  // bounds (in reference-device pixels, both edges inclusive) stand in.
  double left = in.S32(24), top = in.S32(28), right = in.S32(32), bottom = in.S32(36);
  if (right > left && bottom > top) {
    d->width = ToPixels((right - left) / 100.0, 25.4);
    d->height = ToPixels((bottom - top) / 100.0, 25.4);
    d->frame = {left / 100.0 * d->pixelsPerMmX, top / 100.0 * d->pixelsPerMmY,
                right / 100.0 * d->pixelsPerMmX, bottom / 100.0 * d->pixelsPerMmY};
  } else {
    left = in.S32(8), top = in.S32(12), right = in.S32(16) + 1.0, bottom = in.S32(20) + 1.0;
    if (!(right > left && bottom > top)) return nullptr;
    d->width = ToPixels((right - left) / d->pixelsPerMmX, 25.4);
    d->height = ToPixels((bottom - top) / d->pixelsPerMmY, 25.4);
    d->frame = {left, top, right, bottom};
  }
  if (!Accept(*d)) return nullptr;

  std::size_t pos = headerSize;
  while (pos < file.size()) {
    if (!in.Has(pos, kEmfParams)) return nullptr;
    const std::uint32_t type = in.U32(pos);
    const std::uint64_t size = in.U32(pos + 4);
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
