#include "resources/picgen/Icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "resources/picgen/BmpWriter.h"
#include "resources/picgen/Raster.h"

namespace picgen {
namespace {

struct Rgba {
  Rgb c;
  bool inside = false;
};

// A rounded rectangle in the unit square.
bool RoundRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
  if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
  const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool Circle(double x, double y, double cx, double cy, double r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The motif at one point of the unit square. `edge` is the frame's width in the same units,
// at least one pixel so the card stays outlined at 16 pixels.
Rgba Motif(double x, double y, double edge) {
  constexpr double kLo = 0.03, kHi = 0.97, kRadius = 0.16;
  if (!RoundRect(x, y, kLo, kLo, kHi, kHi, kRadius)) return {};
  if (!RoundRect(x, y, kLo + edge, kLo + edge, kHi - edge, kHi - edge, kRadius - edge))
    return {Hex(0x24405C), true};

  // The person: head, hair, a red jumper, jeans, shoes; a little left of the middle.
  constexpr double px = 0.38;
  if (Circle(x, y, px, 0.33, 0.085))
    return {y < 0.30 && !Circle(x, y, px + 0.02, 0.36, 0.07) ? Hex(0x6B3E22) : Hex(0xF2C9A4), true};
  if (RoundRect(x, y, px - 0.095, 0.42, px + 0.095, 0.66, 0.04))
    return {x < px - 0.04 ? Hex(0xE85A50) : Hex(0xC8302C), true};
  if (y >= 0.66 && y < 0.85 &&
      ((x >= px - 0.08 && x < px - 0.01) || (x >= px + 0.01 && x < px + 0.08)))
    return {Hex(0x34589C), true};
  if (y >= 0.85 && y < 0.89 &&
      ((x >= px - 0.09 && x < px - 0.01) || (x >= px + 0.01 && x < px + 0.09)))
    return {Hex(0x3A2A1E), true};

  // The scene behind: a sun, a rolling green hill under a sky that pales towards it.
  const double horizon = 0.62 + 0.05 * std::cos((x - 0.15) * 5.0);
  if (y >= horizon) return {Mix(Hex(0x5DBB4A), Hex(0x2F7D32), (y - horizon) / 0.35), true};
  if (Circle(x, y, 0.72, 0.27, 0.12))
    return {Circle(x, y, 0.70, 0.25, 0.07) ? Hex(0xFFE680) : Hex(0xFFC629), true};
  return {Mix(Hex(0x2F7FD8), Hex(0xBFE4F8), y / 0.62), true};
}

// A 32-bit DIB as an icon stores it: the information header with twice the height, the
// colour rows bottom-up, then the AND mask (1 where transparent), rows padded to 32 bits.
Bytes IconDib(const RgbaImage& img) {
  const int n = img.size;
  const int maskStride = (n + 31) / 32 * 4;
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(n));
  Put32(b, static_cast<std::uint32_t>(2 * n));
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, 0);  // BI_RGB
  Put32(b, static_cast<std::uint32_t>(n * n * 4 + maskStride * n));
  for (int i = 0; i < 4; ++i) Put32(b, 0);
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) {
      const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * n + x) * 4)];
      b.insert(b.end(), {p[2], p[1], p[0], p[3]});
    }
  for (int y = n - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(maskStride), 0);
    for (int x = 0; x < n; ++x)
      if (img.rgba[static_cast<std::size_t>((y * n + x) * 4 + 3)] == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

}  // namespace

RgbaImage AppIcon(int size) {
  // Each pixel averages an 8 x 8 grid of samples: smooth edges at every size.
  constexpr int kGrid = 8;
  RgbaImage img{size, Bytes(static_cast<std::size_t>(size * size * 4), 0)};
  const double edge = std::max(1.0 / size, 0.025);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < kGrid; ++sy)
        for (int sx = 0; sx < kGrid; ++sx) {
          const Rgba s =
              Motif((x + (sx + 0.5) / kGrid) / size, (y + (sy + 0.5) / kGrid) / size, edge);
          if (!s.inside) continue;
          r += s.c.r;
          g += s.c.g;
          b += s.c.b;
          ++covered;
        }
      if (covered == 0) continue;
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = Clamp8(r / covered);
      p[1] = Clamp8(g / covered);
      p[2] = Clamp8(b / covered);
      p[3] = Clamp8(255.0 * covered / (kGrid * kGrid));
    }
  return img;
}

Bytes Png(const RgbaImage& img) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(img.size);
  image.height = static_cast<png_uint_32>(img.size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, img.rgba.data(), 0, nullptr)) {
    Bytes out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, img.rgba.data(), 0, nullptr)) {
      out.resize(size);
      return out;
    }
  }
  throw std::runtime_error(std::string("PNG: ") + image.message);
}

Bytes Ico(const std::vector<RgbaImage>& images) {
  std::vector<Bytes> entries;
  for (const RgbaImage& img : images) entries.push_back(img.size >= 256 ? Png(img) : IconDib(img));
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);  // an icon, not a cursor
  Put16(b, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<std::uint8_t>(images[i].size >= 256 ? 0 : images[i].size);
    b.insert(b.end(), {side, side, 0, 0});  // 0 means 256; no palette
    Put16(b, 1);
    Put16(b, 32);
    Put32(b, static_cast<std::uint32_t>(entries[i].size()));
    Put32(b, offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const Bytes& e : entries) b.insert(b.end(), e.begin(), e.end());
  return b;
}

}  // namespace picgen
