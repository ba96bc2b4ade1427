/*
 * Encodes small surfaces with EncodeBmp and compares the bytes with values worked out by hand:
 * header fields first, then row order, padding and the packing of pixels into bytes. The last test
 * sends the encoder's output through DecodeBmpFile and expects the same picture back. Pixel data
 * starts at byte 54, after a 14-byte file header and a 40-byte info header, plus four bytes for
 * each palette entry. The byte checks rest on that sum.
 */
#include <gtest/gtest.h>

#include "vcl/graphics/codecs/Bmp.h"

namespace {

using vcl::Pixel;
using vcl::Surface;
using vcl::codec::DecodeBmpFile;
using vcl::codec::DecodedImage;
using vcl::codec::EncodeBmp;
using Bytes = std::vector<std::uint8_t>;

// Little-endian read. The top byte is widened to unsigned before the shift, because a value of 128
// or more moved up 24 bits would run into the sign of an int. There is no bounds check: at + 3
// must lie inside the vector.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// An even ramp from black to white, both ends exact: 16 entries step by 17, and 2 entries are 0
// and 255. n must be at least 2, since n - 1 is the divisor.
std::vector<Pixel> Greys(int n) {
  std::vector<Pixel> palette;
  for (int i = 0; i < n; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (n - 1));
    palette.push_back(vcl::MakePixel(v, v, v));
  }
  return palette;
}

// The exported picture's size at each depth the program may write.
TEST(BmpWriter, HeadersOfA320By190Picture) {
  // Expected sizes: at 1 bit, 320 pixels take 40 bytes and the offset is 54 + 2 * 4 = 62; at 8
  // bits the 256 entries give 54 + 1024 = 1078.
  struct Case {
    int bits;
    int paletteSize;
    std::uint32_t rowBytes;
    std::uint32_t offset;
  } cases[] = {
      {24, 0, 960, 54},    {32, 0, 1280, 54}, {16, 0, 640, 54},
      {8, 256, 320, 1078}, {4, 16, 160, 118}, {1, 2, 40, 62},
  };
  const Surface picture(320, 190, vcl::clWhite);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const Bytes file =
        EncodeBmp(picture, c.bits, c.paletteSize ? Greys(c.paletteSize) : std::vector<Pixel>{});
    const std::uint32_t imageSize = c.rowBytes * 190;
    // Must hold before the fixed offsets below are read, so this check ends the test on failure.
    ASSERT_EQ(file.size(), c.offset + imageSize);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), c.offset + imageSize);
    EXPECT_EQ(U32(file, 6), 0u);  // both reserved words
    EXPECT_EQ(U32(file, 10), c.offset);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(U32(file, 18), 320u);
    EXPECT_EQ(U32(file, 22), 190u);
    EXPECT_EQ(U16(file, 26), 1);
    EXPECT_EQ(U16(file, 28), c.bits);
    EXPECT_EQ(U32(file, 30), 0u);  // BI_RGB
    EXPECT_EQ(U32(file, 34), imageSize);
    EXPECT_EQ(U32(file, 38), 0u);
    EXPECT_EQ(U32(file, 42), 0u);
    EXPECT_EQ(U32(file, 46), static_cast<std::uint32_t>(c.paletteSize));
    EXPECT_EQ(U32(file, 50), 0u);
    if (c.paletteSize > 0) {
      // Last entry of the grey ramp: white, reserved byte zero.
      EXPECT_EQ(U32(file, c.offset - 4), 0x00FFFFFFu);
    }
  }
}

// Three 24-bit pixels take 9 bytes and are padded to 12. Pixel (2, 0) starts at byte 6 of its row
// as 0C 0B 0A, and pixels never set are expected as zeros.
TEST(BmpWriter, RowsAreBottomUpAndPaddedWithZeros) {
  Surface picture(3, 2);
  picture.Set(0, 0, 0xFF010203);
  picture.Set(2, 0, 0xFF0A0B0C);
  picture.Set(1, 1, 0xFF112233);
  const Bytes file = EncodeBmp(picture, 24, {});
  const Bytes rows(file.begin() + 54, file.end());
  const Bytes expected = {
      0, 0, 0, 0x33, 0x22, 0x11, 0,    0,    0,    0, 0, 0,  // bottom row first
      3, 2, 1, 0,    0,    0,    0x0C, 0x0B, 0x0A, 0, 0, 0,
  };
  EXPECT_EQ(rows, expected);
}

