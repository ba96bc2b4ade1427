#include "vcl/graphics/codecs/IcoPng.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace vcl::codec {

namespace {

// No single buffer of the PNG decoder may grow past this. The largest entry we accept
// (1024 x 1024, 16 bits per channel, RGBA) needs about 8.4 MB of inflated rows; without a
// cap a deflate stream of a few MB could inflate to gigabytes before the decoder notices.
constexpr std::size_t kMaxDecoderBuffer = std::size_t{32} << 20;

// The decoder grows a buffer only by reallocating it: the inflated rows, when the stream
// holds more than the header promised, and the gathered compressed data. While a picture
// decodes, neither may grow past that picture's inflate limit, so a 1 x 1 entry cannot
// inflate megabytes of rows nobody reads.
thread_local std::size_t growLimit = kMaxDecoderBuffer;

void* PngMalloc(std::size_t size) {
  return size > kMaxDecoderBuffer ? nullptr : std::malloc(size);
}
void* PngRealloc(void* p, std::size_t size) {
  return size > growLimit ? nullptr : std::realloc(p, size);
}

}  // namespace

}  // namespace vcl::codec

// The decoder lives in this file alone (static linkage), PNG only, reading from memory.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MALLOC(size) vcl::codec::PngMalloc(size)
#define STBI_REALLOC(p, size) vcl::codec::PngRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>

namespace vcl::codec {

namespace {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Every chunk must fit in the data we hold, before the decoder sees it: the decoder grows
// its buffer to a chunk's declared length before reading it, so a 1.6 GB chunk in a
// 300-byte entry would cost seconds. The chunks that decide the pixels (the critical ones
// and the transparency chunk) must also carry their right checksum; a damaged one makes
// the entry damaged. Other chunks are skipped unread, whatever their checksum.
bool ChunksFit(std::span<const std::uint8_t> data) {
  const ByteReader in(data);
  static constexpr std::uint8_t kEnd[4] = {'I', 'E', 'N', 'D'};
  static constexpr std::uint8_t kTransparency[4] = {'t', 'R', 'N', 'S'};
  std::size_t pos = 8;
  while (pos < in.Size()) {
    // Length, type, data and checksum.
    const std::uint32_t length = in.U32Be(pos);
    if (!in.Has(pos, 12) || length > in.Size() - pos - 12) return false;
    const auto typeAndData = in.Sub(pos + 4, std::size_t{4} + length);
    const std::uint32_t crc = in.U32Be(pos + 8 + length);
    const bool critical = (typeAndData[0] & 0x20) == 0;
    if ((critical || in.Matches(pos + 4, kTransparency)) && Crc32(typeAndData) != crc) return false;
    if (in.Matches(pos + 4, kEnd)) return true;
    pos += 12 + std::size_t{length};
  }
  return false;
}

// Inflated bytes of the rows: each row is its filter byte and its packed samples; an
// interlaced picture stores seven reduced pictures.
std::uint64_t RowBytes(std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
  if (width == 0 || height == 0) return 0;
  return height * (1 + (width * static_cast<unsigned>(bitsPerPixel) + 7) / 8);
}

std::uint64_t InflatedBytes(std::uint64_t w, std::uint64_t h, int bitsPerPixel, bool interlaced) {
  if (!interlaced) return RowBytes(w, h, bitsPerPixel);
  static constexpr struct {
    unsigned x0, y0, dx, dy;
  } kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::uint64_t total = 0;
  for (const auto& p : kPasses) {
    const std::uint64_t pw = w > p.x0 ? (w - p.x0 + p.dx - 1) / p.dx : 0;
    const std::uint64_t ph = h > p.y0 ? (h - p.y0 + p.dy - 1) / p.dy : 0;
    total += RowBytes(pw, ph, bitsPerPixel);
  }
  return total;
}

}  // namespace

Result<PngInfo> PeekPng(std::span<const std::uint8_t> data) {
  // Signature, chunk length and type, then width, height, bit depth and colour type.
  const ByteReader in(data);
  static constexpr std::uint8_t kHeader[4] = {'I', 'H', 'D', 'R'};
  const std::uint32_t w = in.U32Be(16);
  const std::uint32_t h = in.U32Be(20);
  const int depth = in.U8(24);
  const int colourType = in.U8(25);
  const bool interlaced = in.U8(28) != 0;
  if (!IsPng(data) || !in.Matches(12, kHeader) || in.Short()) return DecodeError::Invalid;
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return DecodeError::Invalid;
  int channels = 1;
  switch (colourType) {
    case 2:
      channels = 3;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      break;
  }
  // The decoder's first guess at the rows' size (one byte more per sample than the rows
  // need, below 8 bits), which it doubles when the stream holds more; the compressed data
  // it gathers doubles from the size of the data that holds it.
  const std::uint64_t guess =
      std::uint64_t{h} * ((std::uint64_t{w} * depth + 7) / 8 * channels + 1);
  const std::uint64_t rows = InflatedBytes(w, h, depth * channels, interlaced);
  const std::uint64_t limit = 2 * std::max({guess, rows, std::uint64_t{data.size()}}) + 4096;
  return PngInfo{static_cast<int>(w), static_cast<int>(h), depth * channels,
                 std::min<std::uint64_t>(limit, kMaxDecoderBuffer)};
}

Result<Surface> DecodePng(std::span<const std::uint8_t> data, int maxSide) {
  // The header is checked here first, so the decoder never starts on a picture we would
  // refuse (nor on the variant whose first chunk is not IHDR).
  const auto info = PeekPng(data);
  if (!info || info->width > maxSide || info->height > maxSide || !ChunksFit(data))
    return DecodeError::Invalid;
  if (data.size() > static_cast<std::size_t>(INT32_MAX)) return DecodeError::Invalid;
  int width = 0;
  int height = 0;
  int channels = 0;
  // Everything to 8-bit RGBA (16-bit samples keep their high byte), without gamma.
  growLimit = static_cast<std::size_t>(info->inflateLimit);
  stbi_uc* rgba = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &width, &height,
                                        &channels, 4);
  growLimit = kMaxDecoderBuffer;
  if (!rgba) return DecodeError::Invalid;
  if (width != info->width || height != info->height) {
    stbi_image_free(rgba);
    return DecodeError::Invalid;
  }
  Surface out(width, height);
  const stbi_uc* p = rgba;
  for (Pixel& px : out.Data()) {
    px = MakePixel(p[0], p[1], p[2], p[3]);
    p += 4;
  }
  stbi_image_free(rgba);
  return out;
}

}  // namespace vcl::codec
