#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempDir.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Picture.h"

namespace vcl {
namespace {

namespace fs = std::filesystem;

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TPicture Sample() {
  TPicture p;
  Surface s(3, 2, 0xFFFF0000u);
  s.Set(0, 1, 0xFF00FF00u);
  p.SetBitmap(TBitmap::FromPixels(std::move(s), TPixelFormat::pf24bit));
  return p;
}

class PictureFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.Path().empty()); }
  TempDir dir;
};

TEST_F(PictureFile, LoadErrorsKeepThePictureAndSayWhy) {
  fs::create_directory(dir.File("folder.bmp"));
  WriteBytes(dir.File("text.TXT"), "not a picture");
  WriteBytes(dir.File("bad.bmp"), "XY not a bitmap at all, long enough for a header.......");
  // Sparse, so it costs no disk: refused by size before anything is read.
  WriteBytes(dir.File("huge.bmp"), "BM");
  fs::resize_file(dir.File("huge.bmp"), std::uintmax_t{300} << 20);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case table[] = {
      {dir.File("text.TXT"), "Unknown picture file extension (.TXT)"},
      {dir.File("missing.Gif"), "Unknown picture file extension (.Gif)"},
      {dir.File("no_extension"), "Unknown picture file extension (.)"},
      {dir.File("dotted.dir/plain"), "Unknown picture file extension (.)"},
      {dir.File("missing.bmp"), "Cannot open file " + dir.File("missing.bmp")},
      {dir.File("folder.bmp"), "Cannot open file " + dir.File("folder.bmp")},
      {dir.File("bad.bmp"), msg::kInvalidBitmap},
      {dir.File("huge.bmp"), msg::kInvalidBitmap},
  };
  for (const auto& c : table) {
    TPicture p = Sample();
    const TBitmap before = *p.Bitmap();
    int changes = 0;
    p.SetOnChange([&] { ++changes; });
    try {
      p.LoadFromFile(c.path);
      ADD_FAILURE() << c.path << " loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.path;
    }
    ASSERT_NE(p.Bitmap(), nullptr) << c.path;
    EXPECT_TRUE(p.Bitmap()->SharesPixelsWith(before)) << c.path;
    EXPECT_EQ(changes, 0) << c.path;
  }
}

TEST_F(PictureFile, ErrorsHaveTheLibrarysTypes) {
  TPicture p;
  EXPECT_THROW(p.LoadFromFile(dir.File("a.png")), EInvalidGraphic);
  EXPECT_THROW(p.LoadFromFile(dir.File("a.bmp")), EFOpenError);
  EXPECT_THROW(Sample().SaveToFile(dir.File("no/such/folder.bmp")), EFCreateError);
}

TEST_F(PictureFile, SaveFailuresNameThePathAndKeepTheEarlierFile) {
  const std::string target = dir.File("ready.bmp");
  WriteBytes(target, "earlier contents");
  fs::create_directory(dir.File("taken.bmp"));
  const std::string table[] = {dir.File("missing/ready.bmp"), dir.File("taken.bmp")};
  for (const auto& path : table) {
    try {
      Sample().SaveToFile(path);
      ADD_FAILURE() << path << " saved";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file " + path);
    }
  }
  EXPECT_TRUE(fs::is_directory(dir.File("taken.bmp")));
  EXPECT_TRUE(fs::is_empty(dir.File("taken.bmp")));
  // Only the two files made above: no temporary files left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
  const std::string earlier = "earlier contents";
  EXPECT_EQ(ReadBytes(target), std::vector<char>(earlier.begin(), earlier.end()));
}

TEST_F(PictureFile, SaveReplacesAnEarlierFileWhole) {
  const std::string target = dir.File("ready.bmp");
  WriteBytes(target, std::string(10000, 'x'));
  Sample().SaveToFile(target);
  const auto bytes = ReadBytes(target);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_LT(bytes.size(), 10000u);
}

// Names are UTF-8 everywhere: on Windows they must reach the system as wide names, or
// the file lands under a garbled name or not at all.
TEST_F(PictureFile, CyrillicNamesRoundTrip) {
  fs::create_directory(dir.Path() / fs::path(u8"Фоны"));
  const std::string target = dir.Utf8("Фоны/зима.bmp");
  Sample().SaveToFile(target);
  EXPECT_TRUE(fs::is_regular_file(dir.Path() / fs::path(u8"Фоны") / fs::path(u8"зима.bmp")));
  // Saving again replaces the file in place; no temporary file is left beside it.
  Sample().SaveToFile(target);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path() / fs::path(u8"Фоны")),
                          fs::directory_iterator()),
            1);
  TPicture back;
  back.LoadFromFile(target);
  ASSERT_NE(back.Bitmap(), nullptr);
  EXPECT_TRUE(back.Bitmap()->Pixels() == Sample().Bitmap()->Pixels());

  const std::string missing = dir.Utf8("Фоны/лето.bmp");
  try {
    back.LoadFromFile(missing);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + missing);
  }
}