// 24- and 32-bit rows are packed many pixels at a time: every byte lands in place, the
// picture's alpha never reaches the file, and widths with and without whole groups of
// sixteen end with the right last pixels and zero padding.
TEST(BmpWriter, DirectRowsAreBlueGreenRedWithoutAlpha) {
  // No whole group of sixteen, exactly one, and two with five pixels left over.
  for (const int width : {11, 16, 37}) {
    Surface picture(width, 1);
    for (int x = 0; x < width; ++x) {
      const auto v = static_cast<std::uint8_t>(5 * x);
      // The mask turns an opaque alpha into 0x80, so an alpha that leaked into the fourth byte
      // would differ from the expected zero.
      picture.Set(x, 0, vcl::MakePixel(v + 1, v + 2, v + 3) & 0x80FFFFFFu);
    }
    for (const int bits : {24, 32}) {
      Bytes expected;
      for (int x = 0; x < width; ++x) {
        const auto v = static_cast<std::uint8_t>(5 * x);
        expected.insert(expected.end(),
                        {static_cast<std::uint8_t>(v + 3), static_cast<std::uint8_t>(v + 2),
                         static_cast<std::uint8_t>(v + 1)});
        if (bits == 32) expected.push_back(0);
      }
      // At 24 bits, 11 pixels grow from 33 to 36 bytes; 32-bit rows are already a multiple of
      // four.
      expected.resize((expected.size() + 3) / 4 * 4, 0);
      const Bytes file = EncodeBmp(picture, bits, {});
      EXPECT_EQ(Bytes(file.begin() + 54, file.end()), expected) << width << " x " << bits;
    }
  }
}

// The palette indexes are 1, 3 and 2. Two pixels share a byte with the left one in the high half,
// giving 0x13 and 0x20, and the row is filled up to four bytes. The data begins after four palette
// entries, so the table is written at its given length and not stretched to 16.
TEST(BmpWriter, IndexedPixelsPackHighBitsFirst) {
  const std::vector<Pixel> palette = {vcl::clBlack, vcl::clWhite, 0xFFFF0000, 0xFF00FF00};
  Surface picture(3, 1);
  picture.Set(0, 0, vcl::clWhite);
  picture.Set(1, 0, 0xFF00FF00);
  picture.Set(2, 0, 0xFFF01010);  // not in the table: nearest is red
  const Bytes four = EncodeBmp(picture, 4, palette);
  EXPECT_EQ(Bytes(four.begin() + 54 + 16, four.end()), (Bytes{0x13, 0x20, 0, 0}));
  // With two colours left, green and red both fall to black, as they differ from it mainly in one
  // channel and from white in two. Just the first pixel sets a bit, the highest.
  const Bytes one = EncodeBmp(picture, 1, {vcl::clBlack, vcl::clWhite});
  EXPECT_EQ(Bytes(one.begin() + 54 + 8, one.end()), (Bytes{0b10000000, 0, 0, 0}));
}

TEST(BmpWriter, WhatItWritesReadsBack) {
  // These channel values survive five bits per channel, so the 16-bit pass can demand equality:
  // 0x84 (132) is stored as 16 and widens back to 132.
  const std::vector<Pixel> colours = {0xFF000000, 0xFFFFFFFF, 0xFF840042, 0xFF42FF84};
  Surface picture(37, 5);  // odd width: every depth needs row padding
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) picture.Set(x, y, colours[(x * 3 + y) % 4]);
  }
  for (const int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    Surface expected = picture;
    std::vector<Pixel> palette = colours;
    if (bits == 1) {
      palette.resize(2);
      // The two-entry table leaves black and white: the dark red becomes black and the light green
      // white.
      for (Pixel& p : expected.Data())
        p = p == colours[1] || p == colours[3] ? colours[1] : colours[0];
    }
    const auto result =
        DecodeBmpFile(EncodeBmp(picture, bits, bits <= 8 ? palette : std::vector<Pixel>{}));
    // std::get below would throw if decoding had returned an error.
    ASSERT_TRUE(std::holds_alternative<DecodedImage>(result));
    const auto& image = std::get<DecodedImage>(result);
    EXPECT_EQ(image.bitsPerPixel, bits);
    EXPECT_EQ(image.pixels, expected);
    EXPECT_EQ(image.palette, bits <= 8 ? palette : std::vector<Pixel>{});
  }
}

}  // namespace
