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
// (255 * bucket / max < 255 / 2^15), so the result is the bucket's first or one more, from
// the sample where the step lies. No division per channel per pixel.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) {
      lut_.assign(1, 0);
      return;
    }
    shift_ = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift_;
    const int drop = std::max(0, static_cast<int>(std::bit_width(max)) - 16);
    const std::uint32_t buckets = (max >> drop) + 1;
    lut_.resize(buckets);
    for (std::uint32_t b = 0; b < buckets; ++b) lut_[b] = Scale(b << drop, max);
    if (drop == 0) return;
    bucketShift_ = shift_ + drop;
    stepAbove_.assign(buckets, 0xFFFFFFFFu);  // no step inside the bucket
    for (std::uint32_t b = 0; b < buckets; ++b) {
      const std::uint32_t last = std::min(max, ((b + 1) << drop) - 1);
      if (Scale(last, max) == lut_[b]) continue;
      // The first sample that rounds to one more: v >= (2c - 1) * max / 510.
      const std::uint64_t c = lut_[b] + 1u;
      const std::uint64_t first = ((2 * c - 1) * max + 509) / 510;
      stepAbove_[b] = static_cast<std::uint32_t>((first << shift_) - 1);
    }
  }
  bool Narrow() const { return stepAbove_.empty(); }
  std::uint32_t NarrowAt(std::uint32_t px) const { return lut_[(px & mask_) >> shift_]; }
  std::uint32_t At(std::uint32_t px) const {
    if (Narrow()) return NarrowAt(px);
    const std::uint32_t m = px & mask_;
    const std::uint32_t b = m >> bucketShift_;
    return lut_[b] + (m > stepAbove_[b]);
  }

 private:
  static std::uint8_t Scale(std::uint32_t v, std::uint32_t max) {
    return static_cast<std::uint8_t>((std::uint64_t{v} * 510 + max) / (std::uint64_t{max} * 2));
  }
  std::uint32_t mask_;
  int shift_ = 0;
  int bucketShift_ = 0;
  std::vector<std::uint8_t> lut_;
  // Wide fields: per bucket, the masked pixel value past which the result is one more.
  std::vector<std::uint32_t> stepAbove_;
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

namespace {

// What every row decoder shares: where each file row lands and the masks' reading.
struct Rows {
  const DibHeader& header;
  const Pixel* lut;
  const std::uint8_t* bits;
  Surface& out;
  const std::stop_token& stop;
  int band;  // rows between looks at stop

  int Width() const { return header.width; }
  const std::uint8_t* FileRow(int y) const {
    return bits + (header.topDown ? y : header.height - 1 - y) *
                      static_cast<std::ptrdiff_t>(header.rowBytes);
  }
  // Rows in file order, each to its place in the output.
  template <typename Row>
  void Each(Row row) const {
    const auto stride = static_cast<std::ptrdiff_t>(header.rowBytes);
    const int h = header.height;
    for (int y = 0; y < h && !Stopped(y); ++y)
      row(bits + y * stride, out.Row(header.topDown ? y : h - 1 - y));
  }
  bool Stopped(int y) const { return y % band == 0 && stop.stop_requested(); }
  bool Alpha() const { return header.masks[3] != 0; }
  // The B G R X/A layout, which needs no bit-field scaling.
  bool Plain32() const {
    const auto& m = header.masks;
    return header.bitsPerPixel == 32 && m[0] == 0x00FF0000 && m[1] == 0x0000FF00 &&
           m[2] == 0x000000FF && (m[3] == 0 || m[3] == 0xFF000000);
  }
};

void DecodeIndexed8(const Rows& rows) {
  // Output rows in address order, whichever way the file stores them: writing them
  // bottom-up made the loop nearly twice as slow.
  const int h = rows.header.height;
  for (int y = 0; y < h && !rows.Stopped(y); ++y)
    Indexed8RowAhead(rows.FileRow(y), rows.FileRow(std::min(y + 1, h - 1)), rows.out.Row(y),
                     rows.Width(), rows.lut);
}

#if defined(__x86_64__) || defined(__i386__)
// The 24-bit and plain 32-bit layouts with SSE; false when neither applies here. seen gets
// the OR of the alpha samples.
bool DecodeSimd(const Rows& rows, std::uint32_t& seen) {
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  const int w = rows.Width();
  const int bpp = rows.header.bitsPerPixel;
  const bool alpha = rows.Alpha();
  const auto run = [&]<bool Stream>(std::bool_constant<Stream>) {
    if (bpp == 24 && ssse3)
      rows.Each([&](auto src, Pixel* dst) { Bgr24RowSsse3<Stream>(src, dst, w); });
    else if (rows.Plain32())
      rows.Each([&](auto src, Pixel* dst) { seen |= Bgra32RowSse<Stream>(src, dst, w, alpha); });
    else
      return false;
    if constexpr (Stream) _mm_sfence();
    return true;
  };
  const bool stream = rows.out.Data().size() * sizeof(Pixel) >= kStreamBytes;
  return stream ? run(std::true_type{}) : run(std::false_type{});
}
#endif

// Every layout, a pixel at a time. seen gets the OR of the alpha samples.
void DecodeScalar(const Rows& rows, std::uint32_t& seen) {
  const int w = rows.Width();
  const Pixel* lut = rows.lut;
  switch (rows.header.bitsPerPixel) {
    case 1:
      rows.Each([&](auto src, Pixel* dst) { IndexedRow<1>(src, dst, w, lut); });
      return;
    case 2:
      rows.Each([&](auto src, Pixel* dst) { IndexedRow<2>(src, dst, w, lut); });
      return;
    case 4:
      rows.Each([&](auto src, Pixel* dst) { IndexedRow<4>(src, dst, w, lut); });
      return;
    case 8:
      DecodeIndexed8(rows);
      return;
    case 24:
      rows.Each([&](auto src, Pixel* dst) { Bgr24Row(src, dst, w); });
      return;
    default:
      break;
  }
  const bool alpha = rows.Alpha();
  if (rows.Plain32()) {
    rows.Each([&](auto src, Pixel* dst) { seen |= Bgra32Row(src, dst, w, alpha); });
    return;
  }
  const auto& m = rows.header.masks;
  const BitFieldDecoder decoder{Channel(m[0]), Channel(m[1]), Channel(m[2]), Channel(m[3]), alpha};
  if (rows.header.bitsPerPixel == 16)
    rows.Each([&](auto src, Pixel* dst) { seen |= decoder.Row<2>(src, dst, w); });
  else
    rows.Each([&](auto src, Pixel* dst) { seen |= decoder.Row<4>(src, dst, w); });
}

}  // namespace

bool DecodeRows(const DibHeader& header, const Pixel* lut, const std::uint8_t* bits, Surface& out,
                RowDecoders decoders, const std::stop_token& stop) {
  const Rows rows{header, lut, bits, out, stop, StopBandRows(header.width)};
  std::uint32_t seen = 0;
  if (header.bitsPerPixel == 8) {
    DecodeIndexed8(rows);
  } else {
#if defined(__x86_64__) || defined(__i386__)
    const bool simd = decoders == RowDecoders::Fastest && DecodeSimd(rows, seen);
#else
    const bool simd = false;
#endif
    if (!simd) DecodeScalar(rows, seen);
  }
  if (!rows.Alpha() || header.bitsPerPixel < 16 || stop.stop_requested()) return false;
  if (seen == 0) {
    for (Pixel& p : out.Data()) p |= 0xFF000000u;
    return false;
  }
  return true;
}

}  // namespace vcl::codec::bmp
