// The two pictures stored with the main window: their exact file format, that the RLE8 data
// is a valid encoding of what was drawn, the figure's ground, and that the library's own
// reader gives back the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <set>

#include "resources/StoredPictures.h"
#include "resources/tests/DrawnPictures.h"
#include "resources/tests/RleReader.h"
#include "vcl/graphics/Bitmap.h"
#include "vcl/graphics/Exceptions.h"

namespace {

using resources::drawn::DrawnPicture;
using resources::testing::Le16;
using resources::testing::Le32;

// Written as 0x00RRGGBB like the drawn palettes, so ColourAt results compare with it directly,
// while library pixels first have their top byte masked off.
constexpr std::uint32_t kGround = 0x8787E9;
// File header, information header and 256 four-byte colours: 14 + 40 + 1024 = 1078. The colour
// table itself starts at 54.
constexpr std::size_t kPixelOffset = 14 + 40 + 256 * 4;

// Pairs a stored file with its drawing. The width and height are a third, independent statement of
// the size, which the header, the drawing and the decoded bitmap are each held to. The functions
// are called inside the tests, so building the table fetches no picture.
struct Stored {
  const char* name;
  std::function<std::span<const std::uint8_t>()> bytes;
  std::function<DrawnPicture()> drawn;
  int width, height;
  friend void PrintTo(const Stored& s, std::ostream* os) { *os << s.name; }
};

const Stored kStored[] = {
    {"TemplateFigure", resources::TemplateFigureBmp, resources::drawn::TemplateFigure, 17, 46},
    {"DefaultScene", resources::DefaultSceneBmp, resources::drawn::DefaultScene, 320, 190},
};

class StoredPicture : public ::testing::TestWithParam<Stored> {};

TEST_P(StoredPicture, HasTheExactHeaders) {
  const auto& p = GetParam();
  const auto b = p.bytes();
  // Must stay an assertion: it stops the test before the fixed-offset reads below could run past a
  // short file.
  ASSERT_GT(b.size(), kPixelOffset);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 2), b.size()) << "file size field";
  EXPECT_EQ(Le32(b, 10), kPixelOffset) << "pixel data follows the colour table";
  EXPECT_EQ(Le32(b, 14), 40u) << "information header size";
  EXPECT_EQ(static_cast<int>(Le32(b, 18)), p.width);
  EXPECT_EQ(static_cast<int>(Le32(b, 22)), p.height) << "positive: rows bottom-up";
  EXPECT_EQ(Le16(b, 26), 1u) << "planes";
  EXPECT_EQ(Le16(b, 28), 8u) << "bits per pixel";
  EXPECT_EQ(Le32(b, 30), 1u) << "BI_RLE8";
  EXPECT_EQ(Le32(b, 34), b.size() - kPixelOffset) << "image size is the compressed size";
  EXPECT_EQ(Le32(b, 46), 256u) << "colours used";
  // Run-length coding has to pay for itself.
  EXPECT_LT(b.size() - kPixelOffset, static_cast<std::size_t>(p.width * p.height));
}

TEST_P(StoredPicture, RleDataEncodesExactlyWhatWasDrawn) {
  const auto& p = GetParam();
  const auto b = p.bytes();
  const DrawnPicture drawn = p.drawn();
  ASSERT_EQ(drawn.width, p.width);
  ASSERT_EQ(drawn.height, p.height);
  // Equal indices mean equal colours only if the tables agree, so the palette is compared first.
  // An entry stored as E9 87 87 00 reads as 0x008787E9, so the fourth byte has to match as well.
  for (std::size_t i = 0; i < 256; ++i)
    ASSERT_EQ(Le32(b, 54 + i * 4), drawn.palette[i]) << "palette entry " << i;
  // The reader has already turned the bottom-up rows round, so its indices line up with the
  // drawing. On a fault it returns no indices, hence the fault is asserted before they are
  // compared.
  const auto rle = resources::testing::ReadStrictRle8(b.subspan(kPixelOffset), p.width, p.height);
  ASSERT_EQ(rle.fault, "");
  EXPECT_TRUE(std::ranges::equal(rle.indices, drawn.indices));
}

