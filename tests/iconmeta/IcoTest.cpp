#include <gtest/gtest.h>

#include <stop_token>

#include "HostileIcons.h"
#include "TestFiles.h"
#include "fuzz/SeedDump.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"

namespace {

using iconmeta::Writer;
using vcl::EInvalidGraphic;
using vcl::TIcon;

struct IconCase {
  const char* file;
  int width;  // 0: the file must be refused
  int height;
  const char* reference;  // a PNG of the expected pixels, or nullptr
};

// Outcomes from ico/EXPECTED.tsv; where its source has no reference, ImageMagick's decode of
// the chosen entry stands in.
const IconCase kIcons[] = {
    {"image-rs/bmp-24bpp-mask.ico", 32, 32, "image-rs/ref/bmp-24bpp-mask.ico.png"},
    {"image-rs/bmp-32bpp-alpha.ico", 32, 32, "image-rs/ref/bmp-32bpp-alpha.ico.png"},
    // ImageMagick's decode of this one is shifted sideways; its source only asks for the size.
    {"image-rs/bmp_v5_with_icc.ico", 127, 64, nullptr},
    {"image-rs/lenient-bpp.ico", 256, 256, "image-rs/ref/lenient-bpp.ico.png"},
    {"image-rs/multiple_entries_with_different_bit_depth.ico", 48, 48,
     "image-rs/ref/multiple_entries_with_different_bit_depth.ico.png"},
    {"image-rs/png-32bpp-alpha.ico", 32, 32, "image-rs/ref/png-32bpp-alpha.ico.png"},
    {"image-rs/png_l8.ico", 32, 32, "image-rs/ref/png_l8.ico.png"},
    {"image-rs/png_rgb8.ico", 32, 32, "image-rs/ref/png_rgb8.ico.png"},
    {"image-rs/smile.ico", 32, 32, "image-rs/ref/smile.ico.png"},
    {"image-rs/truncated_mask_32bpp.ico", 64, 64, "im/image-rs_truncated_mask_32bpp-0.png"},
    {"image-rs/two-entry-order-test.ico", 48, 48, "image-rs/ref/two-entry-order-test.ico.png"},
    {"image-rs/bad/Bad_smile-incorrect-image-length.ico", 0, 0, nullptr},
    {"image-rs/fuzz/crash-981fee302fe0fc543ee48292cc3d6ace7e97e633.ico", 0, 0, nullptr},
    {"image-rs/fuzz/oom-0d0085eb7f66ea55d9119206235cd29e089b9140.ico", 0, 0, nullptr},
    {"image-rs/fuzz/oom-ff076e7064c13ec1f8e2c5bbbfb7a77a08db2361.ico", 0, 0, nullptr},
    {"pillow/black_and_white.ico", 16, 16, "im/pillow_black_and_white-0.png"},
    {"pillow/hopper.ico", 16, 16, "im/pillow_hopper-0.png"},
    {"pillow/hopper_mask.ico", 16, 16, "pillow/hopper_mask.png"},
    {"pillow/hopper_unexpected.ico", 16, 16, "im/pillow_hopper_unexpected-0.png"},
    {"pillow/hopper_draw.ico", 16, 16, "im/pillow_hopper_draw-0.png"},
    {"pillow/python.ico", 48, 48, "im/pillow_python-2.png"},
    {"pillow/pillow.ico", 256, 256, "im/pillow_pillow-0.png"},
};

// Fully transparent pixels compare by alpha only: their colour is invisible.
void ExpectSamePixels(const vcl::Surface& got, const vcl::Surface& want, const char* file) {
  ASSERT_EQ(got.Width(), want.Width()) << file;
  ASSERT_EQ(got.Height(), want.Height()) << file;
  int mismatches = 0;
  for (int y = 0; y < want.Height(); ++y) {
    for (int x = 0; x < want.Width(); ++x) {
      const vcl::Pixel g = got.At(x, y), w = want.At(x, y);
      const bool same = vcl::PixelA(w) == 0 ? vcl::PixelA(g) == 0 : g == w;
      if (!same && mismatches++ < 3)
        ADD_FAILURE() << file << " at " << x << "," << y << std::hex << ": got " << g << " want "
                      << w;
    }
  }
  EXPECT_EQ(mismatches, 0) << file;
}

TEST(IconFiles, DecodeAsTheSourceProjectsExpect) {
  REQUIRE_TESTDATA(data);
  for (const auto& c : kIcons) {
    SCOPED_TRACE(c.file);
    const auto bytes = iconmeta::ReadFile(data / "ico" / c.file);
    ASSERT_FALSE(bytes.empty());
    if (c.width == 0) {
      EXPECT_THROW(TIcon::FromIco(bytes), EInvalidGraphic);
      continue;
    }
    const TIcon icon = TIcon::FromIco(bytes);
    EXPECT_EQ(icon.Width(), c.width);
    EXPECT_EQ(icon.Height(), c.height);
    if (c.reference)
      ExpectSamePixels(icon.Image(), iconmeta::LoadPng(data / "ico" / c.reference), c.file);
  }
}

TEST(IconFiles, ThirtyTwoBitAlphaWinsOverAContradictingMask) {
  REQUIRE_TESTDATA(data);
  const TIcon icon =
      TIcon::FromIco(iconmeta::ReadFile(data / "ico/image-rs/bmp-32bpp-conflicting-and-mask.ico"));
  ASSERT_EQ(icon.Width(), 16);
  for (vcl::Pixel p : icon.Image().Data()) ASSERT_EQ(vcl::PixelA(p), 128);
}

TEST(IconFiles, PillowHopperFirstPixel) {
  REQUIRE_TESTDATA(data);
  const TIcon icon = TIcon::FromIco(iconmeta::ReadFile(data / "ico/pillow/hopper.ico"));
  EXPECT_EQ(icon.Image().At(0, 0), vcl::MakePixel(1, 1, 9, 255));
}

// --- hand-made icons ---

// A 2 x 2 DIB entry: bottom-up rows, then a 1-bit AND mask whose bit marks the top-left
// pixel (stored in the mask's last row).
std::vector<std::uint8_t> DibEntry(int bits, std::uint8_t alpha) {
  Writer w;
  w.U32(40).S32(2).S32(4).U16(1).U16(bits).U32(0).U32(0).S32(0).S32(0).U32(0).U32(0);
  constexpr int kRowBytes = 8;  // two pixels, padded to four bytes
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) {
      w.U8(0x30).U8(0x20).U8(0x10);  // blue, green, red
      if (bits == 32) w.U8(alpha);
    }
    for (int pad = bits == 32 ? 8 : 6; pad < kRowBytes; ++pad) w.U8(0);
  }
  w.U32(0x00000000);  // mask row for the bottom line: all opaque
  w.U32(0x00000080);  // mask row for the top line: first pixel transparent
  return w.bytes;
}

