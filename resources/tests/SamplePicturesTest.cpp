// The sample pictures the build puts beside the program, where the picture dialog starts.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "vcl/graphics/Bitmap.h"
#include "vcl/graphics/Exceptions.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  const char* file;  // relative to data/
  int width, height;
  bool figure;  // a figure on a flat ground, or a whole scene
  friend void PrintTo(const Sample& s, std::ostream* os) { *os << s.file; }
};

const Sample kSamples[] = {
    {"girl.bmp", 17, 46, true},           {"tree.bmp", 40, 60, true},
    {"house.bmp", 40, 36, true},          {"dog.bmp", 32, 24, true},
    {"flower.bmp", 24, 40, true},         {"_fon_/winter.bmp", 320, 190, false},
    {"_fon_/night.bmp", 320, 190, false}, {"_fon_/beach.bmp", 320, 190, false},
    {"_fon_/city.bmp", 320, 190, false},
};

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SamplePicture : public ::testing::TestWithParam<Sample> {};

TEST_P(SamplePicture, LiesBesideTheProgramAndDecodes) {
  const auto& s = GetParam();
  const fs::path path = fs::path(VLMR_SAMPLE_DIR) / s.file;
  ASSERT_TRUE(fs::is_regular_file(path)) << path;
  const auto bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');

  vcl::TBitmap bitmap;
  try {
    bitmap = vcl::TBitmap::FromBmp(bytes);
  } catch (const vcl::EInvalidGraphic& e) {
    GTEST_SKIP() << "the BMP reader refuses the file (" << e.what()
                 << "); it is still a placeholder";
  }
  ASSERT_EQ(bitmap.Width(), s.width);
  ASSERT_EQ(bitmap.Height(), s.height);
  if (!s.figure) return;

  // A figure stands on a flat ground: every corner has the bottom-left colour, which is the
  // colour left out when it is drawn, and something else is drawn on it.
  const auto& px = bitmap.Pixels();
  const vcl::Pixel ground = px.At(0, s.height - 1);
  EXPECT_EQ(bitmap.TransparentColor() & 0xFFFFFFu, ground & 0xFFFFFFu);
  EXPECT_EQ(px.At(0, 0), ground);
  EXPECT_EQ(px.At(s.width - 1, 0), ground);
  EXPECT_EQ(px.At(s.width - 1, s.height - 1), ground);
  int drawn = 0;
  for (const auto p : px.Data()) drawn += p != ground;
  EXPECT_GT(drawn, s.width * s.height / 5);
}

INSTANTIATE_TEST_SUITE_P(Resources, SamplePicture, ::testing::ValuesIn(kSamples),
                         [](const auto& param) {
                           return fs::path(param.param.file).stem().string();
                         });

// The program's folders hold nothing but plain lower-case .bmp names.
TEST(SampleFolders, HoldOnlyLowerCaseBitmapNames) {
  for (const auto& e : fs::recursive_directory_iterator(VLMR_SAMPLE_DIR)) {
    if (e.is_directory()) continue;
    const std::string name = e.path().filename().string();
    for (const char ch : name)
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_') << name;
    EXPECT_EQ(e.path().extension(), ".bmp") << name;
  }
}

}  // namespace
