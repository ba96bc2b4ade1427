/*
 * Builds small BMPs in memory field by field, decodes them and compares pixels, palette, alpha
 * flag or error with values worked out by hand. Most tests fill a BmpFields, pass it through
 * BuildBmp or BuildDib and read the result as a string of palette indices or as raw pixels. The
 * RLE, scalar-against-SIMD and cancellation tests also parse the header themselves and call the
 * row or RLE decoder on a surface of their own, which shows what the whole-file call hides: pixels
 * left unwritten and differences between decoders. The tests share only constants and helpers that
 * work on copies, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stop_token>
#include <string>

#include "BmpBuilder.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/codecs/BmpHeader.h"
#include "vcl/graphics/codecs/BmpRle.h"
#include "vcl/graphics/codecs/BmpRows.h"

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;
using bmptest::BuildDib;
using vcl::Pixel;
using vcl::codec::DecodeBmpFile;
using vcl::codec::DecodedImage;
using vcl::codec::DecodeError;
using vcl::codec::DecodeResult;
using Bytes = std::vector<std::uint8_t>;

// Values of the header's compression field. 0, the default in BmpFields, is plain BI_RGB; the two
// bit-field values differ in that 6 also calls for an alpha mask.
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

// Entry 0 is a colour no test writes on purpose, so untouched pixels stand out.
const std::vector<Pixel> kPalette = {0xFFFF00FF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

// The picture as palette indices, top row first, rows split by '/'; '?' for other colours.
std::string Indices(const DecodeResult& result) {
  // A failed decode turns into text as well, so a comparison with an expected picture fails with
  // the error number in the message. Tests that want a failure compare with that text directly.
  const auto* image = std::get_if<DecodedImage>(&result);
  if (image == nullptr) return "error " + std::to_string(static_cast<int>(std::get<1>(result)));
  std::string out;
  for (int y = 0; y < image->pixels.Height(); ++y) {
    if (y > 0) out += '/';
    for (int x = 0; x < image->pixels.Width(); ++x) {
      const Pixel p = image->pixels.At(x, y);
      char c = '?';
      for (std::size_t i = 0; i < kPalette.size(); ++i) {
        // The whole pixel is compared, alpha included, so a palette colour that came out with the
        // wrong alpha shows as '?' and not as its index.
        if (kPalette[i] == p) c = static_cast<char>('0' + i);
      }
      // The palette holds no black, so 'k' marks pixels whose index lies past the end of the
      // table.
      if (p == vcl::clBlack) c = 'k';
      out += c;
    }
  }
  return out;
}

// Works on its own copy, so the shared kGood stays whole. The size has to be below the current
// one: a larger one would append zero bytes instead of cutting.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// Rows are padded to a multiple of 4 bytes: at width 2 the 6 colour bytes become (6 + 3) / 4 * 4 =
// 8. The absolute height lets a top-down picture get the same amount of data.
BmpFields Rgb24(int width, int height) {
  BmpFields f;
  f.width = width;
  f.height = height;
  f.bits.assign(static_cast<std::size_t>((width * 3 + 3) / 4 * 4 * std::abs(height)), 0x40);
  return f;
}

// Copies the value, lets the callback change the copy through a reference and returns it. That
// lets a table row state its one deviation from a good fixture inside an expression.
template <class T>
T With(T value, auto change) {
  change(value);
  return value;
}

struct ErrorCase {
  const char* name;
  Bytes file;
  DecodeError error;
};

class BmpErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(BmpErrors, GiveTheirError) {
  const auto result = DecodeBmpFile(GetParam().file);
  // A null pointer here means that the file decoded after all, so the assertion has to come before
  // the dereference.
  const auto* error = std::get_if<DecodeError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(*error, GetParam().error);
}

// One pixel with a full table of 256 entries, 1024 bytes in the file. A cut 100 bytes after the
// header therefore lands inside the table, well before the pixel data.
BmpFields Paletted8() {
  BmpFields f;
  f.bitsPerPixel = 8;
  f.palette.assign(256, 0xFF102030);
  f.bits = {0, 0, 0, 0};
  return f;
}

// Takes 14 + 40 + 2 * 8 = 70 bytes. The cuts below count on this layout: 14 leaves the file header
// alone, 40 ends inside the information header and 69 drops the last pixel byte.
const Bytes kGood = BuildBmp(Rgb24(2, 2));

// The two errors split by what is damaged. Headers and masks that are cut, contradictory or out of
// range give Invalid, while a sound header followed by too few table or pixel bytes gives
// ReadError.
INSTANTIATE_TEST_SUITE_P(
    Messages, BmpErrors,
    testing::Values(
        ErrorCase{"ZeroBytes", {}, DecodeError::Invalid},
        ErrorCase{"FileHeaderOnly", Cut(kGood, 14), DecodeError::Invalid},
        ErrorCase{"InfoHeaderCut", Cut(kGood, 40), DecodeError::Invalid},
        ErrorCase{"WrongSignature", With(kGood, [](Bytes& b) { b[1] = 'A'; }),
                  DecodeError::Invalid},
        ErrorCase{"TwoPlanes", BuildBmp(With(Rgb24(2, 2), [](auto& f) { f.planes = 2; })),
                  DecodeError::Invalid},
        ErrorCase{"MasksCut",
                  Cut(BuildBmp(With(Rgb24(1, 1),
                                    [](auto& f) {
                                      // With a 40-byte header the three masks come after it and
                                      // take 12 bytes. The cut keeps 8 of them, so the third mask
                                      // is missing.
                                      f.bitsPerPixel = 32;
                                      f.compression = kBitFields;
                                      f.masks = {0xFF0000, 0xFF00, 0xFF};
                                    })),
                      14 + 40 + 8),
                  DecodeError::Invalid},
        ErrorCase{"ColourTableCutShort", Cut(BuildBmp(Paletted8()), 14 + 40 + 100),
                  DecodeError::ReadError},
        ErrorCase{"ColourTableLongerThanFile",
                  BuildBmp(With(Paletted8(), [](auto& f) { f.coloursUsed = 0x40000000; })),
                  DecodeError::ReadError},
        ErrorCase{"PixelDataCutShort", Cut(kGood, kGood.size() - 1), DecodeError::ReadError},
        ErrorCase{"Embedded JPEG", BuildBmp(With(Rgb24(2, 2), [](auto& f) { f.compression = 4; })),
                  DecodeError::Invalid},
        ErrorCase{"SixtyFourBits",
                  BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.bitsPerPixel = 64; })),
                  DecodeError::Invalid},
        ErrorCase{"Rle8AtFourBits",
                  BuildBmp(With(Rgb24(1, 1),
                                [](auto& f) {
                                  f.bitsPerPixel = 4;
                                  f.compression = kRle8;
                                })),
                  DecodeError::Invalid},
        ErrorCase{"UnknownHeaderSize",
                  BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.headerSize = 66; })),
                  DecodeError::Invalid},
        ErrorCase{"NegativeWidth", BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.width = -4; })),
                  DecodeError::Invalid},
        ErrorCase{"ZeroWidth", BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.width = 0; })),
                  DecodeError::Invalid},
        ErrorCase{"ZeroHeight", BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.height = 0; })),
                  DecodeError::Invalid},
        ErrorCase{"MostNegativeHeight",
                  BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.height = INT32_MIN; })),
                  DecodeError::Invalid},
        ErrorCase{"Huge",
                  BuildBmp(With(Rgb24(1, 1),
                                [](auto& f) {
                                  // 3,000,000 x 2,000,000 is 6 * 10^12 pixels, which no 32-bit
                                  // product can hold. The file is far too short as well, so
                                  // Invalid instead of ReadError shows that the size is refused
                                  // before the pixel data is measured.
                                  f.width = 3000000;
                                  f.height = 2000000;
                                })),
                  DecodeError::Invalid},
        ErrorCase{"HugeTopDown",
                  BuildBmp(With(Rgb24(1, 1),
                                [](auto& f) {
                                  // 40,000 x 40,000 is 1.6 * 10^9, which still fits a signed
                                  // 32-bit count, but at 4 bytes a pixel the surface would need
                                  // 6.4 * 10^9 bytes. The negative height checks that the limit
                                  // applies to the magnitude.
                                  f.width = 40000;
                                  f.height = -40000;
                                })),
                  DecodeError::Invalid},
        ErrorCase{"TallerThanAnySide",
                  BuildBmp(With(Rgb24(1, 1), [](auto& f) { f.height = 1 << 21; })),
                  DecodeError::Invalid},
        // RLE cannot bound its output; a few bytes may not ask for 400 million pixels.
        ErrorCase{"RleFarBeyondItsData",
                  BuildBmp(With(Paletted8(),
                                [](auto& f) {
                                  f.compression = kRle8;
                                  f.width = 20000;
                                  f.height = 20000;
                                  f.bits = {0, 1};
                                })),
                  DecodeError::Invalid}),
    [](const auto& tp) {
      // Google Test accepts only letters, digits and underscores in parameter names, so the space
      // in a readable case name has to go. The names must still differ from each other afterwards.
      std::string name = tp.param.name;
      std::erase(name, ' ');
      return name;
    });

// Pixel data: index 2 then 0 at the offset; the gap holds index 1 twice.
BmpFields OffsetFixture(std::optional<std::uint32_t> offset) {
  BmpFields f;
  f.width = 2;
  f.bitsPerPixel = 8;
  f.palette = kPalette;
  f.gap = {1, 1, 0, 0};
  f.bits = {2, 0, 0, 0};
  f.offset = offset;
  return f;
}

TEST(BmpOffset, DataStartsAtTheOffsetOnlyWhenItLiesPastTheTableAndInsideTheFile) {
  // The table ends at byte 70, the gap fills 70 to 73, and the pixel row 74 to 77, so the file is
  // 78 bytes long. Offset 74 reads "20"; an offset before 70, or at 78 and beyond, falls back to
  // byte 70 and reads the gap as "11". Offset 70 itself gives the same picture by being honoured.
  const std::uint32_t tableEnd = 14 + 40 + 16;
  struct Case {
    const char* name;
    std::optional<std::uint32_t> offset;
    const char* expected;
  } cases[] = {
      {"gap honoured", std::nullopt, "20"},
      {"offset right after the table", tableEnd, "11"},
      {"offset inside the colour table", tableEnd - 4, "11"},
      {"offset zero", 0, "11"},
      {"offset at the end of the file", tableEnd + 8, "11"},
      {"offset far past the file", 0xFFFFFFF0u, "11"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Indices(DecodeBmpFile(BuildBmp(OffsetFixture(c.offset)))), c.expected) << c.name;
  }
}

struct RleCase {
  const char* name;
  std::uint32_t compression;
  int width;
  int height;
  Bytes data;
  const char* expected;  // top row first
};

class BmpRle : public testing::TestWithParam<RleCase> {};

TEST_P(BmpRle, PlaysItsCommands) {
  const RleCase& c = GetParam();
  BmpFields f;
  f.width = c.width;
  f.height = c.height;
  // The depth has to match the compression: RLE8 goes with 8 bits and RLE4 with 4, and a mismatch
  // is refused as Invalid before any command is played.
  f.bitsPerPixel = c.compression == kRle8 ? 8 : 4;
  f.compression = c.compression;
  f.palette = kPalette;
  f.bits = c.data;
  const DecodeResult decoded = DecodeBmpFile(BuildBmp(f));
  EXPECT_EQ(Indices(decoded), c.expected);
  // Comes after the string comparison so that a failure first prints the error text, and before
  // the second half, which dereferences the decoded picture.
  ASSERT_TRUE(decoded);

  // The player writes every pixel itself, whatever the raster held before.
  const Bytes dib = BuildDib(f);
  // The second pass calls the player directly. The DIB has no file header, so TableEnd counts from
  // the information header, and as the fixture has no gap the commands start right there.
  const auto header = vcl::codec::bmp::ParseDibHeader(dib, {});
  ASSERT_TRUE(header);
  // Has 256 entries although the palette has four, so that any 8-bit index finds one; the rest are
  // black, as in a decoded file.
  std::vector<Pixel> lut(256, vcl::clBlack);
  std::copy(kPalette.begin(), kPalette.end(), lut.begin());
  // Differs from the palette colours and from black. A pixel that the player merely skipped would
  // keep this value and break the comparison with the whole-file result.
  constexpr Pixel kUntouched = 0x12345678;
  vcl::Surface out(c.width, c.height, kUntouched);
  vcl::codec::bmp::DecodeRle(*header, lut.data(),
                             std::span(dib).subspan(static_cast<std::size_t>(header->TableEnd())),
                             out);
  EXPECT_EQ(out, decoded->pixels);
}

// Commands are byte pairs: a count and a value, or 0 and an escape. In RunsAndEndOfLine, 2 1 and 1
// 3 write "113" into the bottom row, 0 0 moves up, 3 2 writes "222" and 0 1 ends. In
// DeltaSkipsToEntry0, one pixel leaves x at 1 and the delta 1 1 moves to x 2 in the next row, so
// the skipped pixels take entry 0. Runs that are too long are clipped and do not wrap: 5 1 in a
// row of 3 gives "111" with nothing in the row above.
INSTANTIATE_TEST_SUITE_P(
    Commands, BmpRle,
    testing::Values(
        RleCase{"RunsAndEndOfLine", kRle8, 3, 2, {2, 1, 1, 3, 0, 0, 3, 2, 0, 1}, "222/113"},
        RleCase{"EndedEarlyLeavesEntry0", kRle8, 3, 2, {2, 1}, "000/110"},
        RleCase{"EndsInsideACommand", kRle8, 3, 2, {1, 3, 0}, "000/300"},
        RleCase{"EndOfLineEarly", kRle8, 3, 2, {1, 2, 0, 0, 1, 3, 0, 1}, "300/200"},
        RleCase{"EndOfBitmapMidRow", kRle8, 3, 2, {1, 1, 0, 1, 2, 2}, "000/100"},
        RleCase{"DeltaSkipsToEntry0", kRle8, 3, 2, {1, 1, 0, 2, 1, 1, 1, 2, 0, 1}, "002/100"},
        RleCase{"DeltaPastTheBottomStops", kRle8, 2, 2, {0, 2, 0, 9, 2, 1}, "00/00"},
        RleCase{
            "DeltaOverWholeRows", kRle8, 3, 4, {1, 1, 0, 2, 1, 2, 1, 3, 0, 1}, "000/003/000/100"},
        RleCase{"DeltaWithinTheRow", kRle8, 4, 1, {1, 1, 0, 2, 2, 0, 1, 2, 0, 1}, "1002"},
        RleCase{"AbsoluteRunPadded", kRle8, 4, 1, {0, 3, 1, 2, 3, 99, 1, 1, 0, 1}, "1231"},
        RleCase{"AbsoluteRunCutByTheEnd", kRle8, 4, 1, {0, 4, 3, 2}, "3200"},
        RleCase{"RunClippedAtTheRowEnd", kRle8, 3, 2, {5, 1, 1, 2}, "000/111"},
        RleCase{"AbsoluteRunClipped", kRle8, 2, 2, {0, 3, 1, 2, 3, 0, 1, 3}, "00/12"},
        RleCase{"Rle4RunAlternates", kRle4, 5, 1, {5, 0x12, 0, 1}, "12121"},
        RleCase{"Rle4AbsoluteRun", kRle4, 5, 1, {0, 3, 0x12, 0x30, 2, 0x33}, "12333"},
        RleCase{
            "Rle4AbsoluteRunPadded", kRle4, 6, 1, {0, 5, 0x12, 0x31, 0x20, 0, 1, 0x30}, "123123"},
        RleCase{"Rle4DeltaAndEarlyEnd", kRle4, 4, 2, {0, 2, 2, 1, 2, 0x11}, "0011/0000"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(BmpRle, NegativeHeightRunsTopDown) {
  BmpFields f;
  f.width = 2;
  f.height = -2;
  f.bitsPerPixel = 8;
  f.compression = kRle8;
  f.palette = kPalette;
  // The first run of two 1s goes to the top row because the height is negative. With a positive
  // height the same commands would give "22/11".
  f.bits = {2, 1, 0, 0, 2, 2, 0, 1};
  EXPECT_EQ(Indices(DecodeBmpFile(BuildBmp(f))), "11/22");
}

TEST(BmpRows, BottomUpUnlessTheHeightIsNegative) {
  for (const int height : {2, -2}) {
    BmpFields f;
    f.width = 3;
    f.height = height;
    f.bitsPerPixel = 4;
    f.palette = kPalette;
    // Three 4-bit pixels take 2 bytes and are padded to 4, so the first file row reads 1 2 3 and
    // the second 3 3 1. The low half of the second byte belongs to no pixel.
    f.bits = {0x12, 0x30, 0, 0, 0x33, 0x10, 0, 0};
    EXPECT_EQ(Indices(DecodeBmpFile(BuildBmp(f))), height > 0 ? "331/123" : "123/331") << height;
  }
}

// Where the processor has SIMD the plain 24- and 32-bit rows never run on their own, so both
// decode the same inputs here: every width around the vector sizes, both row orders, alpha
// kept or all zero, and outputs large enough to be written around the cache.
TEST(BmpRows, ScalarAndSimdDecodersAgree) {
  struct Case {
    const char* what;
    int bits;
    std::vector<std::uint32_t> masks;  // empty: plain BI_RGB
    bool zeroAlpha;
  } const layouts[] = {
      {"24-bit", 24, {}, false},
      {"32-bit B G R X", 32, {}, false},
      {"32-bit with alpha", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, false},
      {"32-bit with an all-zero alpha", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true},
  };
  // Widths 17, 33 and 2049 are one more than a power of two, so a decoder that works in blocks is
  // left with a single pixel at the end of the row. The last size fills more than 16 million
  // output bytes.
  const struct {
    int width, height;
  } sizes[] = {{1, 3}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {17, 2}, {33, 3}, {2049, 2048}};
  // A fixed start makes the pixel bytes the same in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  for (const Case& c : layouts) {
    for (const auto& size : sizes) {
      for (const bool topDown : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(size.width) + " x " +
                     std::to_string(size.height) + (topDown ? " top-down" : ""));
        BmpFields f;
        f.width = size.width;
        f.height = topDown ? -size.height : size.height;
        f.bitsPerPixel = static_cast<std::uint16_t>(c.bits);
        if (!c.masks.empty()) {
          // A 56-byte header has room for four masks; the fourth is the alpha mask that these
          // layouts need.
          f.headerSize = 56;
          f.compression = kBitFields;
          f.masks = c.masks;
        }
        // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) /
        // 32 = 4 words, 16 bytes.
        const std::size_t rowBytes = (static_cast<std::size_t>(size.width) * c.bits + 31) / 32 * 4;
        f.bits.resize(rowBytes * static_cast<std::size_t>(size.height));
        for (std::size_t i = 0; i < f.bits.size(); ++i) {
          // The top byte is taken further down because the low bits of such a generator repeat
          // after short periods. The seed also advances where the alpha byte is then forced to
          // zero.
          seed = seed * 1664525u + 1013904223u;
          const bool alphaByte = c.bits == 32 && i % 4 == 3;
          f.bits[i] = alphaByte && c.zeroAlpha ? 0 : static_cast<std::uint8_t>(seed >> 24);
        }
        const Bytes dib = BuildDib(f);
        auto header = vcl::codec::bmp::ParseDibHeader(dib, {});
        ASSERT_TRUE(header);
        const auto bits = std::span(dib).subspan(static_cast<std::size_t>(header->TableEnd()));
        // DecodeRows gets a bare pointer and no length, so the caller has to make sure that the
        // whole raster is there.
        ASSERT_GE(bits.size(), header->RasterBytes());
        const std::vector<Pixel> lut(256, vcl::clBlack);
        vcl::Surface fastest(size.width, size.height);
        vcl::Surface scalar(size.width, size.height);
        using vcl::codec::bmp::RowDecoders;
        const bool fastestAlpha = vcl::codec::bmp::DecodeRows(*header, lut.data(), bits.data(),
                                                              fastest, RowDecoders::Fastest);
        const bool scalarAlpha = vcl::codec::bmp::DecodeRows(*header, lut.data(), bits.data(),
                                                             scalar, RowDecoders::Scalar);
        EXPECT_EQ(fastestAlpha, scalarAlpha);
        // The return value is true only when there is an alpha mask and some pixel has a non-zero
        // alpha. It covers the whole picture, so both decoders must agree on it before their
        // pixels can match.
        EXPECT_EQ(fastestAlpha, !c.masks.empty() && !c.zeroAlpha);
        ASSERT_TRUE(fastest.Data() == scalar.Data());
        // And the scalar rows are right, not merely alike: the last pixel of the first file row.
        const int y = topDown ? 0 : size.height - 1;
        // The last pixel is the one that a vector loop leaves to its tail. Its bytes are stored as
        // B G R, hence the reversed indices. At 24 bits p[3] would belong to the padding or the
        // next row, but the alpha flag is false there and it is not read.
        const std::uint8_t* p = f.bits.data() + (size.width - 1) * c.bits / 8;
        const Pixel expected =
            vcl::MakePixel(p[2], p[1], p[0], fastestAlpha ? p[3] : static_cast<std::uint8_t>(255));
        EXPECT_EQ(scalar.At(size.width - 1, y), expected);
      }
    }
  }
}

// A preview that is cancelled stops its decode: the rows are left undecoded and the picture
// is refused, in every layout and in RLE.
TEST(BmpRows, AStoppedDecodeLeavesTheRowsAndFails) {
  struct Case {
    const char* what;
    int bits;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;
  } const cases[] = {
      {"1-bit", 1, 0, {}},
      {"8-bit", 8, 0, {}},
      {"24-bit", 24, 0, {}},
      {"32-bit", 32, 0, {}},
      {"16-bit 5-6-5", 16, kBitFields, {0xF800, 0x07E0, 0x001F}},
      {"RLE8", 8, kRle8, {}},
  };
  constexpr int kWidth = 16;
  // Several bands of rows: enough that stopping at the first saves nearly all the work.
  const int height = 3 * vcl::codec::bmp::StopBandRows(kWidth);
  constexpr Pixel kUntouched = 0x12345678;
  std::stop_source cancelled;
  // The stop is requested before any decoding starts, so the outcome does not depend on timing and
  // needs no second thread.
  cancelled.request_stop();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BmpFields f;
    f.width = kWidth;
    f.height = height;
    f.bitsPerPixel = static_cast<std::uint16_t>(c.bits);
    f.compression = c.compression;
    f.masks = c.masks;
    if (c.bits <= 8) f.palette = kPalette;
    if (c.compression == kRle8) {
      // A run of colour 1 across each row, then its end.
      for (int y = 0; y < height; ++y) f.bits.insert(f.bits.end(), {kWidth, 1, 0, 0});
      // End of bitmap. The commands before it cover every row fully, so the unstopped pass has no
      // gaps that could be mistaken for skipped work.
      f.bits.insert(f.bits.end(), {0, 1});
    } else {
      // At 8 bits 0x55 is index 85, past the four palette entries, and reads the black part of the
      // lookup table. What matters is only that each decoded pixel is opaque and so cannot equal
      // kUntouched, whose alpha is 0x12.
      f.bits.assign(static_cast<std::size_t>((kWidth * c.bits + 31) / 32 * 4) * height, 0x55);
    }
    const Bytes dib = BuildDib(f);
    auto header = vcl::codec::bmp::ParseDibHeader(dib, {});
    ASSERT_TRUE(header);
    const auto bits = std::span(dib).subspan(static_cast<std::size_t>(header->TableEnd()));
    std::vector<Pixel> lut(256, vcl::clBlack);
    std::copy(kPalette.begin(), kPalette.end(), lut.begin());
    // The second pass is the control: with the same input and no stop, not one pixel may keep the
    // fill colour. Without it the first count would also pass for a decoder that never writes.
    for (const bool stop : {true, false}) {
      vcl::Surface out(kWidth, height, kUntouched);
      // A default stop_token has no source behind it, so it can never report a stop.
      const std::stop_token token = stop ? cancelled.get_token() : std::stop_token();
      if (c.compression == kRle8)
        vcl::codec::bmp::DecodeRle(*header, lut.data(), bits, out, token);
      else
        vcl::codec::bmp::DecodeRows(*header, lut.data(), bits.data(), out,
                                    vcl::codec::bmp::RowDecoders::Fastest, token);
      const auto untouched = std::count(out.Data().begin(), out.Data().end(), kUntouched);
      EXPECT_EQ(untouched, stop ? std::ptrdiff_t{kWidth} * height : 0) << "stopped: " << stop;
    }
    const Bytes file = BuildBmp(f);
    // The file must decode without the token; only then does the failure below come from the
    // cancellation and not from the fixture. A stopped decode has no error of its own and reports
    // Invalid, which the picture class turns into an exception.
    EXPECT_TRUE(DecodeBmpFile(file));
    const DecodeResult stopped = DecodeBmpFile(file, cancelled.get_token());
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.Error(), DecodeError::Invalid);
    vcl::TPicture picture;
    EXPECT_THROW(picture.LoadFromBytes(file, "cancelled.bmp", cancelled.get_token()),
                 vcl::EInvalidGraphic);
  }
}

TEST(BmpRows, EveryIndexedDepthAndRowPadding) {
  // Pixels are packed from the high bits down. At 2 bits 0b00011011 gives 0 1 2 3, and the top two
  // bits of the next byte give the fifth pixel, 2.
  struct Case {
    int bits;
    int width;
    Bytes data;  // one row, padded
    const char* expected;
  } cases[] = {
      {1, 10, {0b10110000, 0b01000000, 0, 0}, "1011000001"},
      {2, 5, {0b00011011, 0b10000000, 0, 0}, "01232"},
      {4, 3, {0x21, 0x30, 0, 0}, "213"},
      {8, 5, {3, 2, 1, 0, 3, 0, 0, 0}, "32103"},
  };
  for (const auto& c : cases) {
    BmpFields f;
    f.width = c.width;
    f.height = 2;
    f.bitsPerPixel = static_cast<std::uint16_t>(c.bits);
    f.palette = kPalette;
    // A 1-bit picture can address only two colours, so its table is cut to two entries; the deeper
    // ones keep all four.
    f.palette.resize(std::min<std::size_t>(4, std::size_t{1} << c.bits));
    f.bits = c.data;
    // The same row twice: if the padding were counted wrongly, the second row would start at the
    // wrong byte and differ from the first.
    f.bits.insert(f.bits.end(), c.data.begin(), c.data.end());
    EXPECT_EQ(Indices(DecodeBmpFile(BuildBmp(f))), std::string(c.expected) + "/" + c.expected)
        << c.bits << " bits";
  }
}

TEST(BmpPalette, EntriesAreOpaqueAndIndicesPastTheEndAreBlack) {
  BmpFields f;
  f.width = 3;
  f.bitsPerPixel = 8;
  // Both entries come out with alpha 0xFF, in the pixels and in the returned palette alike. Index
  // 2 in the data has no entry and becomes black.
  f.palette = {0x00FF0000, 0x8000FF00};  // reserved bytes 0 and 0x80: not alpha
  f.bits = {0, 1, 2, 0};
  const auto result = DecodeBmpFile(BuildBmp(f));
  const auto& image = std::get<DecodedImage>(result);
  EXPECT_EQ(image.pixels.Data(), (vcl::PixelVector{0xFFFF0000, 0xFF00FF00, vcl::clBlack}));
  EXPECT_EQ(image.palette, (std::vector<Pixel>{0xFFFF0000, 0xFF00FF00}));
  EXPECT_FALSE(image.hasAlpha);
}

TEST(BmpBitFields, ChannelsOfAnyWidthScaleExactly) {
  // Expected is sample * 255 / (largest value of the field), rounded to nearest. Two bits with
  // sample 1 give 255 / 3 = 85; five bits with sample 16 give 16 * 255 / 31 = 131.6, so 132.
  struct Case {
    std::uint32_t mask;
    std::uint32_t sample;  // before shifting into the mask
    std::uint8_t expected;
  } cases[] = {
      {0x1, 1, 255},
      {0x6, 1, 85},
      {0x6, 2, 170},
      {0x700000, 3, 109},
      {0x700000, 5, 182},
      {0x1F, 16, 132},
      {0x7E0, 33, 134},
      {0x3FF, 512, 128},
      {0x3FFFF, 131071, 127},
      {0x3FFFF, 131072, 128},
      {0xFFFFFFFF, 0x7FFFFFFF, 127},
      {0xFFFFFFFF, 0x80000000, 128},
  };
  for (const auto& c : cases) {
    // Finds the lowest set bit of the mask, which is where the sample has to be placed. The search
    // ends only on a set bit, so a case with a zero mask must not be added.
    int shift = 0;
    while (!((c.mask >> shift) & 1)) ++shift;
    const std::uint32_t px = c.sample << shift;
    BmpFields f;
    f.bitsPerPixel = 32;
    f.compression = kBitFields;
    f.masks = {c.mask, 0, 0};  // green and blue absent: they read 0
    f.bits = {static_cast<std::uint8_t>(px), static_cast<std::uint8_t>(px >> 8),
              static_cast<std::uint8_t>(px >> 16), static_cast<std::uint8_t>(px >> 24)};
    const auto result = DecodeBmpFile(BuildBmp(f));
    ASSERT_TRUE(std::holds_alternative<DecodedImage>(result));
    EXPECT_EQ(std::get<DecodedImage>(result).pixels.At(0, 0), vcl::MakePixel(c.expected, 0, 0))
        << std::hex << "mask " << c.mask << " sample " << c.sample;
  }
}

// Every field width, low and high in the pixel, at both sides of every rounding step: the
// decoder scales by table, the reference divides.
TEST(BmpBitFields, EveryWidthMatchesTheExactDivision) {
  for (int width = 1; width <= 32; ++width) {
    // Shifting a 32-bit value by 32 is undefined in C++, so the full width needs its own branch.
    const std::uint32_t max = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    std::vector<std::uint32_t> samples{0, 1, max - 1, max, max / 2, max / 2 + 1};
    for (std::uint64_t c = 1; c < 256; ++c) {
      // The exact boundary is (2c - 1) * max / 510, rounded up to a whole sample. For 10 bits and
      // c = 128 that is (255 * 1023 + 509) / 510 = 512: sample 511 still gives 127 and 512 gives
      // 128. The product can exceed 32 bits, hence the 64-bit counter.
      const std::uint64_t step = ((2 * c - 1) * max + 509) / 510;  // first sample giving c
      for (std::uint64_t v = step > 0 ? step - 1 : 0; v <= std::min<std::uint64_t>(step + 1, max);
           ++v)
        samples.push_back(static_cast<std::uint32_t>(v));
    }
    // The field sits once at the bottom and once at the top of the pixel. At width 32 both shifts
    // are 0 and the same picture is decoded twice.
    for (const int shift : {0, 32 - width}) {
      SCOPED_TRACE("width " + std::to_string(width) + " shift " + std::to_string(shift));
      const std::uint32_t mask = max << shift;
      BmpFields f;
      // All samples go into one row, one pixel each. There are at most 6 + 255 * 3 = 771 of them,
      // and a width needs just two decodes.
      f.width = static_cast<std::int32_t>(samples.size());
      f.bitsPerPixel = 32;
      f.compression = kBitFields;
      f.masks = {mask, 0, 0};
      for (const std::uint32_t v : samples)
        for (int byte = 0; byte < 4; ++byte)
          f.bits.push_back(static_cast<std::uint8_t>((v << shift) >> (8 * byte)));
      const auto result = DecodeBmpFile(BuildBmp(f));
      ASSERT_TRUE(std::holds_alternative<DecodedImage>(result));
      const auto& pixels = std::get<DecodedImage>(result).pixels;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        // Adding max before dividing by 2 * max rounds to nearest. A tie cannot happen, because
        // max is odd while 510 times the sample is even. 64 bits are needed, as a 32-bit sample
        // times 510 would overflow.
        const auto expected = static_cast<std::uint8_t>((std::uint64_t{samples[i]} * 510 + max) /
                                                        (std::uint64_t{max} * 2));
        ASSERT_EQ(vcl::PixelR(pixels.At(static_cast<int>(i), 0)), expected)
            << "sample " << samples[i];
      }
    }
  }
}

TEST(BmpBitFields, SixteenBitFieldsWithAlpha) {
  BmpFields f;
  f.headerSize = 124;
  f.width = 2;
  f.bitsPerPixel = 16;
  f.compression = kBitFields;
  f.masks = {0xF00, 0x0F0, 0x00F, 0xF000};  // 4-4-4-4
  // The first pixel is 0x8A5F, low byte first: alpha 8, red A, green 5, blue F. Each 4-bit value
  // is scaled by 255 / 15 = 17, which doubles the digit and gives 0x88AA55FF.
  f.bits = {0x5F, 0x8A, 0x00, 0xF0};
  const auto result = DecodeBmpFile(BuildBmp(f));
  const auto& image = std::get<DecodedImage>(result);
  EXPECT_TRUE(image.hasAlpha);
  EXPECT_EQ(image.pixels.Data(), (vcl::PixelVector{0x88AA55FF, 0xFF000000}));
}

struct AlphaCase {
  const char* name;
  std::uint32_t headerSize;
  std::uint32_t compression;
  std::vector<std::uint32_t> masks;
  std::uint32_t first, second;  // two 32-bit samples
  bool hasAlpha;
  Pixel expectedFirst, expectedSecond;
};

TEST(BmpAlpha, OnlyARealAlphaChannelIsKept) {
  // Two pixels are needed because alpha is judged over the whole picture: one non-zero value keeps
  // the zero in the other pixel, while two zeros make both opaque. In the BI_ALPHABITFIELDS case
  // the masks pick red 0x20, green 0x10, blue 0x80 and alpha 0x30 out of 0x80102030, which gives
  // 0x30201080.
  const AlphaCase cases[] = {
      {"V5 alpha mask",
       124,
       kBitFields,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       0x80102030,
       0x00405060,
       true,
       0x80102030,
       0x00405060},
      {"V5 alpha all zero reads opaque",
       124,
       kBitFields,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       0x00102030,
       0x00405060,
       false,
       0xFF102030,
       0xFF405060},
      {"BI_RGB high byte is not alpha",
       40,
       0,
       {},
       0x80102030,
       0x00405060,
       false,
       0xFF102030,
       0xFF405060},
      {"no alpha mask in a 40-byte header",
       40,
       kBitFields,
       {0xFF, 0xFF00, 0xFF0000},
       0x80102030,
       0x00405060,
       false,
       0xFF302010,
       0xFF605040},
      {"BI_ALPHABITFIELDS",
       40,
       kAlphaBitFields,
       {0xFF00, 0xFF0000, 0xFF000000, 0xFF},
       0x80102030,
       0x00405060,
       true,
       0x30201080,
       0x60504000},
      {"BI_ALPHABITFIELDS after a 52-byte header: the alpha mask follows it",
       52,
       kAlphaBitFields,
       {0xFF00, 0xFF0000, 0xFF000000, 0xFF},
       0x80102030,
       0x00405060,
       true,
       0x30201080,
       0x60504000},
      {"V5 BI_RGB with an alpha mask",
       124,
       0,
       {0, 0, 0, 0xFF000000},
       0x80102030,
       0x00405060,
       true,
       0x80102030,
       0x00405060},
  };
  for (const auto& c : cases) {
    BmpFields f;
    f.headerSize = c.headerSize;
    f.width = 2;
    f.bitsPerPixel = 32;
    f.compression = c.compression;
    f.masks = c.masks;
    for (std::uint32_t v : {c.first, c.second}) {
      // Samples are stored low byte first, so 0x80102030 is written as 30 20 10 80.
      for (int i = 0; i < 4; ++i) f.bits.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    const auto result = DecodeBmpFile(BuildBmp(f));
    ASSERT_TRUE(std::holds_alternative<DecodedImage>(result)) << c.name;
    const auto& image = std::get<DecodedImage>(result);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha) << c.name;
    EXPECT_EQ(image.pixels.Data(), (vcl::PixelVector{c.expectedFirst, c.expectedSecond})) << c.name;
  }
}

// The bytes in a buffer of exactly their size, so the address sanitizer sees any read past.
DecodeResult DecodeExactBuffer(const Bytes& bytes, bool file) {
  const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  const std::span<const std::uint8_t> view(exact.get(), bytes.size());
  return file ? DecodeBmpFile(view) : vcl::codec::DecodeDib(view);
}

// A 52-byte header holds three masks; BI_ALPHABITFIELDS needs a fourth, which must follow
// the header. Here the data ends with the header.
TEST(BmpBitFields, AlphaMaskMissingAfterA52ByteHeaderIsInvalid) {
  BmpFields f;
  f.headerSize = 52;
  f.bitsPerPixel = 32;
  f.compression = kAlphaBitFields;
  f.masks = {0xFF0000, 0xFF00, 0xFF};
  const Bytes file = BuildBmp(f);
  // 14 + 52 bytes and nothing more. This makes sure that the builder added no fourth mask and no
  // pixels, so reading the missing mask would run past the buffer.
  ASSERT_EQ(file.size(), 66u);
  EXPECT_EQ(Indices(DecodeExactBuffer(file, true)), "error 0");
  EXPECT_EQ(Indices(DecodeExactBuffer(BuildDib(f), false)), "error 0");
}

// Above 8 bits nothing reads the colour table: a count that cannot fit before the pixels
// leaves the table out instead of making the picture unreadable.
TEST(BmpColourTable, OptionalAboveEightBits) {
  // In a packed DIB the pixels follow the table; the gap stands for a table of 4 bytes.
  struct Case {
    const char* name;
    std::uint32_t coloursUsed;
    std::vector<std::uint8_t> gap;
    // A packed DIB has no data offset to contradict the count. In the second case four colours
    // claim 16 bytes while only 8 follow the header, so that form is left out.
    bool packedToo;
  } cases[] = {
      {"count 0xFFFFFFFF", 0xFFFFFFFF, {}, true},
      {"table would run past the data offset", 4, {1, 2, 3, 4}, false},
      {"table fits before the data offset", 1, {1, 2, 3, 4}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFields f;
    f.coloursUsed = c.coloursUsed;
    f.gap = c.gap;
    f.bits = {0x30, 0x20, 0x10, 0};
    std::vector<DecodeResult> results = {DecodeExactBuffer(BuildBmp(f), true)};
    if (c.packedToo) results.push_back(DecodeExactBuffer(BuildDib(f), false));
    for (const auto& result : results) {
      ASSERT_TRUE(result.Ok()) << "error " << static_cast<int>(result.Error());
      EXPECT_EQ(result->pixels.At(0, 0), vcl::MakePixel(0x10, 0x20, 0x30));
      // The table is not reported even in the case where it fits before the pixels.
      EXPECT_TRUE(result->palette.empty());
    }
  }
}

TEST(BmpDib, PackedAndSplitFormsReadLikeTheFile) {
  BmpFields f;
  f.width = 3;
  f.height = 2;
  f.bitsPerPixel = 8;
  f.palette = kPalette;
  f.bits = {1, 2, 3, 0, 3, 2, 1, 0};
  const Bytes packed = BuildDib(f);
  // Header and table take 40 + 16 = 56 bytes and the pixels the last 8, so the cut falls exactly
  // between the two.
  const std::size_t split = packed.size() - f.bits.size();
  EXPECT_EQ(Indices(vcl::codec::DecodeDib(packed)), "321/123");
  EXPECT_EQ(Indices(vcl::codec::DecodeDib(std::span(packed).first(split),
                                          std::span(packed).subspan(split))),
            "321/123");
  // One byte less leaves the last table entry incomplete. That is an error even though the pixels
  // arrive complete in their own span.
  EXPECT_EQ(Indices(vcl::codec::DecodeDib(std::span(packed).first(split - 1), f.bits)), "error 1");
}

TEST(BmpDib, IconEntriesDecodeTheColourHalfWithItsAlpha) {
  BmpFields f;
  f.width = 1;
  f.height = 4;  // two colour rows, then the AND mask
  f.bitsPerPixel = 32;
  // Only the two colour rows are given; the mask rows that the height counts are absent, and the
  // decode must still succeed. Rows run bottom-up, so the first four bytes become the lower pixel,
  // 0x80102030. Its alpha is kept here without any alpha mask in the header.
  f.bits = {0x30, 0x20, 0x10, 0x80, 0x60, 0x50, 0x40, 0x00};
  const auto result = vcl::codec::DecodeDib(BuildDib(f), {.heightIncludesMask = true});
  const auto& image = std::get<DecodedImage>(result);
  EXPECT_TRUE(image.hasAlpha);
  EXPECT_EQ(image.pixels.Data(), (vcl::PixelVector{0x00405060, 0x80102030}));
  // The same bytes as a plain bitmap: four rows wanted, two given, and no alpha.
  EXPECT_EQ(Indices(vcl::codec::DecodeDib(BuildDib(f))), "error 1");
}

}  // namespace
