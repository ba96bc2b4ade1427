#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/Stretch.h"

// Stretch modes: a blit that shrinks a bitmap combines the source pixels that meet on one
// output pixel by AND, OR, by keeping one, or by averaging, and the mode is part of the
// saved state. Stretching up is the same in every mode.
namespace {

using iconmeta::EmfBuilder;
using iconmeta::Hex;
using iconmeta::PaintDevices;
using iconmeta::WmfBuilder;
using iconmeta::Writer;
using vcl::MakePixel;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;
namespace meta = vcl::meta;
namespace emr = vcl::meta::emr;
namespace wmf = vcl::meta::wmf;

constexpr Pixel kBlack = MakePixel(0, 0, 0), kWhite = MakePixel(255, 255, 255),
                kRed = MakePixel(255, 0, 0);

Surface Row(std::vector<Pixel> pixels) {
  Surface s(static_cast<int>(pixels.size()), 1, vcl::clBlack);
  for (int x = 0; x < s.Width(); ++x) s.Set(x, 0, pixels[static_cast<std::size_t>(x)]);
  return s;
}

std::vector<Pixel> RowOf(const Surface& s) {
  return {s.Row(0), s.Row(0) + s.Width()};
}

TEST(StretchReduction, CombinesWhatFallsOnEachOutputPixel) {
  struct Case {
    const char* name;
    std::vector<Pixel> source;
    double scale, offset;
    meta::StretchMode mode;
    std::vector<Pixel> expected;
  };
  const Case cases[] = {
      {"and",
       {kBlack, kWhite, kWhite, kWhite},
       0.5,
       0,
       meta::StretchMode::BlackOnWhite,
       {kBlack, kWhite}},
      {"or",
       {kBlack, kWhite, kBlack, kBlack},
       0.5,
       0,
       meta::StretchMode::WhiteOnBlack,
       {kWhite, kBlack}},
      // Halftone steps over the source by its size over the output's from the first source
      // pixel and interpolates between the two it falls between, rounding each level.
      {"halftone shrinking takes where the steps land",
       {kBlack, kWhite, kWhite},
       2.0 / 3,
       0,
       meta::StretchMode::Halftone,
       {kBlack, kWhite}},
      {"halftone growing interpolates",
       {kBlack, kWhite},
       1.5,
       0,
       meta::StretchMode::Halftone,
       {kBlack, MakePixel(170, 170, 170), kWhite}},
      // Mirrored, it starts on the last source pixel and still reads its right neighbour;
      // GDI puts it one pixel on from the rectangle it covers (here 0 to 3, not -1 to 2).
      {"halftone mirrored",
       {kBlack, kWhite},
       -1.5,
       2,
       meta::StretchMode::Halftone,
       {kWhite, MakePixel(85, 85, 85), kBlack}},
      // Mirrored: the output runs right to left over the source, each source pixel used once.
      {"mirrored",
       {kBlack, kWhite, kRed, kWhite},
       -0.5,
       2,
       meta::StretchMode::BlackOnWhite,
       {kRed, kBlack}},
      // Three source pixels onto two: the middle one's centre is on the edge between the
      // output pixels and goes with the first, as GDI's walk gives it.
      {"and: a centre on an edge goes with the pixel before",
       {kWhite, kRed, kWhite},
       2.0 / 3,
       0,
       meta::StretchMode::BlackOnWhite,
       {kRed, kWhite}},
      // Along a row GDI copies each source pixel over the one before: the last stays.
      {"color on color keeps the last across",
       {kRed, kWhite, kBlack},
       2.0 / 3,
       0,
       meta::StretchMode::ColorOnColor,
       {kWhite, kBlack}},
      // Only what lands on the output is reduced: a wide source onto a three-pixel output.
      {"cut to the output",
       std::vector<Pixel>(1000, kRed),
       0.5,
       -1,
       meta::StretchMode::Halftone,
       {kRed, kRed, kRed}},
  };
  const meta::PixelRect output{0, 0, 3, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meta::Affine t = meta::ScaleBy(c.scale, 1).Then(meta::Translate(c.offset, 0));
    const auto reduced = meta::ReduceShrinking(Row(c.source), t, c.mode, output);
    ASSERT_TRUE(reduced);
    std::vector<std::string> got, want;
    for (Pixel p : RowOf(reduced->image)) got.push_back(Hex(p));
    for (Pixel p : c.expected) want.push_back(Hex(p));
    EXPECT_EQ(got, want);
    // One image pixel per output pixel, starting at the first one covered.
    EXPECT_EQ(reduced->srcToDevice.m11, 1);
    EXPECT_GE(reduced->srcToDevice.dx, 0);
  }
}

TEST(StretchReduction, LeavesAlonePlainCopiesTurnsAndGrowingAxes) {
  const Surface source = Row({kBlack, kWhite, kBlack, kWhite});
  const meta::PixelRect output{0, 0, 10, 10};
  meta::Affine turned;  // a quarter turn shrunk by half
  turned.m11 = 0, turned.m12 = 0.5, turned.m21 = -0.5, turned.m22 = 0, turned.dx = 5;
  EXPECT_FALSE(
      meta::ReduceShrinking(source, meta::ScaleBy(2, 3), meta::StretchMode::BlackOnWhite, output));
  EXPECT_FALSE(meta::ReduceShrinking(source, turned, meta::StretchMode::BlackOnWhite, output));
  // Shrunk across and grown down: the rows keep their scale.
  const auto reduced =
      meta::ReduceShrinking(source, meta::ScaleBy(0.5, 3), meta::StretchMode::WhiteOnBlack, output);
  ASSERT_TRUE(reduced);
  EXPECT_EQ(reduced->image.Width(), 2);
  EXPECT_EQ(reduced->image.Height(), 1);
  EXPECT_EQ(reduced->srcToDevice.m22, 3);
  EXPECT_EQ(Hex(reduced->image.At(0, 0)), Hex(kWhite));
}

TEST(StretchReduction, ReadsOnlyWhatLandsOnTheOutput) {
  // The work charged before reducing follows the output, not the source: a million source
  // pixels shrunk by half onto a 4 x 4 output read a few dozen of them.
  const Surface wide(1000, 1000, vcl::clBlack);
  const meta::PixelRect output{0, 0, 4, 4};
  const meta::Affine half = meta::ScaleBy(0.5, 0.5).Then(meta::Translate(-100, -100));
  for (auto mode : {meta::StretchMode::BlackOnWhite, meta::StretchMode::ColorOnColor,
                    meta::StretchMode::Halftone}) {
    EXPECT_LT(meta::ReductionReads(wide, half, mode, output), 100);
    const auto reduced = meta::ReduceShrinking(wide, half, mode, output);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->image.Width(), 4);
    EXPECT_EQ(reduced->image.Height(), 4);
  }
}