std::vector<std::uint8_t> IconFile(const std::vector<std::vector<std::uint8_t>>& entries,
                                   int declaredCount = -1) {
  Writer w;
  const int count = declaredCount < 0 ? static_cast<int>(entries.size()) : declaredCount;
  w.U16(0).U16(1).U16(static_cast<unsigned>(count));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const auto& e : entries) {
    w.U8(0).U8(0).U8(0).U8(0).U16(1).U16(32).U32(static_cast<std::uint32_t>(e.size())).U32(offset);
    offset += static_cast<std::uint32_t>(e.size());
  }
  for (const auto& e : entries) w.Put(e);
  fuzzseed::Dump(w.bytes, "ico");
  return w.bytes;
}

TEST(IconFixtures, MaskMakesPixelsTransparentWhereAlphaSaysNothing) {
  struct Case {
    const char* what;
    int bits;
    std::uint8_t alpha;
    std::uint8_t expectedOpaqueAlpha;
  } cases[] = {
      {"24-bit: the mask rules", 24, 0, 255},
      {"32-bit, alpha all zero: the mask rules", 32, 0, 255},
      {"32-bit with alpha: the mask is ignored", 32, 200, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TIcon icon = TIcon::FromIco(IconFile({DibEntry(c.bits, c.alpha)}));
    const auto& img = icon.Image();
    ASSERT_EQ(img.Width(), 2);
    ASSERT_EQ(img.Height(), 2);
    EXPECT_EQ(vcl::PixelA(img.At(0, 0)), c.alpha ? c.alpha : 0) << "top-left, masked";
    EXPECT_EQ(vcl::PixelA(img.At(1, 1)), c.expectedOpaqueAlpha);
    EXPECT_EQ(img.At(1, 1) & 0xFFFFFF, 0x102030u);
  }
}

// A 16 x 16 PNG whose header chunk carries a wrong checksum.
Writer BrokenPng() {
  Writer w;
  w.Put({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  w.U8(0).U8(0).U8(0).U8(16).U8(0).U8(0).U8(0).U8(16).U8(8).U8(6).U8(0).U8(0).U8(0);
  w.U32(0xDEADBEEF);
  w.Put({0, 0, 0, 8, 'I', 'D', 'A', 'T'}).Put(std::vector<std::uint8_t>(12, 0x55));
  w.Put({0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return w;
}

TEST(IconFixtures, InvalidFilesAllGiveTheOneMessage) {
  const auto good = DibEntry(24, 0);
  auto outOfFile = IconFile({good});
  outOfFile[6 + 12] = 0xF0;  // entry offset far past the end
  auto hugeSize = IconFile({good});
  hugeSize[6 + 8] = 0xF9, hugeSize[6 + 9] = 0xFF, hugeSize[6 + 10] = 0xFF, hugeSize[6 + 11] = 0xFF;
  auto hugeDims = good;
  hugeDims[4] = 0xA0, hugeDims[5] = 0x86, hugeDims[6] = 0x01;  // 100 000 pixels wide
  auto maskCut = IconFile({good});
  maskCut.resize(maskCut.size() - 4);
  maskCut[6 + 8] = static_cast<std::uint8_t>(good.size() - 4);
  Writer hugePng;
  hugePng.Put({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  hugePng.U8(0).U8(0).U8(0x13).U8(0x88).U8(0).U8(0).U8(0x13).U8(0x88).U8(8).U8(6).U8(0).U8(0).U8(0);
  hugePng.U32(0);
  const Writer brokenPng = BrokenPng();
  const auto inflatesFar =
      iconmeta::RgbaPng(1, 1, false, iconmeta::ZlibZeros(std::size_t{1} << 20));
  Writer longChunk;
  longChunk.Put(std::vector<std::uint8_t>(brokenPng.bytes.begin(), brokenPng.bytes.begin() + 33));
  longChunk.Put({0x62, 0, 0, 0, 't', 'E', 'X', 't'}).Put(std::vector<std::uint8_t>(16, 'a'));

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty file", {}},
      {"not an icon (reserved word set)", {1, 0, 1, 0, 1, 0}},
      {"no entries", {0, 0, 1, 0, 0, 0}},
      {"directory cut short", IconFile({good}, 9)},
      {"entry offset out of the file", outOfFile},
      {"entry size of nearly 4 GiB", hugeSize},
      {"huge declared width", IconFile({hugeDims})},
      {"AND mask cut short", maskCut},
      {"PNG of 5000 x 5000", IconFile({hugePng.bytes})},
      {"PNG with damaged data", IconFile({brokenPng.bytes})},
      {"PNG chunk of 1.6 GB in a small entry", IconFile({longChunk.bytes})},
      {"1 x 1 PNG whose data inflates to 1 MiB", IconFile({inflatesFar})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      TIcon::FromIco(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Icon image is not valid");
    }
  }
}

// A damaged entry gives way to the next in order of preference, so one broken image does
// not make the whole icon unreadable.
TEST(IconFixtures, DamagedBestEntryGivesWayToTheBestWholeOne) {
  const auto whole = DibEntry(24, 0);
  auto wider = DibEntry(24, 0);
  wider[4] = 4;  // 4 x 2 now, with the rows of a 2 x 2: cut short
  const Writer brokenPng = BrokenPng();
  auto outOfFile = IconFile({DibEntry(32, 9), whole});
  outOfFile[6 + 12] = 0xF0;  // the deeper first entry now lies past the end
  auto maskCut = IconFile({DibEntry(24, 0), whole});
  maskCut[6 + 8] -= 4;  // the first entry's size leaves out its mask's last row

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"larger DIB entry cut short", IconFile({wider, whole})},
      {"larger PNG entry damaged", IconFile({brokenPng.bytes, whole})},
      {"deeper entry outside the file", outOfFile},
      {"first of two equal entries has its mask cut", maskCut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TIcon icon = TIcon::FromIco(c.bytes);
    ASSERT_EQ(icon.Image().Width(), 2);
    EXPECT_EQ(icon.Image().At(1, 1), 0xFF102030u);
    EXPECT_EQ(vcl::PixelA(icon.Image().At(0, 0)), 0) << "masked";
  }
}

// A 1-bit entry one pixel tall (or wide): colour row(s), then the AND mask, all zero.
std::vector<std::uint8_t> OneBitEntry(int width, int height) {
  Writer w;
  w.U32(40).S32(width).S32(2 * height).U16(1).U16(1).U32(0).U32(0).S32(0).S32(0).U32(0).U32(0);
  w.U32(0x000000).U32(0xFFFFFF);  // black, white
  const std::size_t stride = static_cast<std::size_t>(width + 31) / 32 * 4;
  w.Put(std::vector<std::uint8_t>(stride * static_cast<std::size_t>(height) * 2, 0));
  return w.bytes;
}

TEST(IconFixtures, EntrySidesAcceptedUpToTheLimit) {
  const struct {
    int width, height;
    bool accepted;
  } cases[] = {
      {1024, 1, true},
      {1025, 1, false},
      {1, 1024, true},
      {1, 1025, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto file = IconFile({OneBitEntry(c.width, c.height)});
    if (c.accepted) {
      EXPECT_EQ(TIcon::FromIco(file).Image().Width(), c.width);
    } else {
      EXPECT_THROW(TIcon::FromIco(file), EInvalidGraphic);
    }
  }
}

TEST(IconFixtures, LargestThenDeepestThenFirst) {
  // Two 2 x 2 entries: the 32-bit one wins over the 24-bit one wherever it stands.
  const auto deep = DibEntry(32, 77);
  const auto shallow = DibEntry(24, 0);
  EXPECT_EQ(vcl::PixelA(TIcon::FromIco(IconFile({shallow, deep})).Image().At(1, 1)), 77);
  EXPECT_EQ(vcl::PixelA(TIcon::FromIco(IconFile({deep, shallow})).Image().At(1, 1)), 77);
}

// PNG entries of every row layout decode to their pixels, interlaced ones included: their
// rows inflate to more than the decoder first guesses, which the inflate limit must allow.
TEST(IconPngEntries, DecodeToTheirPixels) {
  const struct {
    int width, height;
    bool interlaced;
  } cases[] = {{2, 2, false}, {3, 3, true}, {9, 1, true}, {1, 9, true}, {17, 11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.interlaced ? " interlaced" : ""));
    vcl::Surface pixels(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        pixels.Set(
            x, y,
            vcl::MakePixel(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7,
                           static_cast<std::uint8_t>(255 - x - y)));
    const auto png =
        iconmeta::RgbaPng(c.width, c.height, c.interlaced,
                          iconmeta::ZlibStored(iconmeta::RgbaRows(pixels, c.interlaced)));
    const TIcon icon = TIcon::FromIco(IconFile({png}));
    ASSERT_EQ(icon.Image().Width(), c.width);
    ASSERT_EQ(icon.Image().Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(icon.Image().At(x, y), pixels.At(x, y)) << x << "," << y;
  }
}

// A 1024 x 1024 PNG entry of a few bytes whose data chunk carries a wrong checksum.
std::vector<std::uint8_t> DamagedLargePng() {
  auto png = iconmeta::RgbaPng(1024, 1024, false, iconmeta::ZlibStored({0}));
  png[png.size() - 13] ^= 0xFF;  // the last byte of the data chunk's checksum
  return png;
}

// Damaged entries are tried in turn until what they could cost to decode (the bytes read
// and inflated) adds up to the budget; each large damaged PNG is charged for the rows it
// could inflate, however few bytes it holds.
TEST(IconFixtures, DamagedEntriesAreTriedUpToABudgetOfWork) {
  const struct {
    int damaged;
    bool found;
  } cases[] = {{1, true}, {10, true}, {20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.damaged) + " damaged entries first");
    std::vector<std::vector<std::uint8_t>> entries(static_cast<std::size_t>(c.damaged),
                                                   DamagedLargePng());
    entries.push_back(DibEntry(24, 0));
    const auto file = IconFile(entries);
    if (c.found)
      EXPECT_EQ(TIcon::FromIco(file).Image().Width(), 2);
    else
      EXPECT_THROW(TIcon::FromIco(file), EInvalidGraphic);
  }
}

// Entries sharing one payload that inflates far past its rows: each try stops at its
// inflate limit and the tries stop at the budget, so the file is refused at once rather
// than after hours (one full inflate per entry).
TEST(IconFixtures, EntriesInflatingFarPastTheirRowsAreRefused) {
  fuzzseed::Dump(iconmeta::SharedPayloadIcon(
                     iconmeta::RgbaPng(1, 1, false, iconmeta::ZlibZeros(std::size_t{1} << 20)), 64),
                 "ico");
  EXPECT_THROW(TIcon::FromIco(iconmeta::InflateFloodIcon()), EInvalidGraphic);
  // The same payload named twice is decoded once and still refused.
  const auto payload = iconmeta::RgbaPng(1, 1, false, iconmeta::ZlibZeros(std::size_t{1} << 20));
  EXPECT_THROW(TIcon::FromIco(IconFile({payload, payload})), EInvalidGraphic);
}

// A load nobody waits for stops before decoding its entries.
TEST(IconFixtures, StoppedLoadIsRefused) {
  const auto file = IconFile({DibEntry(24, 0)});
  std::stop_source stop;
  EXPECT_EQ(TIcon::FromIco(file, stop.get_token()).Image().Width(), 2);
  stop.request_stop();
  EXPECT_THROW(TIcon::FromIco(file, stop.get_token()), EInvalidGraphic);
}

}  // namespace
