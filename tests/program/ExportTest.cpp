// "Сделать фон": the file ready.bmp beside the program.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

#include "ProgramFixture.h"

namespace program_test {
namespace {

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

TEST_F(ProgramTest, ExportWithoutFiguresIsTheDefaultScene) {
  const vcl::Surface exported = ExportPixels();
  EXPECT_EQ(Differences(exported, Form().FON->Picture().Bitmap()->Pixels()), 0);
  // A second press writes the same file again.
  EXPECT_EQ(Differences(ExportPixels(), exported), 0);
  EXPECT_TRUE(backend_.ErrorBoxes().empty());
}

TEST_F(ProgramTest, ExportDrawsFiguresTransparentlyInCreationOrderCutAtTheEdge) {
  Create(3);
  const vcl::TPicture figure = Form().DefaultObj->Picture();
  vcl::TPicture square;
  square.SetBitmap(Block(30, 30, vcl::clWhite, vcl::MakePixel(200, 20, 20), {5, 5, 25, 25}));
  Obj(1)->Picture().Assign(square);  // under Obj2 and Obj3: its ground must not show
  Obj(1)->SetLeft(75);
  Obj(3)->SetLeft(310);  // partly beyond x = 320

  const vcl::Surface expected = Compose(
      Form().FON->Picture(), {{square, {75, 120}}, {figure, {80, 120}}, {figure, {310, 120}}});
  EXPECT_EQ(Differences(ExportPixels(), expected), 0);
}

TEST_F(ProgramTest, MaskedIconPixelsXorTheirColourIntoTheSceneBelow) {
  // As Windows draws such icons: masked white inverts, masked black leaves the scene, a
  // masked colour flips those bits; unmasked pixels cover it. A 32-bit icon with alpha
  // draws by its alpha alone, whatever colour its transparent pixels carry.
  const std::vector<vcl::Pixel> colours = {0xFFFFFF, 0x000000, 0x102030, 0xFF00C000};
  const std::vector<bool> masked = {true, true, true, false};
  struct Case {
    int bits;
    bool xors;
  } cases[] = {{24, true}, {32, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    std::vector<vcl::Pixel> pixels = colours;
    if (c.bits == 32) pixels.back() |= 0xFF000000u;  // alpha present: the mask is ignored
    Create();
    vcl::TImage* icon = Obj(static_cast<int>(ObjCount));
    const fs::path file = WriteFile(Folder() / "xor.ico", IconFile(4, 1, c.bits, pixels, masked));
    icon->Picture().LoadFromFile(file.string());
    icon->SetBounds(40, 50, 4, 1);
    const vcl::Surface exported = ExportPixels();
    const vcl::Pixel* scene = Form().FON->Picture().Bitmap()->Pixels().Row(50) + 40;
    const vcl::Pixel* out = exported.Row(50) + 40;
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(out[x] & 0xFFFFFF, (scene[x] ^ (c.xors ? colours[x] : 0)) & 0xFFFFFF) << x;
    EXPECT_EQ(out[3] & 0xFFFFFF, 0x00C000u);
    icon->SetLeft(200);
  }
}

TEST_F(ProgramTest, FigureAtPanelX320IsAbsentFromTheExport) {
  Create();
  Obj(1)->SetLeft(320);
  EXPECT_EQ(Differences(ExportPixels(), Form().FON->Picture().Bitmap()->Pixels()), 0);
}

TEST_F(ProgramTest, ExportIntoAnUnwritablePlaceShowsTheErrorAndKeepsThePixels) {
  struct Case {
    const char* what;
    fs::path exeFolder;  // relative to the test folder
    bool blockWithDirectory;
  };
  const Case cases[] = {
      {"a directory stands at ready.bmp", "prog", true},
      {"the program folder is missing", "missing", false},
  };
  Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = Folder() / c.exeFolder;
    if (c.blockWithDirectory) fs::create_directories(folder / "ready.bmp" / "kept");
    backend_.SetExecutablePath((folder / "vlmrqle").string());
    const std::size_t boxesBefore = backend_.ErrorBoxes().size();

    ClickButton(*Form().Button2);

    ASSERT_EQ(backend_.ErrorBoxes().size(), boxesBefore + 1);
    EXPECT_EQ(backend_.ErrorBoxes().back().title, "VLMR QLE");
    EXPECT_EQ(backend_.ErrorBoxes().back().message,
              "Cannot create file " + (folder / "ready.bmp").string() + ".");
    if (c.blockWithDirectory) {
      EXPECT_TRUE(fs::is_directory(folder / "ready.bmp" / "kept"));
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1)
          << "no temporary file left behind";
    } else {
      EXPECT_FALSE(fs::exists(folder));
    }
    // The copy was made before the write failed.
    const vcl::Surface expected =
        Compose(Form().FON->Picture(), {{Form().DefaultObj->Picture(), {80, 120}}});
    EXPECT_EQ(Differences(Form().ResultImg->Picture().Bitmap()->Pixels(), expected), 0);
  }
}

TEST_F(ProgramTest, ReadyBmpHeaderFollowsTheDisplayDepth) {
  // A palette display exports 24 bits: the picture has no palette to write.
  for (const auto& [display, depth] : {std::pair{24, 24}, std::pair{32, 32}, std::pair{8, 24}}) {
    SCOPED_TRACE(display);
    backend_.SetScreenDepth(display);
    Start();  // ResultImg takes the display's format on a window's first export
    ClickButton(*Form().Button2);
    const auto b = ReadBytes(ReadyPath());
    const std::uint32_t rowSize = (320u * static_cast<std::uint32_t>(depth) / 8 + 3) / 4 * 4;
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le(b, 2, 4), b.size());
    EXPECT_EQ(Le(b, 2, 4), 54 + rowSize * 190);
    EXPECT_EQ(Le(b, 6, 4), 0u);    // reserved words
    EXPECT_EQ(Le(b, 10, 4), 54u);  // no colour table
    EXPECT_EQ(Le(b, 14, 4), 40u);
    EXPECT_EQ(Le(b, 18, 4), 320u);
    EXPECT_EQ(Le(b, 22, 4), 190u);
    EXPECT_EQ(Le(b, 26, 2), 1u);
    EXPECT_EQ(Le(b, 28, 2), static_cast<std::uint32_t>(depth));
    EXPECT_EQ(Le(b, 30, 4), 0u);  // no compression
    EXPECT_EQ(Le(b, 34, 4), rowSize * 190);
    EXPECT_EQ(Le(b, 38, 4), 0u);
    EXPECT_EQ(Le(b, 42, 4), 0u);
    EXPECT_EQ(Le(b, 46, 4), 0u);
    EXPECT_EQ(Le(b, 50, 4), 0u);
  }
}

}  // namespace
}  // namespace program_test
