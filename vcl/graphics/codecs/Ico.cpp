#include "vcl/graphics/codecs/Ico.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/codecs/IcoPng.h"

namespace vcl::codec {

namespace {

constexpr std::size_t kDirHeader = 6;
constexpr std::size_t kDirEntry = 16;

// What the entry's own payload says; the directory's width, height and depth are only
// hints and are often wrong (0 for 256, a depth of 0 or 500, a height counting the mask).
struct Entry {
  std::span<const std::uint8_t> payload;
  bool png = false;
  bmp::DibHeader dib;  // DIB entries: the colour bitmap's header (half the stored height)
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  // What decoding it costs: the bytes read plus the bytes inflated or written.
  std::uint64_t work = 0;
};

bool ReadEntry(Entry& e) {
  if (IsPng(e.payload)) {
    const auto info = PeekPng(e.payload);
    if (!info || info->width > limits::kMaxIconSide || info->height > limits::kMaxIconSide)
      return false;
    e.png = true;
    e.width = info->width;
    e.height = info->height;
    e.bitsPerPixel = info->bitsPerPixel;
    e.work = e.payload.size() + info->inflateLimit;
    return true;
  }
  auto header = bmp::ParseDibHeader(e.payload, DibOptions{.heightIncludesMask = true});
  if (!header || header->width > limits::kMaxIconSide || header->height > limits::kMaxIconSide)
    return false;
  // Only uncompressed colour bitmaps say where the AND mask starts: right after their rows.
  if (header->encoding == bmp::Encoding::Rle8 || header->encoding == bmp::Encoding::Rle4)
    return false;
  e.dib = *header;
  e.dib.FitOptionalTable(e.payload.size());
  e.width = e.dib.width;
  e.height = e.dib.height;
  e.bitsPerPixel = e.dib.bitsPerPixel;
  e.work = e.payload.size() + static_cast<std::uint64_t>(e.dib.PixelCount()) * sizeof(Pixel);
  return true;
}

// The entry a user expects: the largest, then the deepest colour (then the first: the
// sort that uses it is stable).
bool Better(const Entry& a, const Entry& b) {
  const auto areaA = std::int64_t{a.width} * a.height;
  const auto areaB = std::int64_t{b.width} * b.height;
  if (areaA != areaB) return areaA > areaB;
  return a.bitsPerPixel > b.bitsPerPixel;
}

// Pixels whose AND-mask bit is set are transparent, and keep their colour for XORing.
bool ApplyMask(const Entry& e, IconImage& icon) {
  const std::uint64_t stride = (std::uint64_t(e.width) + 31) / 32 * 4;
  // Counted in 64 bits: on a 32-bit system the sum could wrap back inside the payload.
  const std::uint64_t at = e.dib.TableEnd() + e.dib.RasterBytes();
  const std::uint64_t size = stride * static_cast<std::uint64_t>(e.height);
  if (at > e.payload.size() || size > e.payload.size() - at) return false;
  const auto mask =
      ByteReader(e.payload).Sub(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
  if (mask.empty()) return false;
  for (int y = 0; y < e.height; ++y) {
    const std::uint8_t* row = mask.data() + stride * (e.dib.topDown ? y : e.height - 1 - y);
    Pixel* out = icon.pixels.Row(y);
    for (int x = 0; x < e.width; ++x) {
      if (row[x >> 3] & (0x80 >> (x & 7))) {
        out[x] &= 0x00FFFFFFu;
        icon.invertsBelow = icon.invertsBelow || out[x] != 0;
      }
    }
  }
  return true;
}

Result<IconImage> DecodeEntry(const Entry& e) {
  if (e.png) {
    auto pixels = DecodePng(e.payload, limits::kMaxIconSide);
    if (!pixels || pixels->Width() != e.width || pixels->Height() != e.height)
      return DecodeError::Invalid;
    return IconImage{std::move(*pixels)};
  }
  if (e.dib.TableEnd() > e.payload.size()) return DecodeError::Invalid;
  auto image = bmp::DecodePixels(e.dib, e.payload,
                                 e.payload.subspan(static_cast<std::size_t>(e.dib.TableEnd())));
  if (!image) return DecodeError::Invalid;
  // A 32-bit entry with any alpha is drawn by it and its mask ignored; an all-zero alpha
  // channel (old icons) leaves the mask in charge.
  IconImage icon{std::move(image->pixels)};
  if (!image->hasAlpha && !ApplyMask(e, icon)) return DecodeError::Invalid;
  return icon;
}

}  // namespace

Result<IconImage> DecodeIco(std::span<const std::uint8_t> file, std::stop_token stop) {
  const ByteReader in(file);
  const std::uint16_t reserved = in.U16(0);
  const std::uint16_t type = in.U16(2);  // 1 icon, 2 cursor
  const std::uint16_t count = in.U16(4);
  if (in.Short() || reserved != 0 || (type != 1 && type != 2) || count == 0)
    return DecodeError::Invalid;
  if (!in.Has(kDirHeader, std::size_t{count} * kDirEntry)) return DecodeError::Invalid;

  std::vector<Entry> entries;
  // An entry naming the same bytes as one before it would decode the same way.
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t dir = kDirHeader + i * kDirEntry;
    const std::uint32_t size = in.U32(dir + 8);
    const std::uint32_t offset = in.U32(dir + 12);
    Entry e;
    e.payload = in.Sub(offset, size);
    // An entry outside the file, or one whose header is damaged, is passed over.
    if (e.payload.empty() || !seen.emplace(offset, size).second || !ReadEntry(e)) continue;
    entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(), Better);

  // Damaged entries are tried in turn, but a directory of thousands of entries pointing
  // into one large damaged image must not cost thousands of decodes. Each try is charged
  // before it starts; the best entry is always tried.
  std::uint64_t spent = 0;
  for (const Entry& e : entries) {
    if (stop.stop_requested()) break;
    spent += e.work;
    if (spent > limits::kMaxIconBytesTried && &e != &entries.front()) break;
    if (auto icon = DecodeEntry(e)) return icon;
  }
  return DecodeError::Invalid;
}

}  // namespace vcl::codec
