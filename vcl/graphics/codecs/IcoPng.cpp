#include "vcl/graphics/codecs/IcoPng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace vcl::codec {

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (length > src->size - src->pos) png_error(png, "PNG data cut short");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

// libpng prints to stderr by default; a bad entry is reported by our own message instead.
void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Owns libpng's structures so every exit path frees them.
class PngReader {
 public:
  explicit PngReader(std::span<const std::uint8_t> data) : source_{data.data(), data.size(), 0} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png_) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool Ok() const { return png_ && info_; }

  // The two steps that may longjmp live in functions holding only trivial locals, so no
  // C++ destructor is ever skipped.
  bool ReadHeader(int maxSide, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_user_limits(png_, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_set_chunk_malloc_max(png_, 4u << 20);
    png_set_read_fn(png_, &source_, ReadFromSource);
    png_read_info(png_, info_);
    width = png_get_image_width(png_, info_);
    height = png_get_image_height(png_, info_);
    // Everything to 8-bit RGBA.
    png_set_expand(png_);
    png_set_strip_16(png_);
    png_set_gray_to_rgb(png_);
    png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    return png_get_rowbytes(png_, info_) == std::size_t{width} * 4;
  }

  bool ReadRows(png_bytepp rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    return true;
  }

 private:
  Source source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Every chunk must fit in the data we hold. libpng allocates (and clears) a chunk's declared
// length before reading it, so a 1.6 GB text chunk in a 300-byte entry would cost seconds.
bool ChunksFit(std::span<const std::uint8_t> data) {
  std::size_t pos = 8;
  while (pos < data.size()) {
    if (data.size() - pos < 12) return false;
    const std::uint64_t length = Be32(data.data() + pos);
    if (length > data.size() - pos - 12) return false;
    if (std::memcmp(data.data() + pos + 4, "IEND", 4) == 0) return true;
    pos += 12 + length;
  }
  return false;
}

}  // namespace

std::optional<PngInfo> PeekPng(std::span<const std::uint8_t> data) {
  // Signature, chunk length and type, then width, height, bit depth and colour type.
  if (!IsPng(data) || data.size() < 26 || std::memcmp(data.data() + 12, "IHDR", 4) != 0)
    return std::nullopt;
  const std::uint32_t w = Be32(data.data() + 16);
  const std::uint32_t h = Be32(data.data() + 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
  int channels = 1;
  switch (data[25]) {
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
  return PngInfo{static_cast<int>(w), static_cast<int>(h), data[24] * channels};
}

std::optional<Surface> DecodePng(std::span<const std::uint8_t> data, int maxSide) {
  if (!IsPng(data) || !ChunksFit(data)) return std::nullopt;
  PngReader reader(data);
  if (!reader.Ok()) return std::nullopt;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  if (!reader.ReadHeader(maxSide, width, height)) return std::nullopt;
  if (width == 0 || height == 0 || width > static_cast<png_uint_32>(maxSide) ||
      height > static_cast<png_uint_32>(maxSide))
    return std::nullopt;

  std::vector<png_byte> rgba(std::size_t{width} * height * 4);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t{y} * width * 4;
  if (!reader.ReadRows(rows.data())) return std::nullopt;

  Surface out(static_cast<int>(width), static_cast<int>(height));
  const png_byte* p = rgba.data();
  for (Pixel& px : out.Data()) {
    px = MakePixel(p[0], p[1], p[2], p[3]);
    p += 4;
  }
  return out;
}

}  // namespace vcl::codec
