/*
 * Builds whole BMP files in memory. Both entry points gather the pixel bytes first, from the
 * bottom row up, and only then call Headers, because its size fields need the finished byte count,
 * which for RLE8 is known only after encoding. The pixel bytes are then appended behind the
 * headers and palette, and the vector is returned.
 */
#include "resources/picgen/BmpWriter.h"

namespace picgen {
namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

Bytes Headers(int width, int height, int bits, std::uint32_t compression, std::uint32_t imageSize,
              const std::vector<Rgb>& palette) {
  // Pixels start after both headers and four bytes per palette entry: 256 entries give 14 + 40 +
  // 1024 = 1078, an empty palette gives 54.
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + imageSize);
  Put32(b, 0);  // two reserved words
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(bits));
  Put32(b, compression);
  Put32(b, imageSize);
  Put32(b, kPixelsPerMetre);
  Put32(b, kPixelsPerMetre);
  Put32(b, static_cast<std::uint32_t>(palette.size()));
  Put32(b, 0);
  // Table entries are stored blue first, with a zero fourth byte.
  for (const Rgb c : palette) {
    b.push_back(c.b);
    b.push_back(c.g);
    b.push_back(c.r);
    b.push_back(0);
  }
  return b;
}

// One row of RLE8: runs of two or more as encoded runs, stretches of three or more
// unrepeated pixels as absolute runs (padded to a word), then an end-of-line.
void EncodeRle8Row(const std::uint8_t* p, int width, Bytes& out) {
  int i = 0;
  while (i < width) {
    // The count must fit one byte, so 300 equal pixels become runs of 255 and 45.
    int run = 1;
    while (i + run < width && run < 255 && p[i + run] == p[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(p[i]);
      i += run;
      continue;
    }
    // Only three equal pixels end the stretch; a pair stays inside it. The row 5 5 5 7 8 9 9 gives
    // 3 5, then 0 4 7 8 9 9.
    int j = i;
    while (j < width && j - i < 255 && !(j + 2 < width && p[j] == p[j + 1] && p[j] == p[j + 2]))
      ++j;
    const int n = j - i;
    // Absolute mode needs three or more pixels; below that, runs of one cost the same.
    if (n < 3) {
      // After a zero byte, 1 and 2 are escape codes, not lengths.
      for (int k = 0; k < n; ++k) {
        out.push_back(1);
        out.push_back(p[i + k]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), p + i, p + j);
      if (n % 2) out.push_back(0);
    }
    i = j;
  }
  out.push_back(0);
  out.push_back(0);
}

}  // namespace

Bytes Bmp8(const Indexed& img, bool rle) {
  Bytes bits;
  const int stride = (img.width + 3) / 4 * 4;
  for (int y = img.height - 1; y >= 0; --y) {
    const std::uint8_t* row = img.indices.data() + static_cast<std::size_t>(y * img.width);
    if (rle) {
      EncodeRle8Row(row, img.width, bits);
    } else {
      bits.insert(bits.end(), row, row + img.width);
      bits.resize(bits.size() + static_cast<std::size_t>(stride - img.width), 0);
    }
  }
  if (rle) {
    // End-of-bitmap mark, added before Headers so that the image size counts it.
    bits.push_back(0);
    bits.push_back(1);
  }
  Bytes file = Headers(img.width, img.height, 8, rle ? kBiRle8 : kBiRgb,
                       static_cast<std::uint32_t>(bits.size()), img.palette);
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

Bytes Bmp24(const Canvas& c) {
  Bytes bits;
  // 17 pixels take 51 bytes, padded to 52.
  const int stride = (c.Width() * 3 + 3) / 4 * 4;
  for (int y = c.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.Width(); ++x) {
      const Rgb p = c.At(x, y);
      bits.push_back(p.b);
      bits.push_back(p.g);
      bits.push_back(p.r);
    }
    bits.resize(bits.size() + static_cast<std::size_t>(stride - c.Width() * 3), 0);
  }
  Bytes file =
      Headers(c.Width(), c.Height(), 24, kBiRgb, static_cast<std::uint32_t>(bits.size()), {});
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

}  // namespace picgen
