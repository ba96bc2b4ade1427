#include "vcl/graphics/codecs/BmpRows.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vcl::codec::bmp {

namespace {

template <int Bits>
void IndexedRow(const std::uint8_t* src, Pixel* dst, int width, const Pixel* lut) {
  constexpr int kPerByte = 8 / Bits;
  constexpr unsigned kMask = (1u << Bits) - 1;
  int x = 0;
  for (; x + kPerByte <= width; x += kPerByte) {
    const unsigned b = *src++;
    for (int i = 0; i < kPerByte; ++i) dst[x + i] = lut[(b >> (8 - Bits * (i + 1))) & kMask];
  }
  if (x < width) {
    const unsigned b = *src;
    for (int i = 0; x < width; ++i, ++x) dst[x] = lut[(b >> (8 - Bits * (i + 1))) & kMask];
  }
}

Pixel Bgr(const std::uint8_t* p) {
  return 0xFF000000u | (Pixel{p[2]} << 16) | (Pixel{p[1]} << 8) | p[0];
}

#if defined(__x86_64__) || defined(__i386__)
// An output much larger than the cache has left it before anyone reads it back,
// so writing it around the cache saves reading each line in first: half the
// memory traffic.
constexpr std::size_t kStreamBytes = std::size_t{16} << 20;

template <bool Stream>
void Put4(Pixel* dst, __m128i v) {
  if constexpr (Stream)
    _mm_stream_si128(reinterpret_cast<__m128i*>(dst), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
}

// How many pixels go one by one before dst reaches the alignment streaming
// stores need.
template <bool Stream>
int Head(const Pixel* dst, int width) {
  if constexpr (!Stream) return 0;
  const auto misaligned = static_cast<int>(reinterpret_cast<std::uintptr_t>(dst) & 15);
  return std::min(width, ((16 - misaligned) & 15) / static_cast<int>(sizeof(Pixel)));
}

// One table entry in the low lane, loaded straight from memory: building the vector from
// general registers costs a register move per pixel on the shuffle port.
__m128i Entry(const Pixel* lut, std::uint32_t index) {
  return _mm_cvtsi32_si128(static_cast<int>(lut[index]));
}

// The four pixels whose indices are the bytes of v, first in the low byte.
__m128i Four(const Pixel* lut, std::uint32_t v) {
  const __m128i lo = _mm_unpacklo_epi32(Entry(lut, v & 0xFF), Entry(lut, (v >> 8) & 0xFF));
  const __m128i hi = _mm_unpacklo_epi32(Entry(lut, (v >> 16) & 0xFF), Entry(lut, v >> 24));
  return _mm_unpacklo_epi64(lo, hi);
}

template <bool Stream>
__attribute__((target("ssse3"))) void Bgr24RowSsse3(const std::uint8_t* src, Pixel* dst,
                                                    int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (const int head = Head<Stream>(dst, width); x < head; ++x, src += 3) dst[x] = Bgr(src);
  // Each 16-byte load uses 12; stopping 6 pixels short keeps it inside the
  // row's bytes.
  for (; x + 6 <= width; x += 4, src += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    Put4<Stream>(dst + x, _mm_or_si128(_mm_shuffle_epi8(v, spread), opaque));
  }
  for (; x < width; ++x, src += 3) dst[x] = Bgr(src);
}

// The B G R X/A layout; returns the OR of the alpha bytes when alpha is kept.
template <bool Stream>
std::uint32_t Bgra32RowSse(const std::uint8_t* src, Pixel* dst, int width, bool alpha) {
  const std::uint32_t set = alpha ? 0 : 0xFF000000u;
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(set));
  __m128i seen4 = _mm_setzero_si128();
  std::uint32_t seen = 0;
  int x = 0;
  for (const int head = Head<Stream>(dst, width); x < head; ++x) {
    dst[x] = Le32(src + 4 * x) | set;
    seen |= dst[x];
  }
  for (; x + 4 <= width; x += 4) {
    const __m128i v =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x)), opaque);
    seen4 = _mm_or_si128(seen4, v);
    Put4<Stream>(dst + x, v);
  }
  for (; x < width; ++x) {
    dst[x] = Le32(src + 4 * x) | set;
    seen |= dst[x];
  }
  alignas(16) std::uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), seen4);
  return (seen | lanes[0] | lanes[1] | lanes[2] | lanes[3]) >> 24;
}
#endif

