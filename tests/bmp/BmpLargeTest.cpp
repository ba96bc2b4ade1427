// Outputs of 16 MiB and more take the streaming-store row path; check it pixel for pixel
// against values computed here, at widths whose rows start off 16-byte boundaries.
#include <gtest/gtest.h>

#include <string>

#include "BmpBuilder.h"
#include "vcl/graphics/codecs/Bmp.h"

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;
using vcl::Pixel;
using vcl::codec::DecodeBmpFile;
using vcl::codec::DecodedImage;

// Worked out in int and cut to its low eight bits, so values wrap at 256: x 8, y 4, channel 1
// gives 56 + 52 + 101 + 1 = 210. The product term makes the step between rows change across the
// picture, so a row that is shifted or swapped does not simply look like its neighbour.
std::uint8_t ByteAt(int x, int y, int channel) {
  return static_cast<std::uint8_t>(x * 7 + y * 13 + channel * 101 + (x >> 3) * (y >> 2));
}

struct LargeCase {
  int bits;
  int width;
  bool topDown;
};

class BmpLarge : public ::testing::TestWithParam<LargeCase> {};

TEST_P(BmpLarge, StreamedRowsMatchTheFile) {
  const auto [bits, width, topDown] = GetParam();
  // With four bytes per decoded pixel, even the narrowest case passes 16 MiB: 2049 * 2049 * 4 =
  // 16,793,604 against 16,777,216. A smaller height or width could leave the streamed path
  // untested.
  const int height = 2049;
  const int bytesPerPixel = bits / 8;
  // Rows end on a four-byte boundary: 2049 pixels of 24 bits are 6147 bytes, stored as 6148.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;

  BmpFields f;
  f.width = width;
  // A negative height marks a file whose first stored row is the top one.
  f.height = topDown ? -height : height;
  f.bitsPerPixel = static_cast<std::uint16_t>(bits);
  if (bits == 8)
    for (int i = 0; i < 256; ++i)
      f.palette.push_back(vcl::MakePixel(static_cast<std::uint8_t>(i),
                                         static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i * 3)));
  f.bits.assign(rowBytes * height, 0);
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    // In a bottom-up file row 0 holds picture row 2048, the last one.
    const int y = topDown ? fileRow : height - 1 - fileRow;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < bytesPerPixel; ++c)
        f.bits[fileRow * rowBytes + x * bytesPerPixel + c] = ByteAt(x, y, c);
  }

  const auto result = DecodeBmpFile(BuildBmp(f));
  const auto* image = std::get_if<DecodedImage>(&result);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->pixels.Width(), width);
  ASSERT_EQ(image->pixels.Height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel expected;
      if (bits == 8) {
        expected = f.palette[ByteAt(x, y, 0)];
      } else {  // stored B, G, R; the 32-bit fourth byte is no alpha without a mask
        expected = vcl::MakePixel(ByteAt(x, y, 2), ByteAt(x, y, 1), ByteAt(x, y, 0));
      }
      // Stops at the first wrong pixel instead of reporting millions.
      ASSERT_EQ(image->pixels.At(x, y), expected) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BmpLarge,
                         ::testing::Values(LargeCase{8, 2051, false}, LargeCase{8, 2052, true},
                                           LargeCase{24, 2049, false}, LargeCase{24, 2051, true},
                                           LargeCase{32, 2050, false}, LargeCase{32, 2049, true}),
                         [](const ::testing::TestParamInfo<LargeCase>& param) {
                           const LargeCase& c = param.param;
                           return std::to_string(c.bits) + "bit_" + std::to_string(c.width) +
                                  (c.topDown ? "_topdown" : "_bottomup");
                         });

}  // namespace
