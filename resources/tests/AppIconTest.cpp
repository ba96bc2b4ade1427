// The program's icon as picgen writes it: the ICO the Windows program carries and the PNG
// images the Linux program and its desktop entry use, read back with our own decoders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "resources/AppIcon.h"
#include "vcl/graphics/codecs/Ico.h"
#include "vcl/graphics/codecs/IcoPng.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty vector, which the callers' checks then reject. Binary
// mode keeps line-end translation from changing bytes.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian number from the highest byte down: 28 00 00 00 in hex gives 40. `at`
// throws past the end, so a short file fails the test instead of reading stray memory.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<std::size_t>(i));
  return v;
}

TEST(AppIcon, PngImagesDecodeWithTransparentCornersAndOpaqueMiddle) {
  std::vector<int> sizes;
  for (const auto& image : resources::AppIconImages()) {
    sizes.push_back(image.size);
    const auto decoded = vcl::codec::DecodePng(image.png, 256);
    // ASSERT, because the result is dereferenced next.
    ASSERT_TRUE(decoded.Ok()) << image.size;
    const vcl::Surface& px = *decoded;
    ASSERT_EQ(px.Width(), image.size);
    ASSERT_EQ(px.Height(), image.size);
    const int last = image.size - 1, mid = image.size / 2;
    // The card's rounded corner leaves these empty even at 16 pixels: the corner pixel reaches
    // 0.0625, which is 0.18 from the arc's centre at 0.19, beyond the radius of 0.16.
    for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
      EXPECT_EQ(vcl::PixelA(px.At(x, y)), 0) << image.size << " at " << x << ", " << y;
    EXPECT_EQ(vcl::PixelA(px.At(mid, mid)), 255) << image.size;
    // Row size / 16 begins at 0.04 to 0.0625 of the height, just inside the card's top at 0.03.
    EXPECT_EQ(vcl::PixelA(px.At(mid, image.size / 16)), 255)
        << image.size << ": the card's top edge";
  }
  // The order matters too: the tests below take the last image as the largest.
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST(AppIcon, IcoHoldsEverySizeAsDibsAndThe256OneAsThePng) {
  const auto ico = ReadAll(fs::path(VLMR_PICGEN_OUT) / "vlmrqle.ico");
  ASSERT_GE(ico.size(), 6u);
  ASSERT_EQ(Le(ico, 2, 2), 1u);  // an icon
  const auto images = resources::AppIconImages();
  // The loop indexes `images` by entry, so the counts must agree first.
  ASSERT_EQ(Le(ico, 4, 2), images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int side = ico.at(entry) == 0 ? 256 : ico.at(entry);
    EXPECT_EQ(side, images[i].size);
    EXPECT_EQ(Le(ico, entry + 6, 2), 32u);
    const std::size_t size = Le(ico, entry + 8, 4), offset = Le(ico, entry + 12, 4);
    // Checked before the iterators below are formed, as they must not pass the end.
    ASSERT_LE(offset + size, ico.size());
    const std::vector<std::uint8_t> data(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                                         ico.begin() + static_cast<std::ptrdiff_t>(offset + size));
    if (side == 256) {
      EXPECT_EQ(data, std::vector<std::uint8_t>(images[i].png.begin(), images[i].png.end()));
    } else {
      EXPECT_EQ(Le(data, 0, 4), 40u);
      EXPECT_EQ(Le(data, 4, 4), static_cast<std::uint32_t>(side));
      EXPECT_EQ(Le(data, 8, 4), static_cast<std::uint32_t>(2 * side));  // colours and mask
      const std::size_t maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
      // For 16 pixels: 40 + 1024 + 4 * 16 = 1128 bytes.
      EXPECT_EQ(size, 40 + static_cast<std::size_t>(side * side) * 4 + maskRow * side);
    }
  }
  // Our reader shows the largest entry, which is the 256-pixel PNG.
  const auto shown = vcl::codec::DecodeIco(ico);
  ASSERT_TRUE(shown.Ok());
  EXPECT_EQ(shown->pixels.Width(), 256);
  const auto png = vcl::codec::DecodePng(images.back().png, 256);
  ASSERT_TRUE(png.Ok());
  // Compares pixels, so picking a smaller entry would fail here.
  EXPECT_EQ(shown->pixels.Data(), png->Data());
}

TEST(AppIcon, DesktopPngIsTheLargestImage) {
  const auto png = ReadAll(fs::path(VLMR_PICGEN_OUT) / "vlmrqle.png");
  const auto largest = resources::AppIconImages().back();
  EXPECT_EQ(png, std::vector<std::uint8_t>(largest.png.begin(), largest.png.end()));
}

}  // namespace