void Bgr24Row(const std::uint8_t* src, Pixel* dst, int width) {
  for (int x = 0; x < width; ++x, src += 3) dst[x] = Bgr(src);
}

// One colour channel of a bit-field pixel, scaled exactly to 8 bits: round(v * 255 / max),
// by table. Fields up to 16 bits wide are looked up whole. Wider ones are looked up by their
// top 16 bits: within one such bucket the exact value moves by less than one step
// (255 * bucket / max < 255 / 2^15), so the result is the bucket's or one more, settled by
// one multiplication instead of a 64-bit division per channel per pixel.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) {
      lut_.assign(1, 0);
      max_ = 1;  // an absent channel reads 0: its sample is always 0, below the first step
      return;
    }
    shift_ = std::countr_zero(mask);
    max_ = mask >> shift_;
    drop_ = std::max(0, static_cast<int>(std::bit_width(max_)) - 16);
    lut_.resize(std::size_t{max_ >> drop_} + 1);
    for (std::uint32_t b = 0; b <= max_ >> drop_; ++b) lut_[b] = Scale(b << drop_);
  }
  bool Narrow() const { return drop_ == 0; }
  std::uint32_t NarrowAt(std::uint32_t px) const { return lut_[(px & mask_) >> shift_]; }
  std::uint32_t At(std::uint32_t px) const {
    const std::uint32_t v = (px & mask_) >> shift_;
    const std::uint32_t q = lut_[v >> drop_];
    return q + (std::uint64_t{q + 1} * 2 * max_ <= std::uint64_t{v} * 510 + max_);
  }

 private:
  std::uint8_t Scale(std::uint32_t v) const {
    return static_cast<std::uint8_t>((std::uint64_t{v} * 510 + max_) / (std::uint64_t{max_} * 2));
  }
  std::uint32_t mask_;
  int shift_ = 0;
  int drop_ = 0;
  std::uint32_t max_ = 0;
  std::vector<std::uint8_t> lut_;
};

template <int Bytes>
std::uint32_t LoadPixel(const std::uint8_t* p) {
  if constexpr (Bytes == 2)
    return Le16(p);
  else
    return Le32(p);
}

struct BitFieldDecoder {
  Channel r, g, b, a;
  bool alpha;

  // Returns the OR of every alpha sample, so the caller can tell an unused
  // alpha mask.
  template <int Bytes>
  std::uint32_t Row(const std::uint8_t* src, Pixel* dst, int width) const {
    std::uint32_t seen = 0;
    if (r.Narrow() && g.Narrow() && b.Narrow() && a.Narrow()) {
      for (int x = 0; x < width; ++x, src += Bytes) {
        const std::uint32_t px = LoadPixel<Bytes>(src);
        const std::uint32_t av = a.NarrowAt(px);
        seen |= av;
        dst[x] = ((alpha ? av : 0xFFu) << 24) | (r.NarrowAt(px) << 16) | (g.NarrowAt(px) << 8) |
                 b.NarrowAt(px);
      }
    } else {
      for (int x = 0; x < width; ++x, src += Bytes) {
        const std::uint32_t px = LoadPixel<Bytes>(src);
        const std::uint32_t av = a.At(px);
        seen |= av;
        dst[x] = ((alpha ? av : 0xFFu) << 24) | (r.At(px) << 16) | (g.At(px) << 8) | b.At(px);
      }
    }
    return seen;
  }
};

// The common 32-bit layout, B G R and X or A bytes, is a plain copy.
std::uint32_t Bgra32Row(const std::uint8_t* src, Pixel* dst, int width, bool alpha) {
  if (!alpha) {
    for (int x = 0; x < width; ++x) dst[x] = Le32(src + 4 * x) | 0xFF000000u;
    return 0;
  }
  std::uint32_t seen = 0;
  for (int x = 0; x < width; ++x) {
    dst[x] = Le32(src + 4 * x);
    seen |= dst[x];
  }
  return seen >> 24;
}

}  // namespace