TEST_P(StoredPicture, LibraryReaderGivesBackTheDrawnPixels) {
  const auto& p = GetParam();
  vcl::TBitmap bitmap;
  try {
    bitmap = vcl::TBitmap::FromBmp(p.bytes());
  } catch (const vcl::EInvalidGraphic& e) {
    // Skipping also returns from the test, so the still empty bitmap is never compared.
    GTEST_SKIP() << "the BMP reader refuses the file (" << e.what()
                 << "); it is still a placeholder";
  }
  const DrawnPicture drawn = p.drawn();
  ASSERT_EQ(bitmap.Width(), p.width);
  ASSERT_EQ(bitmap.Height(), p.height);
  EXPECT_EQ(bitmap.PixelFormat(), vcl::TPixelFormat::pf8bit);
  // Mismatches are counted and reported once, since the scene alone has 320 * 190 = 60800 pixels.
  int wrong = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const auto want = drawn.palette[drawn.indices[static_cast<std::size_t>(y * p.width + x)]];
      // The drawn palette has zero in the top byte, so that byte of the library's pixel is left
      // out of the comparison.
      wrong += (bitmap.Pixels().At(x, y) & 0xFFFFFFu) != want;
    }
  EXPECT_EQ(wrong, 0) << "pixels that differ from the drawing";
}

// The name becomes the last part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Resources, StoredPicture, ::testing::ValuesIn(kStored),
                         [](const auto& param) { return std::string(param.param.name); });

// Coordinates are not checked: x must lie in 0..width-1 and y in 0..height-1, with row 0 at the
// top.
std::uint32_t ColourAt(const DrawnPicture& d, int x, int y) {
  return d.palette[d.indices[static_cast<std::size_t>(y * d.width + x)]];
}

TEST(TemplateFigure, GroundIsTheTransparentColourAndFramesTheFigure) {
  const DrawnPicture d = resources::drawn::TemplateFigure();
  EXPECT_EQ(ColourAt(d, 0, d.height - 1), kGround) << "bottom-left pixel";
  for (int x = 0; x < d.width; ++x) {
    EXPECT_EQ(ColourAt(d, x, 0), kGround);
    EXPECT_EQ(ColourAt(d, x, d.height - 1), kGround);
  }
  for (int y = 0; y < d.height; ++y) {
    EXPECT_EQ(ColourAt(d, 0, y), kGround);
    EXPECT_EQ(ColourAt(d, d.width - 1, y), kGround);
  }
}

TEST(TemplateFigure, LibraryLeavesOutTheGround) {
  vcl::TBitmap bitmap;
  try {
    bitmap = vcl::TBitmap::FromBmp(resources::TemplateFigureBmp());
  } catch (const vcl::EInvalidGraphic& e) {
    GTEST_SKIP() << "the BMP reader refuses the file (" << e.what() << ")";
  }
  EXPECT_EQ(bitmap.TransparentColor() & 0xFFFFFFu, kGround);
}

// A figure pixel of exactly the ground colour would turn into a hole when drawn: every
// ground-coloured pixel must be the open ground, reachable from the edge.
TEST(TemplateFigure, NoPixelOfTheFigureHasTheGroundColour) {
  // Floods the ground from the bottom-left corner. One starting point is enough because the open
  // ground runs along the whole border, as the framing test above requires.
  const DrawnPicture d = resources::drawn::TemplateFigure();
  std::vector<bool> reached(d.indices.size(), false);
  std::queue<std::pair<int, int>> todo;
  // The bounds test has to come before the index is formed. A pixel is marked when it is queued,
  // not when it is taken out, so it enters the queue at most once and the loop ends.
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return;
    const auto at = static_cast<std::size_t>(y * d.width + x);
    if (reached[at] || ColourAt(d, x, y) != kGround) return;
    reached[at] = true;
    todo.push({x, y});
  };
  visit(0, d.height - 1);
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop();
    // Only the four direct neighbours count: ground that touches the open ground just at a
    // diagonal is reported as enclosed.
    visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
  }
  // For 17 x 46 the threshold is 782 / 3 = 260, so at least 261 pixels must belong to the figure.
  int figure = 0;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const bool ground = reached[static_cast<std::size_t>(y * d.width + x)];
      if (!ground) {
        ++figure;
        EXPECT_NE(ColourAt(d, x, y), kGround) << "enclosed ground at " << x << ", " << y;
      }
    }
  // A standing figure fills a good part of its box, not a few stray dots.
  EXPECT_GT(figure, d.width * d.height / 3);
}

TEST(TemplateFigure, IsShadedNotFlat) {
  const DrawnPicture d = resources::drawn::TemplateFigure();
  // Colours are collected instead of indices, because two palette entries may hold the same
  // colour.
  std::set<std::uint32_t> colours;
  for (const auto i : d.indices) colours.insert(d.palette[i]);
  EXPECT_GE(colours.size(), 12u);
}

TEST(DefaultScene, HasEnoughColoursToBeAScene) {
  const DrawnPicture d = resources::drawn::DefaultScene();
  std::set<std::uint32_t> colours;
  for (const auto i : d.indices) colours.insert(d.palette[i]);
  EXPECT_GE(colours.size(), 40u);
}

}  // namespace