TEST_F(PictureFile, EmptyPictureWritesNothing) {
  TPicture().SaveToFile(dir.File("none.bmp"));
  EXPECT_FALSE(fs::exists(dir.File("none.bmp")));
}

TEST_F(PictureFile, ZeroByteBitmapIsRefusedAndLeavesThePicture) {
  TPicture p;
  p.SetBitmap(TBitmap());
  p.SaveToFile(dir.File("empty.bmp"));
  EXPECT_FALSE(fs::exists(dir.File("empty.bmp")));

  std::ofstream(dir.File("empty.bmp")).close();
  TPicture back = Sample();
  try {
    back.LoadFromFile(dir.File("empty.bmp"));
    FAIL() << "a zero-byte bitmap loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  EXPECT_EQ(back.Width(), Sample().Width());
}

TEST_F(PictureFile, SaveThenLoadKeepsPixelsAndDepth) {
  // Colours every depth stores exactly (16 bits keeps five bits a channel).
  const Pixel colours[] = {clBlack, clWhite, 0xFFFF0000u, 0xFF0000FFu, 0xFF848484u};
  struct Case {
    TPixelFormat pf;
    int colourCount;
  };
  const Case table[] = {{TPixelFormat::pf1bit, 2},  {TPixelFormat::pf4bit, 4},
                        {TPixelFormat::pf8bit, 5},  {TPixelFormat::pf16bit, 5},
                        {TPixelFormat::pf24bit, 5}, {TPixelFormat::pf32bit, 5}};
  for (const auto& c : table) {
    const int bits = BitsPerPixel(c.pf);
    // Odd width, so every depth pads its rows.
    Surface s(7, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) s.Set(x, y, colours[(x + 2 * y) % c.colourCount]);
    std::vector<Pixel> palette;
    if (bits <= 8) palette.assign(colours, colours + c.colourCount);
    TPicture p;
    p.SetBitmap(TBitmap::FromPixels(s, c.pf, palette));
    const std::string path = dir.File("round" + std::to_string(bits) + ".bmp");
    p.SaveToFile(path);

    TPicture back;
    back.LoadFromFile(path);
    ASSERT_NE(back.Bitmap(), nullptr) << bits;
    EXPECT_EQ(back.Bitmap()->PixelFormat(), c.pf) << bits;
    EXPECT_EQ(back.Bitmap()->Pixels(), s) << bits;
    if (bits <= 8) {
      EXPECT_EQ(back.Bitmap()->Palette(), palette) << bits;
    }
  }
}

TEST_F(PictureFile, IconDrawsByItsAlphaAndSavesAsA32BitBitmap) {
  const std::string icon =
      std::string(VLMR_TESTDATA_DIR) + "/ico/image-rs/bmp-32bpp-conflicting-and-mask.ico";
  if (!fs::exists(icon)) GTEST_SKIP() << "shared test pictures not present";
  TPicture p;
  try {
    p.LoadFromFile(icon);
  } catch (const EInvalidGraphic& e) {
    GTEST_SKIP() << "icon reader not available yet: " << e.what();
  }
  ASSERT_EQ(p.Kind(), TGraphicKind::Icon);
  const Surface& image = p.Icon()->Image();
  const TRect all = Rect(0, 0, p.Width(), p.Height());
  // On a clear surface the icon's own pixels come out, even with transparent off; where
  // the icon is fully clear nothing is drawn.
  Surface clear(p.Width(), p.Height(), 0);
  p.Draw(clear, all, false, all);
  int partial = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Pixel want = PixelA(image.At(x, y)) == 0 ? 0 : image.At(x, y);
      ASSERT_EQ(clear.At(x, y), want) << x << "," << y;
      partial += PixelA(want) > 0 && PixelA(want) < 255;
    }
  }
  EXPECT_GT(partial, 0) << "the sample is half transparent throughout";

  const std::string saved = dir.File("icon.bmp");
  p.SaveToFile(saved);
  TPicture back;
  back.LoadFromFile(saved);
  ASSERT_NE(back.Bitmap(), nullptr);
  EXPECT_EQ(back.Bitmap()->PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(back.Width(), p.Width());
  EXPECT_EQ(back.Height(), p.Height());
}

}  // namespace
}  // namespace vcl
