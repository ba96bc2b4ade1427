#include "HostileIcons.h"

#include <array>

namespace iconmeta {

namespace {

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A zlib header: deflate with a 32 KiB window, no dictionary.
std::vector<std::uint8_t> ZlibHeader(std::size_t capacity) {
  std::vector<std::uint8_t> out;
  out.reserve(capacity + 6);
  out.push_back(0x78);
  out.push_back(0x01);
  return out;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void Chunk(std::vector<std::uint8_t>& png, const char (&type)[5],
           const std::vector<std::uint8_t>& data) {
  Be32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Be32(png, Crc32(png.data() + start, png.size() - start));
}

// Deflate's bits go least significant first; Huffman codes most significant first.
struct BitWriter {
  std::vector<std::uint8_t> bytes;
  int used = 8;
  void Bit(unsigned b) {
    if (used == 8) {
      bytes.push_back(0);
      used = 0;
    }
    bytes.back() = static_cast<std::uint8_t>(bytes.back() | (b << used++));
  }
  void Code(unsigned code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
};

// Adam7: first column and row, column and row steps.
constexpr std::array<std::array<int, 4>, 7> kPasses{{{0, 0, 8, 8},
                                                     {4, 0, 8, 8},
                                                     {0, 4, 4, 8},
                                                     {2, 0, 4, 4},
                                                     {0, 2, 2, 4},
                                                     {1, 0, 2, 2},
                                                     {0, 1, 1, 2}}};

}  // namespace

std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out = ZlibHeader(data.size() + data.size() / 65535 * 5 + 5);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
    out.push_back(at + n == data.size() ? 1 : 0);  // final block flag, stored
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < data.size());
  Be32(out, Adler32(data));
  return out;
}

std::vector<std::uint8_t> ZlibZeros(std::size_t count) {
  BitWriter w;
  w.Bit(1);  // final block
  w.Bit(1);  // fixed Huffman codes (type 1, low bit first)
  w.Bit(0);
  std::size_t left = count;
  if (left > 0) {
    w.Code(0x30, 8);  // literal 0
    --left;
  }
  for (; left >= 258; left -= 258) {
    w.Code(0xC5, 8);  // length 258
    w.Code(0, 5);     // distance 1
  }
  for (; left > 0; --left) w.Code(0x30, 8);
  w.Code(0, 7);  // end of block
  std::vector<std::uint8_t> out = ZlibHeader(w.bytes.size());
  out.insert(out.end(), w.bytes.begin(), w.bytes.end());
  // Every byte is zero: the first sum stays 1 and the second grows by one a byte.
  Be32(out, static_cast<std::uint32_t>(count % 65521) << 16 | 1);
  return out;
}

std::vector<std::uint8_t> RgbaPng(int width, int height, bool interlaced,
                                  const std::vector<std::uint8_t>& zlib) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Be32(header, static_cast<std::uint32_t>(width));
  Be32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  return png;
}

std::vector<std::uint8_t> RgbaRows(const vcl::Surface& pixels, bool interlaced) {
  std::vector<std::uint8_t> rows;
  const auto pass = [&](int x0, int y0, int dx, int dy) {
    if (x0 >= pixels.Width()) return;
    for (int y = y0; y < pixels.Height(); y += dy) {
      rows.push_back(0);
      for (int x = x0; x < pixels.Width(); x += dx) {
        const vcl::Pixel p = pixels.At(x, y);
        rows.insert(rows.end(), {vcl::PixelR(p), vcl::PixelG(p), vcl::PixelB(p), vcl::PixelA(p)});
      }
    }
  };
  if (!interlaced) {
    pass(0, 0, 1, 1);
    return rows;
  }
  for (const auto& [x0, y0, dx, dy] : kPasses) pass(x0, y0, dx, dy);
  return rows;
}

std::vector<std::uint8_t> SharedPayloadIcon(const std::vector<std::uint8_t>& payload, int count) {
  std::vector<std::uint8_t> out{
      0, 0, 1, 0, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
  const auto offset = static_cast<std::uint32_t>(6 + 16 * count);
  const auto le32 = [&](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  for (int i = 0; i < count; ++i) {
    out.insert(out.end(), {1, 1, 0, 0, 1, 0, 32, 0});
    le32(static_cast<std::uint32_t>(payload.size()) + static_cast<std::uint32_t>(i));
    le32(offset);
  }
  out.insert(out.end(), payload.begin(), payload.end());
  out.resize(out.size() + static_cast<std::size_t>(count));  // what the longer entries declare
  return out;
}

std::vector<std::uint8_t> InflateFloodIcon() {
  const auto payload = RgbaPng(1, 1, false, ZlibZeros(std::size_t{32} << 20));
  const int count = static_cast<int>((1'100'000 - payload.size()) / 17);
  return SharedPayloadIcon(payload, count);
}

}  // namespace iconmeta