namespace {

// One row of 8-bit indices, fetching the row at `next` into the cache on the way (a row
// order the hardware prefetcher does not follow). Plain stores, unlike the 24- and 32-bit
// rows, even for outputs far larger than the cache: measured on 4000 x 3000, streaming stores
// made this loop 1.6 times slower; plain ones written in address order keep it near the
// speed of a memcpy of its output.
void Indexed8RowAhead(const std::uint8_t* src, const std::uint8_t* next, Pixel* dst, int width,
                      const Pixel* lut) {
  int x = 0;
#if defined(__x86_64__) || defined(__i386__)
  for (; x + 8 <= width; x += 8) {
    if ((x & 63) == 0) __builtin_prefetch(next + x);
    std::uint32_t lo, hi;
    std::memcpy(&lo, src + x, 4);
    std::memcpy(&hi, src + x + 4, 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Four(lut, lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 4), Four(lut, hi));
  }
#else
  // Eight indices per load keeps the loop on the table lookups rather than byte loads.
  for (; x + 8 <= width; x += 8) {
    std::uint64_t v;
    std::memcpy(&v, src + x, 8);
    for (int i = 0; i < 8; ++i) dst[x + i] = lut[(v >> (8 * i)) & 0xFF];
  }
#endif
  for (; x < width; ++x) dst[x] = lut[src[x]];
}

}  // namespace

void Indexed8Row(const std::uint8_t* src, Pixel* dst, int width, const Pixel* lut) {
  Indexed8RowAhead(src, src, dst, width, lut);
}

bool DecodeRows(const DibHeader& header, const Pixel* lut, const std::uint8_t* bits, Surface& out) {
  const int w = header.width;
  const int h = header.height;
  const int bpp = header.bitsPerPixel;
  const auto stride = static_cast<std::ptrdiff_t>(header.rowBytes);
  const auto eachRow = [&](auto row) {
    for (int y = 0; y < h; ++y) row(bits + y * stride, out.Row(header.topDown ? y : h - 1 - y));
  };
  const auto& m = header.masks;
  const bool alpha = m[3] != 0;
  const bool plain32 = bpp == 32 && m[0] == 0x00FF0000 && m[1] == 0x0000FF00 &&
                       m[2] == 0x000000FF && (m[3] == 0 || m[3] == 0xFF000000);
  std::uint32_t seen = 0;

  if (bpp == 8) {
    // Output rows in address order, whichever way the file stores them: writing them
    // bottom-up made the loop nearly twice as slow.
    const auto fileRow = [&](int y) { return bits + (header.topDown ? y : h - 1 - y) * stride; };
    for (int y = 0; y < h; ++y)
      Indexed8RowAhead(fileRow(y), fileRow(std::min(y + 1, h - 1)), out.Row(y), w, lut);
    return false;
  }

#if defined(__x86_64__) || defined(__i386__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  const auto fast = [&]<bool Stream>(std::bool_constant<Stream>) {
    if (bpp == 24 && ssse3)
      eachRow([&](auto src, Pixel* dst) { Bgr24RowSsse3<Stream>(src, dst, w); });
    else if (plain32)
      eachRow([&](auto src, Pixel* dst) { seen |= Bgra32RowSse<Stream>(src, dst, w, alpha); });
    else
      return false;
    if constexpr (Stream) _mm_sfence();
    return true;
  };
  const bool stream = out.Data().size() * sizeof(Pixel) >= kStreamBytes;
  if (stream ? fast(std::true_type{}) : fast(std::false_type{})) {
    if (bpp < 32) return false;
  } else
#endif
  {
    switch (bpp) {
      case 1:
        eachRow([&](auto src, Pixel* dst) { IndexedRow<1>(src, dst, w, lut); });
        return false;
      case 2:
        eachRow([&](auto src, Pixel* dst) { IndexedRow<2>(src, dst, w, lut); });
        return false;
      case 4:
        eachRow([&](auto src, Pixel* dst) { IndexedRow<4>(src, dst, w, lut); });
        return false;
      case 24:
        eachRow([&](auto src, Pixel* dst) { Bgr24Row(src, dst, w); });
        return false;
      default:
        break;
    }
    if (plain32) {
      eachRow([&](auto src, Pixel* dst) { seen |= Bgra32Row(src, dst, w, alpha); });
    } else {
      const BitFieldDecoder decoder{Channel(m[0]), Channel(m[1]), Channel(m[2]), Channel(m[3]),
                                    alpha};
      eachRow([&](auto src, Pixel* dst) {
        seen |= bpp == 16 ? decoder.Row<2>(src, dst, w) : decoder.Row<4>(src, dst, w);
      });
    }
  }
  if (alpha && seen == 0) {
    for (Pixel& p : out.Data()) p |= 0xFF000000u;
    return false;
  }
  return alpha;
}

}  // namespace vcl::codec::bmp