// HALFTONE made a few rows at a time gives the pixels it gives made whole, each band in its
// place: bands of one row, of several, and of the whole, shrinking and growing, mirrored too.
TEST(StretchReduction, HalftoneInBandsIsTheWholeImage) {
  Surface source(37, 23, vcl::clBlack);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x)
      source.Set(
          x, y,
          vcl::MakePixel(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11), 90));
  const meta::PixelRect output{0, 0, 60, 50};
  const meta::Affine transforms[] = {
      meta::ScaleBy(0.6, 0.7).Then(meta::Translate(3, 2)),
      meta::ScaleBy(1.9, 2.3).Then(meta::Translate(-5, -4)),
      meta::ScaleBy(-1.4, 1.2).Then(meta::Translate(55, 1)),
  };
  for (const meta::Affine& t : transforms) {
    const auto whole = meta::ReduceShrinking(source, t, meta::StretchMode::Halftone, output);
    ASSERT_TRUE(whole);
    ASSERT_FALSE(whole->image.Empty());
    for (std::int64_t band : {std::int64_t{1}, std::int64_t{150}, std::int64_t{1} << 20}) {
      SCOPED_TRACE(testing::Message() << t.m11 << " x " << t.m22 << ", bands of " << band);
      Surface pieced(whole->image.Width(), whole->image.Height(), 0);
      int bands = 0;
      const bool any = meta::ReduceShrinking(
          source, t, meta::StretchMode::Halftone, output, band, [&](const meta::ReducedImage& r) {
            ++bands;
            EXPECT_LE(static_cast<std::int64_t>(r.image.Width()) * r.image.Height(),
                      std::max<std::int64_t>(band, r.image.Width()));
            const int x0 = static_cast<int>(r.srcToDevice.dx - whole->srcToDevice.dx);
            const int y0 = static_cast<int>(r.srcToDevice.dy - whole->srcToDevice.dy);
            for (int y = 0; y < r.image.Height(); ++y)
              for (int x = 0; x < r.image.Width(); ++x)
                pieced.Set(x0 + x, y0 + y, r.image.At(x, y));
          });
      EXPECT_TRUE(any);
      EXPECT_EQ(pieced, whole->image);
      EXPECT_LE(meta::ReductionPixels(source, t, meta::StretchMode::Halftone, output, band),
                std::max<double>(static_cast<double>(band), whole->image.Width()));
      if (band == 1) {
        EXPECT_EQ(bands, whole->image.Height());
      }
    }
  }
}

