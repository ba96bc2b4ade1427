#include "BmpInputs.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace bmpbench {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kW = 4000;
constexpr int kH = 3000;

void Put(Bytes& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

using Masks = std::array<std::uint32_t, 4>;
constexpr Masks kBgra = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};

// File header, an information header of headerSize bytes (masks inside it for V5), a
// 256-grey colour table when paletted, then the pixel data.
Bytes File(int width, int height, int bits, std::uint32_t compression, std::uint32_t headerSize,
           const Bytes& data, const Masks& masks = kBgra) {
  const std::uint32_t table = bits <= 8 ? 256 * 4 : 0;
  const std::uint32_t offset = 14 + headerSize + table;
  Bytes out{'B', 'M'};
  Put(out, offset + static_cast<std::uint32_t>(data.size()), 4);
  Put(out, 0, 4);
  Put(out, offset, 4);
  Put(out, headerSize, 4);
  Put(out, static_cast<std::uint32_t>(width), 4);
  Put(out, static_cast<std::uint32_t>(height), 4);
  Put(out, 1, 2);
  Put(out, static_cast<std::uint32_t>(bits), 2);
  Put(out, compression, 4);
  Put(out, static_cast<std::uint32_t>(data.size()), 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, bits <= 8 ? 256 : 0, 4);
  Put(out, 0, 4);
  if (headerSize >= 56) {
    for (std::uint32_t mask : masks) Put(out, mask, 4);
  }
  out.resize(14 + headerSize, 0);
  for (std::uint32_t i = 0; i < table / 4; ++i) Put(out, i * 0x010101u, 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A smooth picture with some detail, so no decoder meets a degenerate case.
std::uint8_t Sample(int x, int y, int channel) {
  return static_cast<std::uint8_t>((x * (channel + 1) + y * (3 - channel) + (x ^ y)) & 0xFF);
}

Bytes Uncompressed(int bits) {
  const std::size_t row = (static_cast<std::size_t>(kW) * bits / 8 + 3) / 4 * 4;
  Bytes data(row * kH, 0);
  for (int y = 0; y < kH; ++y) {
    std::uint8_t* p = data.data() + row * y;
    for (int x = 0; x < kW; ++x) {
      if (bits == 8) {
        *p++ = Sample(x, y, 0);
      } else {
        for (int c = 0; c < 3; ++c) *p++ = Sample(x, y, c);
        if (bits == 32) *p++ = 255;
      }
    }
  }
  return data;
}

// Runs of the given lengths cycling through colours, for one row.
void RunsRow(Bytes& data, int width, int y, int runLength) {
  for (int x = 0, i = 0; x < width; ++i) {
    const int n = std::min({runLength + (i % 3), width - x, 255});
    data.push_back(static_cast<std::uint8_t>(n));
    data.push_back(static_cast<std::uint8_t>(y + 7 * i));
    x += n;
  }
}

// Literal runs of up to 255 pixels (a short tail as a run), for one row.
void AbsoluteRow(Bytes& data, int width, int y) {
  for (int x = 0; x < width;) {
    const int n = std::min(width - x, 255);
    if (n < 3) {
      data.push_back(static_cast<std::uint8_t>(n));
      data.push_back(Sample(x, y, 0));
    } else {
      data.push_back(0);
      data.push_back(static_cast<std::uint8_t>(n));
      for (int i = 0; i < n; ++i) data.push_back(Sample(x + i, y, 1));
      if (n & 1) data.push_back(0);
    }
    x += n;
  }
}

// Each row as row(data, y) writes it and an end of line; at the end, end of bitmap.
template <class Row>
Bytes RleRows(int height, Row row) {
  Bytes data;
  for (int y = 0; y < height; ++y) {
    row(data, y);
    data.push_back(0);
    data.push_back(0);
  }
  data.push_back(0);
  data.push_back(1);
  return data;
}

Bytes RleRuns(int width, int height, int runLength) {
  return RleRows(height, [&](Bytes& data, int y) { RunsRow(data, width, y, runLength); });
}

Bytes RleAbsolute(int width, int height) {
  return RleRows(height, [&](Bytes& data, int y) { AbsoluteRow(data, width, y); });
}

// A small scene: flat sky runs, a band of literal detail, short runs below (each band's
// rows alike).
Bytes RleScene(int width, int height) {
  return RleRows(height, [&](Bytes& data, int y) {
    if (y < height / 3) {
      RunsRow(data, width, 0, 80);
    } else if (y < 2 * height / 3) {
      AbsoluteRow(data, width, 0);
    } else {
      RunsRow(data, width, 0, 3);
    }
  });
}

}  // namespace

std::vector<Input> MakeInputs() {
  return {
      {"rgb24_4000x3000", kW, kH, false, File(kW, kH, 24, 0, 40, Uncompressed(24))},
      {"bitfields32_v5_4000x3000", kW, kH, false, File(kW, kH, 32, 3, 124, Uncompressed(32))},
      // Channels as wide as a pixel: the scaling of fields wider than 16 bits.
      {"bitfields32_wide_4000x3000", kW, kH, false,
       File(kW, kH, 32, 3, 124, Uncompressed(32), {~0u, ~0u, ~0u, 0})},
      {"pal8_4000x3000", kW, kH, false, File(kW, kH, 8, 0, 40, Uncompressed(8))},
      {"rle8_flat_4000x3000", kW, kH, true, File(kW, kH, 8, 1, 40, RleRuns(kW, kH, 255))},
      {"rle8_busy_4000x3000", kW, kH, true, File(kW, kH, 8, 1, 40, RleRuns(kW, kH, 1))},
      {"rle8_absolute_4000x3000", kW, kH, true, File(kW, kH, 8, 1, 40, RleAbsolute(kW, kH))},
      {"rle8_320x190", 320, 190, true, File(320, 190, 8, 1, 40, RleScene(320, 190))},
  };
}

}  // namespace bmpbench
