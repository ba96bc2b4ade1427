#include "vcl/graphics/codecs/Ico.h"

#include <cstdlib>
#include <variant>
#include <vector>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/codecs/IcoPng.h"

namespace vcl::codec {

namespace {

constexpr std::size_t kDirHeader = 6;
constexpr std::size_t kDirEntry = 16;

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// What the entry's own payload says; the directory's width, height and depth are only
// hints and are often wrong (0 for 256, a depth of 0 or 500, a height counting the mask).
struct Entry {
  std::span<const std::uint8_t> payload;
  bool png = false;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool topDown = false;
  std::uint64_t maskOffset = 0;  // DIB entries: where the AND mask starts in the payload
};

bool ReadDibEntry(Entry& e) {
  const auto& d = e.payload;
  if (d.size() < 12) return false;
  const std::uint32_t headerSize = Le32(d.data());
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint64_t tableEntries = 0;
  std::uint64_t tableEntrySize = 4;
  std::uint64_t tableOffset = headerSize;
  if (headerSize == 12) {
    width = Le16(d.data() + 4);
    height = Le16(d.data() + 6);
    e.bitsPerPixel = Le16(d.data() + 10);
    tableEntrySize = 3;
    if (e.bitsPerPixel <= 8) tableEntries = std::uint64_t{1} << e.bitsPerPixel;
  } else if (headerSize >= 40 && headerSize <= d.size()) {
    width = static_cast<std::int32_t>(Le32(d.data() + 4));
    height = static_cast<std::int32_t>(Le32(d.data() + 8));
    e.bitsPerPixel = Le16(d.data() + 14);
    const std::uint32_t compression = Le32(d.data() + 16);
    const std::uint32_t coloursUsed = Le32(d.data() + 32);
    // Only uncompressed rows say where the AND mask starts.
    if (compression == 3 && headerSize == 40)
      tableOffset += 12;
    else if (compression == 6 && headerSize == 40)
      tableOffset += 16;
    else if (compression != 0 && compression != 3 && compression != 6)
      return false;
    if (coloursUsed != 0)
      tableEntries = coloursUsed;
    else if (e.bitsPerPixel <= 8)
      tableEntries = std::uint64_t{1} << e.bitsPerPixel;
  } else {
    return false;
  }
  if (e.bitsPerPixel < 1 || e.bitsPerPixel > 32) return false;
  e.topDown = height < 0;
  e.width = static_cast<int>(width);
  height = std::llabs(height) / 2;  // the colour bitmap and the AND mask share the height
  if (width < 1 || height < 1 || width > limits::kMaxIconSide || height > limits::kMaxIconSide)
    return false;
  e.height = static_cast<int>(height);
  const std::uint64_t colourStride = (std::uint64_t(width) * e.bitsPerPixel + 31) / 32 * 4;
  e.maskOffset = tableOffset + tableEntries * tableEntrySize + colourStride * e.height;
  return true;
}

bool ReadEntry(Entry& e) {
  if (IsPng(e.payload)) {
    const auto info = PeekPng(e.payload);
    if (!info || info->width > limits::kMaxIconSide || info->height > limits::kMaxIconSide)
      return false;
    e.png = true;
    e.width = info->width;
    e.height = info->height;
    e.bitsPerPixel = info->bitsPerPixel;
    return true;
  }
  return ReadDibEntry(e);
}

// The entry a user expects: the largest, then the deepest colour, then the first.
bool Better(const Entry& a, const Entry& b) {
  const auto areaA = std::int64_t{a.width} * a.height;
  const auto areaB = std::int64_t{b.width} * b.height;
  if (areaA != areaB) return areaA > areaB;
  return a.bitsPerPixel > b.bitsPerPixel;
}

// Pixels whose AND-mask bit is set are transparent.
bool ApplyMask(const Entry& e, Surface& pixels) {
  const std::uint64_t stride = (std::uint64_t(e.width) + 31) / 32 * 4;
  if (e.maskOffset + stride * e.height > e.payload.size()) return false;
  const std::uint8_t* mask = e.payload.data() + e.maskOffset;
  for (int y = 0; y < e.height; ++y) {
    const std::uint8_t* row = mask + stride * (e.topDown ? y : e.height - 1 - y);
    Pixel* out = pixels.Row(y);
    for (int x = 0; x < e.width; ++x) {
      if (row[x >> 3] & (0x80 >> (x & 7))) out[x] &= 0x00FFFFFFu;
    }
  }
  return true;
}

std::optional<Surface> DecodeEntry(const Entry& e) {
  if (e.png) {
    auto pixels = DecodePng(e.payload, limits::kMaxIconSide);
    if (!pixels || pixels->Width() != e.width || pixels->Height() != e.height) return std::nullopt;
    return pixels;
  }
  auto decoded = DecodeDib(e.payload, DibOptions{.heightIncludesMask = true});
  auto* image = std::get_if<DecodedImage>(&decoded);
  if (!image || image->pixels.Width() != e.width || image->pixels.Height() != e.height)
    return std::nullopt;
  // A 32-bit entry with any alpha is drawn by it and its mask ignored; an all-zero alpha
  // channel (old icons) leaves the mask in charge.
  if (!image->hasAlpha && !ApplyMask(e, image->pixels)) return std::nullopt;
  return std::move(image->pixels);
}

}  // namespace

std::optional<Surface> DecodeIco(std::span<const std::uint8_t> file) {
  if (file.size() < kDirHeader) return std::nullopt;
  const std::uint16_t reserved = Le16(file.data());
  const std::uint16_t type = Le16(file.data() + 2);  // 1 icon, 2 cursor
  const std::uint16_t count = Le16(file.data() + 4);
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
  if (kDirHeader + std::size_t{count} * kDirEntry > file.size()) return std::nullopt;

  std::optional<Entry> best;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* dir = file.data() + kDirHeader + i * kDirEntry;
    const std::uint64_t size = Le32(dir + 8);
    const std::uint64_t offset = Le32(dir + 12);
    // One entry pointing outside the file marks the whole file as damaged.
    if (size == 0 || offset + size > file.size()) return std::nullopt;
    Entry e;
    e.payload = file.subspan(offset, size);
    if (!ReadEntry(e)) continue;
    if (!best || Better(e, *best)) best = e;
  }
  if (!best) return std::nullopt;
  return DecodeEntry(*best);
}

}  // namespace vcl::codec