// A source shrunk onto a place billions of pixels away, on either side of either axis, lands
// on no output pixel and reads nothing.
TEST(StretchReduction, ASourceMappedFarAwayCoversNothing) {
  const Surface source(8, 8, vcl::clBlack);
  const meta::PixelRect output{0, 0, 4, 4};
  const double far = 1.6e10;
  const struct { double dx, dy; } cases[] = {{-far, 0}, {far, 0}, {0, -far}, {0, far}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    const meta::Affine away = meta::ScaleBy(0.5, 0.5).Then(meta::Translate(c.dx, c.dy));
    EXPECT_EQ(meta::ReductionReads(source, away, meta::StretchMode::Halftone, output), 0);
    const auto reduced = meta::ReduceShrinking(source, away, meta::StretchMode::Halftone, output);
    ASSERT_TRUE(reduced);
    EXPECT_TRUE(reduced->image.Empty());
  }
}

// A 24-bit bottom-up DIB, its header then its rows, of w x h pixels from pixel(x, y).
template <typename F>
Writer Dib(int w, int h, F pixel) {
  Writer dib;
  const int stride = (w * 3 + 3) / 4 * 4;
  dib.U32(40).S32(w).S32(h).U16(1).U16(24).U32(0).U32(static_cast<std::uint32_t>(stride * h));
  dib.S32(0).S32(0).U32(0).U32(0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Pixel p = pixel(x, y);
      dib.U8(vcl::PixelB(p)).U8(vcl::PixelG(p)).U8(vcl::PixelR(p));
    }
    for (int pad = w * 3; pad < stride; ++pad) dib.U8(0);
  }
  return dib;
}

// Black and white stripes one pixel wide: columns (across) or rows, 4 x 4.
Writer Stripes(bool across) {
  return Dib(4, 4, [across](int x, int y) { return ((across ? x : y) % 2) ? kWhite : kBlack; });
}

// SRCCOPY of the whole 4 x 4 DIB onto w x h pixels at 10, 10.
Writer EmfStretchDib(const Writer& dib, int w, int h) {
  const std::uint32_t offBmi = 8 + 72, offBits = offBmi + 40;
  Writer blit;
  blit.S32(0).S32(0).S32(0).S32(0);
  blit.S32(10).S32(10).S32(0).S32(0).S32(4).S32(4);
  blit.U32(offBmi).U32(40).U32(offBits).U32(static_cast<std::uint32_t>(dib.bytes.size() - 40));
  blit.U32(0).U32(0x00CC0020).S32(w).S32(h);
  return blit.Put(dib.bytes);
}

std::vector<int> Words(const Writer& w) {
  std::vector<int> words;
  for (std::size_t i = 0; i + 1 < w.bytes.size(); i += 2)
    words.push_back(w.bytes[i] | w.bytes[i + 1] << 8);
  return words;
}

void WmfStretchDib(WmfBuilder& b, const Writer& dib, int w, int h) {
  // rop, usage, source height, width, y, x, destination height, width, y, x, the DIB
  std::vector<int> words = {0x0020, 0x00CC, 0, 4, 4, 0, 0, h, w, 10, 10};
  for (int word : Words(dib)) words.push_back(word);
  b.Record(wmf::kStretchDib, words);
}

// What the stripes leave on one output pixel under a mode; ColorOnColor keeps either colour.
// Halftone shrinking by two lands on every other source pixel: the black stripes.
enum class Expect { Black, White, Kept };

