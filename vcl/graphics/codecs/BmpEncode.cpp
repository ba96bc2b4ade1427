#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/codecs/BmpLayout.h"

namespace vcl::codec {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A grey ramp from black to white: the colour table used when the caller gives none
// (black and white at 1 bit).
std::vector<Pixel> GreyRamp(int bitsPerPixel) {
  const int n = 1 << bitsPerPixel;
  std::vector<Pixel> ramp(n);
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (n - 1));
    ramp[i] = MakePixel(v, v, v);
  }
  return ramp;
}

// Maps colours to colour-table indices: the exact entry, else the nearest in RGB space.
class IndexMapper {
 public:
  explicit IndexMapper(const std::vector<Pixel>& palette) : palette_(palette) {}

  unsigned operator()(Pixel p) {
    p = Opaque(p);
    if (auto it = cache_.find(p); it != cache_.end()) return it->second;
    unsigned best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (unsigned i = 0; i < palette_.size(); ++i) {
      const int dr = PixelR(p) - PixelR(palette_[i]);
      const int dg = PixelG(p) - PixelG(palette_[i]);
      const int db = PixelB(p) - PixelB(palette_[i]);
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    cache_.emplace(p, best);
    return best;
  }

 private:
  const std::vector<Pixel>& palette_;
  std::unordered_map<Pixel, unsigned> cache_;
};

void PackIndexedRow(const Pixel* src, int width, int bits, IndexMapper& map, std::uint8_t* dst) {
  const int perByte = 8 / bits;
  for (int x = 0; x < width; ++x) {
    const int shift = 8 - bits * (x % perByte + 1);
    dst[x / perByte] = static_cast<std::uint8_t>(dst[x / perByte] | (map(src[x]) << shift));
  }
}

#if defined(__x86_64__) || defined(__i386__)
// B G R of four pixels in the low 12 bytes, zeros above.
__attribute__((target("ssse3"))) __m128i Packed4(const Pixel* src) {
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), pack);
}

// Packs B G R of sixteen pixels into three 16-byte stores; returns how many pixels it packed.
__attribute__((target("ssse3"))) int Pack24Ssse3(const Pixel* src, int width, std::uint8_t* dst) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i a = Packed4(src + x), b = Packed4(src + x + 4), c = Packed4(src + x + 8),
                  d = Packed4(src + x + 12);
    auto* out = reinterpret_cast<__m128i*>(dst + std::size_t{3} * x);
    _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  return x;
}
#endif

void PackDirectRow(const Pixel* src, int width, int bits, std::uint8_t* dst) {
  if (bits == 32 && std::endian::native == std::endian::little) {
    // A pixel in memory is B, G, R, A already: clearing the reserved byte is the whole job.
    for (int x = 0; x < width; ++x) {
      const Pixel p = src[x] & 0x00FFFFFFu;
      std::memcpy(dst + std::size_t{4} * x, &p, 4);
    }
    return;
  }
  int x = 0;
#if defined(__x86_64__) || defined(__i386__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (bits == 24 && ssse3) x = Pack24Ssse3(src, width, dst);
#endif
  for (; x < width; ++x) {
    const Pixel p = src[x];
    if (bits == 16) {
      const unsigned v = ((PixelR(p) >> 3) << 10) | ((PixelG(p) >> 3) << 5) | (PixelB(p) >> 3);
      dst[2 * x] = static_cast<std::uint8_t>(v);
      dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
    } else {
      // The fourth byte of a 32-bit BI_RGB pixel is reserved: left zero.
      std::uint8_t* d = dst + x * (bits / 8);
      d[0] = PixelB(p);
      d[1] = PixelG(p);
      d[2] = PixelR(p);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Surface& pixels, int bitsPerPixel,
                                    const std::vector<Pixel>& palette) {
  if (!bmp::IsStoredDepth(bitsPerPixel)) bitsPerPixel = 24;  // not a depth BMP stores uncompressed
  const int width = std::max(pixels.Width(), 0);
  const int height = std::max(pixels.Height(), 0);
  std::vector<Pixel> table;
  if (bitsPerPixel <= 8) {
    table = palette.empty() ? GreyRamp(bitsPerPixel) : palette;
    table.resize(std::min(table.size(), std::size_t{1} << bitsPerPixel));
  }
  const auto rowBytes =
      static_cast<std::uint32_t>((std::int64_t{width} * bitsPerPixel + 31) / 32 * 4);
  const std::uint32_t imageSize = rowBytes * static_cast<std::uint32_t>(height);
  const auto tableBytes = static_cast<std::uint32_t>(table.size() * 4);
  const auto infoSize = static_cast<std::uint32_t>(bmp::info_header::kSize);
  const std::uint32_t offset =
      static_cast<std::uint32_t>(bmp::file_header::kSize) + infoSize + tableBytes;

  // The headers field by field, in layout order.
  std::vector<std::uint8_t> out;
  out.reserve(offset + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);  // two reserved words
  Put32(out, offset);
  Put32(out, infoSize);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);  // planes
  Put16(out, static_cast<std::uint32_t>(bitsPerPixel));
  Put32(out, bmp::kBiRgb);
  Put32(out, imageSize);
  Put32(out, 0);  // horizontal resolution
  Put32(out, 0);  // vertical resolution
  Put32(out, static_cast<std::uint32_t>(table.size()));
  Put32(out, 0);  // important colours
  for (Pixel p : table) {
    out.push_back(PixelB(p));
    out.push_back(PixelG(p));
    out.push_back(PixelR(p));
    out.push_back(0);
  }

  // Rows are appended in file order (bottom row first), each zeroed just before it is
  // packed, so padding and unused bits are zero without a pass over the whole image.
  IndexMapper map(table);
  for (int y = height - 1; y >= 0; --y) {
    const std::size_t at = out.size();
    out.resize(at + rowBytes, 0);
    std::uint8_t* dst = out.data() + at;
    if (bitsPerPixel <= 8)
      PackIndexedRow(pixels.Row(y), width, bitsPerPixel, map, dst);
    else
      PackDirectRow(pixels.Row(y), width, bitsPerPixel, dst);
  }
  return out;
}

}  // namespace vcl::codec