void ExpectPixel(Pixel p, Expect e) {
  switch (e) {
    case Expect::Black:
      EXPECT_EQ(Hex(p), Hex(kBlack));
      break;
    case Expect::White:
      EXPECT_EQ(Hex(p), Hex(kWhite));
      break;
    case Expect::Kept:
      EXPECT_TRUE(p == kBlack || p == kWhite) << Hex(p);
      break;
  }
}

struct ModeCase {
  const char* name;
  std::vector<unsigned> modes;  // set in turn; none: the default
  Expect expected;
};
const ModeCase kModeCases[] = {
    {"default is and", {}, Expect::Black},
    {"black on white", {1}, Expect::Black},
    {"white on black", {2}, Expect::White},
    {"color on color", {3}, Expect::Kept},
    {"halftone", {4}, Expect::Black},
    {"an unknown mode keeps the one in force", {2, 0, 7}, Expect::White},
};

TEST(StretchModes, EmfShrinkingAlongEitherAxis) {
  for (const ModeCase& c : kModeCases) {
    for (const bool across : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (across ? ", across" : ", down"));
      EmfBuilder b;
      for (unsigned mode : c.modes) b.Record(emr::kSetStretchBltMode, Writer().U32(mode));
      b.Record(emr::kStretchDiBits, EmfStretchDib(Stripes(across), across ? 2 : 4, across ? 4 : 2));
      const Surface out = TMetafile::FromEmf(b.Finish(40, 40)).Render(40, 40, PaintDevices());
      // Two stripes fall on each output pixel along the shrunk axis.
      ExpectPixel(out.At(10, 10), c.expected);
      ExpectPixel(out.At(11, 11), c.expected);
      // Past the shrunk blit nothing is drawn.
      EXPECT_EQ(out.At(across ? 12 : 10, across ? 10 : 12), 0u);
    }
  }
}

TEST(StretchModes, WmfShrunkByTheOutputSize) {
  // A 1:1 blit in a picture drawn at half its size shrinks all the same.
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    WmfBuilder b;
    for (unsigned mode : c.modes) b.Record(wmf::kSetStretchBltMode, {static_cast<int>(mode)});
    WmfStretchDib(b, Stripes(true), 4, 4);
    const Surface out = TMetafile::FromWmf(b.Finish(40, 40)).Render(20, 20, PaintDevices());
    ExpectPixel(out.At(5, 5), c.expected);
    ExpectPixel(out.At(6, 6), c.expected);
  }
}

TEST(StretchModes, GrowingIsTheSameInEveryModeButHalftone) {
  for (unsigned mode : {1u, 2u, 3u}) {
    SCOPED_TRACE(mode);
    EmfBuilder b;
    b.Record(emr::kSetStretchBltMode, Writer().U32(mode));
    b.Record(emr::kStretchDiBits, EmfStretchDib(Stripes(true), 8, 8));
    const Surface out = TMetafile::FromEmf(b.Finish(40, 40)).Render(40, 40, PaintDevices());
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(Hex(out.At(10 + x, 13)), Hex(x / 2 % 2 ? kWhite : kBlack)) << x;
  }
}

TEST(StretchModes, SavedAndRestoredWithTheState) {
  // Halftone saved, AND set, the saved state restored: four stripes onto three interpolate,
  // the second output pixel a third of the way from white to black.
  EmfBuilder e;
  e.Record(emr::kSetStretchBltMode, Writer().U32(4));
  e.Record(emr::kSaveDc, {});
  e.Record(emr::kSetStretchBltMode, Writer().U32(1));
  e.Record(emr::kRestoreDc, Writer().S32(-1));
  e.Record(emr::kStretchDiBits, EmfStretchDib(Stripes(true), 3, 4));
  EXPECT_EQ(Hex(TMetafile::FromEmf(e.Finish(40, 40)).Render(40, 40, PaintDevices()).At(11, 10)),
            Hex(MakePixel(170, 170, 170)));

  WmfBuilder w;
  w.Record(wmf::kSetStretchBltMode, {2});
  w.Record(wmf::kSaveDc, {});
  w.Record(wmf::kSetStretchBltMode, {1});
  w.Record(wmf::kRestoreDc, {-1});
  WmfStretchDib(w, Stripes(false), 4, 2);
  ExpectPixel(TMetafile::FromWmf(w.Finish(40, 40)).Render(40, 40, PaintDevices()).At(11, 10),
              Expect::White);
}

}  // namespace
