#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/RasterOps.h"
#include "vcl/graphics/metafile/Records.h"

// Mix modes and ternary raster operations: on what was drawn they follow their truth table,
// and on the picture's untouched area they act as over any background, so the pixel comes
// out as what they leave over black and over white together.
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

// The three sources' bits laid out so that bit k of a channel picks row k of any truth table.
constexpr Pixel kP = MakePixel(0xF0, 0xF0, 0xF0), kS = MakePixel(0xCC, 0xCC, 0xCC),
                kD = MakePixel(0xAA, 0xAA, 0xAA);

// The truth table of code applied bit by bit to p, s, d, without the library.
Pixel Ternary(unsigned code, Pixel p, Pixel s, Pixel d) {
  Pixel out = 0xFF000000u;
  for (unsigned bit = 0; bit < 24; ++bit) {
    const unsigned row = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
    out |= ((code >> row) & 1u) << bit;
  }
  return out;
}
// A mix mode is the ternary code that reads the pen as its pattern and no source.
Pixel Mixed(unsigned mix, Pixel pen, Pixel d) {
  const unsigned t = mix - 1;
  unsigned code = 0;
  for (unsigned row = 0; row < 8; ++row) code |= ((t >> ((row >> 2) << 1 | (row & 1))) & 1u) << row;
  return Ternary(code, pen, 0, d);
}
// What an operation leaves on the untouched area: over black and over white at once.
Pixel Untouched(Pixel overBlack, Pixel overWhite) {
  return meta::FromLayers(overBlack, overWhite);
}
constexpr Pixel kBlackBg = 0xFF000000u, kWhiteBg = 0xFFFFFFFFu;

TEST(RasterOps, EveryCodeFollowsItsTruthTable) {
  for (unsigned code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    Pixel d = kD;
    meta::Rop3Row(c, &kP, &kS, &d, 1);
    // With P, S and D as above, the result's bits are the code itself.
    EXPECT_EQ(d, MakePixel(c, c, c)) << "code " << code;
    // What a code does not read may be left out.
    Pixel lean = kD;
    meta::Rop3Row(c, meta::Rop3ReadsPattern(c) ? &kP : nullptr,
                  meta::Rop3ReadsSource(c) ? &kS : nullptr, &lean, 1);
    EXPECT_EQ(lean, d) << "code " << code;
  }
}

TEST(RasterOps, CodesSayWhatTheyRead) {
  struct Case {
    std::uint8_t code;
    bool p, s, d;
  };
  for (const Case& c : {Case{0xCC, false, true, false}, Case{0x88, false, true, true},
                        Case{0x66, false, true, true}, Case{0xF0, true, false, false},
                        Case{0x5A, true, false, true}, Case{0x55, false, false, true},
                        Case{0xAA, false, false, true}, Case{0xE2, true, true, true},
                        Case{0x00, false, false, false}, Case{0xFF, false, false, false},
                        Case{0xC0, true, true, false}}) {
    EXPECT_EQ(meta::Rop3ReadsPattern(c.code), c.p) << int{c.code};
    EXPECT_EQ(meta::Rop3ReadsSource(c.code), c.s) << int{c.code};
    EXPECT_EQ(meta::Rop3ReadsDestination(c.code), c.d) << int{c.code};
  }
  for (unsigned mix = 1; mix <= 16; ++mix) {
    const bool reads = mix != 1 && mix != 4 && mix != 13 && mix != 16;
    EXPECT_EQ(meta::MixReadsDestination(static_cast<meta::Mix>(mix)), reads) << mix;
  }
}

TEST(RasterOps, LayersGiveColourAndCoverage) {
  struct Case {
    Pixel black, white, expected;
  };
  for (const Case& c : {
           Case{kBlackBg, kWhiteBg, 0u},                                               // untouched
           Case{MakePixel(200, 10, 0), MakePixel(200, 10, 0), MakePixel(200, 10, 0)},  // opaque
           Case{MakePixel(0, 0, 128), MakePixel(127, 127, 255), MakePixel(0, 0, 255, 128)},
           // Inverted over either background: white over black, black over white. GDI's
           // own model has no colour for it; the channel that lets most through wins.
           Case{kWhiteBg, kBlackBg, MakePixel(255, 255, 255)},
       })
    EXPECT_EQ(Hex(meta::FromLayers(c.black, c.white)), Hex(c.expected));
  // A straight pixel put over black and over white comes back as it was, to rounding.
  for (Pixel p : {MakePixel(10, 200, 90, 77), MakePixel(255, 0, 0, 1), MakePixel(0, 0, 0, 255)}) {
    const Pixel pre = meta::Premultiply(p);
    const Pixel back = meta::FromLayers(pre | 0xFF000000u, meta::OverWhite(pre));
    EXPECT_EQ(vcl::PixelA(back), vcl::PixelA(p));
    if (vcl::PixelA(p) > 50) {
      EXPECT_NEAR(vcl::PixelR(back), vcl::PixelR(p), 2);
      EXPECT_NEAR(vcl::PixelG(back), vcl::PixelG(p), 2);
      EXPECT_NEAR(vcl::PixelB(back), vcl::PixelB(p), 2);
    }
  }
}

std::uint32_t ColorRef(Pixel p) {
  return vcl::PixelR(p) | vcl::PixelG(p) << 8 | static_cast<std::uint32_t>(vcl::PixelB(p)) << 16;
}
Writer Rect(int l, int t, int r, int b) {
  return Writer().S32(l).S32(t).S32(r).S32(b);
}

// The left half drawn in D; brush slot 2 holds P, selected, and no pen.
EmfBuilder HalfDrawn(Pixel p = kP) {
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(ColorRef(kD)).U32(0));
  b.Record(emr::kCreateBrushIndirect, Writer().U32(2).U32(0).U32(ColorRef(p)).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(0x80000008));  // NULL_PEN
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kRectangle, Rect(0, 0, 51, 101));
  b.Record(emr::kSelectObject, Writer().U32(2));
  return b;
}

Surface Play(const EmfBuilder& b) {
  return TMetafile::FromEmf(b.Finish(100, 100)).Render(100, 100, PaintDevices());
}

// STRETCHDIBITS of a one-pixel 24-bit DIB of colour s over the rectangle, with code.
Writer OnePixelBlit(int l, int t, int w, int h, Pixel s, std::uint32_t rop) {
  const std::uint32_t offBmi = 8 + 72, offBits = offBmi + 40;
  Writer blit;
  blit.S32(0).S32(0).S32(0).S32(0);
  blit.S32(l).S32(t).S32(0).S32(0).S32(1).S32(1);
  blit.U32(offBmi).U32(40).U32(offBits).U32(4).U32(0).U32(rop).S32(w).S32(h);
  blit.U32(40).S32(1).S32(1).U16(1).U16(24).U32(0).U32(4).S32(0).S32(0).U32(0).U32(0);
  blit.U8(vcl::PixelB(s)).U8(vcl::PixelG(s)).U8(vcl::PixelR(s)).U8(0);
  return blit;
}

TEST(MixModes, FillsFollowTheTruthTableOnDrawnAndUntouchedArea) {
  for (unsigned mix = 1; mix <= 16; ++mix) {
    SCOPED_TRACE("mix " + std::to_string(mix));
    EmfBuilder b = HalfDrawn();
    b.Record(emr::kSetRop2, Writer().U32(mix));
    b.Record(emr::kRectangle, Rect(20, 10, 81, 31));
    const Surface out = Play(b);
    EXPECT_EQ(Hex(out.At(30, 20)), Hex(Mixed(mix, kP, kD)));
    EXPECT_EQ(Hex(out.At(70, 20)),
              Hex(Untouched(Mixed(mix, kP, kBlackBg), Mixed(mix, kP, kWhiteBg))));
    // Outside the shape nothing changed.
    EXPECT_EQ(Hex(out.At(30, 50)), Hex(kD));
    EXPECT_EQ(out.At(70, 50), 0u);
  }
}

TEST(MixModes, PensMixAndTheModeIsSavedWithTheState) {
  // A wide black pen XORs (no change), NOT inverts; SaveDC keeps the mode across a change.
  EmfBuilder b = HalfDrawn();
  b.Record(emr::kCreatePen, Writer().U32(3).U32(0).S32(5).S32(0).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(3));
  b.Record(emr::kSetRop2, Writer().U32(6));  // R2_NOT
  b.Record(emr::kSaveDc, {});
  b.Record(emr::kSetRop2, Writer().U32(13));  // R2_COPYPEN
  b.Record(emr::kRestoreDc, Writer().S32(-1));
  b.Record(emr::kMoveToEx, Writer().S32(10).S32(70));
  b.Record(emr::kLineTo, Writer().S32(90).S32(70));
  const Surface out = Play(b);
  EXPECT_EQ(Hex(out.At(30, 70)), Hex(Mixed(6, 0, kD)));
  EXPECT_EQ(Hex(out.At(70, 70)), Hex(Untouched(kWhiteBg, kBlackBg)));
  EXPECT_EQ(Hex(out.At(30, 80)), Hex(kD));
}

TEST(MixModes, WmfSetsTheModeAndNopDrawsNothing) {
  auto play = [](unsigned mix) {
    WmfBuilder w;
    w.Record(wmf::kCreateBrushIndirect, {0, 0x00FF, 0x0000, 0});  // red
    w.Record(wmf::kSelectObject, {0});
    w.Record(wmf::kSetRop2, {static_cast<int>(mix)});
    w.Record(wmf::kRectangle, {80, 80, 20, 20});  // bottom, right, top, left
    return TMetafile::FromWmf(w.Finish(100, 100)).Render(100, 100, PaintDevices());
  };
  EXPECT_EQ(play(11).At(50, 50), 0u);                               // R2_NOP
  EXPECT_EQ(Hex(play(4).At(50, 50)), Hex(MakePixel(0, 255, 255)));  // R2_NOTCOPYPEN
}

TEST(TernaryRops, EveryCodeOnDrawnAndUntouchedArea) {
  for (unsigned code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::uint32_t rop = code << 16;  // players read only the index byte
    EmfBuilder b = HalfDrawn();
    b.Record(emr::kStretchDiBits, OnePixelBlit(20, 10, 61, 21, kS, rop));
    const Surface out = Play(b);
    EXPECT_EQ(Hex(out.At(30, 20)), Hex(Ternary(code, kP, kS, kD)));
    EXPECT_EQ(Hex(out.At(70, 20)),
              Hex(Untouched(Ternary(code, kP, kS, kBlackBg), Ternary(code, kP, kS, kWhiteBg))));
    EXPECT_EQ(Hex(out.At(30, 50)), Hex(kD));
    EXPECT_EQ(out.At(70, 50), 0u);
    if (HasFailure()) break;
  }
}

TEST(TernaryRops, SourceAndOnTheEmptyAreaLeavesItsWhiteTransparent) {
  // A table drawn with SRCAND: black lines stay, white shows what lies below.
  EmfBuilder b;
  b.Record(emr::kStretchDiBits, OnePixelBlit(10, 10, 40, 40, MakePixel(255, 255, 255), 0x008800C6));
  b.Record(emr::kStretchDiBits, OnePixelBlit(10, 30, 40, 2, MakePixel(0, 0, 0), 0x008800C6));
  const Surface out = Play(b);
  EXPECT_EQ(out.At(20, 20), 0u);
  EXPECT_EQ(out.At(20, 31), MakePixel(0, 0, 0));
}

Writer NoBitmapBlit(int l, int t, int w, int h, std::uint32_t rop) {
  return Writer().S32(0).S32(0).S32(0).S32(0).S32(l).S32(t).S32(w).S32(h).U32(rop).Put(
      std::vector<std::uint8_t>(56, 0));
}

TEST(TernaryRops, BlitsWithoutABitmapUseTheBrush) {
  EmfBuilder b = HalfDrawn();
  b.Record(emr::kBitBlt, NoBitmapBlit(20, 10, 61, 11, 0x005A0049));  // PATINVERT
  b.Record(emr::kBitBlt, NoBitmapBlit(20, 30, 61, 11, 0x00550009));  // DSTINVERT
  const Surface out = Play(b);
  EXPECT_EQ(Hex(out.At(30, 15)), Hex(Ternary(0x5A, kP, 0, kD)));
  EXPECT_EQ(Hex(out.At(70, 15)),
            Hex(Untouched(Ternary(0x5A, kP, 0, kBlackBg), Ternary(0x5A, kP, 0, kWhiteBg))));
  EXPECT_EQ(Hex(out.At(30, 35)), Hex(Ternary(0x55, 0, 0, kD)));
  EXPECT_EQ(Hex(out.At(70, 35)), Hex(Untouched(kWhiteBg, kBlackBg)));
}

TEST(TernaryRops, HatchedBrushIsAnchoredAtTheOrigin) {
  // The same cross hatch (black lines, white gaps) through P | D over two rectangles whose
  // corners differ by other than a multiple of 8: the pattern stays put on the raster.
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(4).U32(2).U32(0x000000).U32(4));  // HS_CROSS
  b.Record(emr::kSelectObject, Writer().U32(4));
  b.Record(emr::kSetBkColor, Writer().U32(0xFFFFFF));
  b.Record(emr::kBitBlt, NoBitmapBlit(3, 5, 20, 20, 0x00FA0089));
  b.Record(emr::kBitBlt, NoBitmapBlit(0, 34, 30, 30, 0x00FA0089));
  const Surface out = Play(b);
  int lines = 0, gaps = 0;
  for (int y = 5; y < 25; ++y)
    for (int x = 3; x < 23; ++x) {
      EXPECT_EQ(out.At(x, y), out.At(x, y + 32)) << x << ", " << y;
      lines += out.At(x, y) == 0u;  // black OR what lies below: that, here nothing
      gaps += out.At(x, y) == MakePixel(255, 255, 255);  // white OR anything is white
    }
  // Two lines each way in a 20 x 20 square, and gaps between.
  EXPECT_GE(lines, 60);
  EXPECT_GE(gaps, 200);

  // With a transparent background the gaps keep what lies below: a red hatch ORed onto D.
  EmfBuilder clear = HalfDrawn();
  clear.Record(emr::kCreateBrushIndirect, Writer().U32(4).U32(2).U32(0x0000FF).U32(4));
  clear.Record(emr::kSelectObject, Writer().U32(4));
  clear.Record(emr::kSetBkMode, Writer().U32(1));
  clear.Record(emr::kBitBlt, NoBitmapBlit(3, 5, 20, 20, 0x00FA0089));
  const Surface through = Play(clear);
  const Pixel redLine = Ternary(0xFA, MakePixel(255, 0, 0), 0, kD);
  int red = 0, kept = 0;
  for (int y = 5; y < 25; ++y)
    for (int x = 3; x < 23; ++x) {
      const Pixel p = through.At(x, y);
      EXPECT_TRUE(p == redLine || p == kD) << x << ", " << y << ": " << Hex(p);
      red += p == redLine;
      kept += p == kD;
    }
  EXPECT_GE(red, 60);
  EXPECT_GE(kept, 200);
}

TEST(TernaryRops, RotatedBlitTouchesOnlyItsShapeAndStaysInTheClip) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine's GDI, which the Windows device runs on here, draws no turned raster "
                  "operation";
#endif
  // SRCINVERT of white through a 45-degree turn about 50, 50: a diamond; clipped to the
  // left 60 columns.
  EmfBuilder b = HalfDrawn();
  b.Record(emr::kIntersectClipRect, Rect(0, 0, 60, 100));
  const float c = 0.70710678f;
  b.Record(emr::kSetWorldTransform, Writer().F32(c).F32(c).F32(-c).F32(c).F32(50).F32(50));
  b.Record(emr::kStretchDiBits,
           OnePixelBlit(-20, -20, 40, 40, MakePixel(255, 255, 255), 0x00660046));
  const Surface out = Play(b);
  EXPECT_EQ(Hex(out.At(45, 50)), Hex(Ternary(0x66, 0, 0xFFFFFFFFu, kD)));  // in, drawn
  EXPECT_EQ(Hex(out.At(55, 50)), Hex(Untouched(kWhiteBg, kBlackBg)));      // in, untouched
  EXPECT_EQ(out.At(65, 50), 0u);                                           // clipped away
  EXPECT_EQ(Hex(out.At(25, 26)), Hex(kD));                                 // outside the diamond
  EXPECT_EQ(out.At(56, 26), 0u);
}

TEST(TernaryRops, InvertRegionInvertsItsRectanglesOnly) {
  EmfBuilder b = HalfDrawn();
  Writer region;
  region.S32(0).S32(0).S32(0).S32(0).U32(32 + 2 * 16);  // bounds, region size
  region.U32(32).U32(1).U32(2).U32(2 * 16).S32(20).S32(10).S32(80).S32(40);
  region.S32(20).S32(10).S32(80).S32(20).S32(40).S32(30).S32(80).S32(40);
  b.Record(emr::kInvertRgn, region);
  const Surface out = Play(b);
  EXPECT_EQ(Hex(out.At(30, 15)), Hex(Ternary(0x55, 0, 0, kD)));
  EXPECT_EQ(Hex(out.At(70, 15)), Hex(Untouched(kWhiteBg, kBlackBg)));
  EXPECT_EQ(Hex(out.At(30, 25)), Hex(kD));  // between the two rectangles
  EXPECT_EQ(Hex(out.At(45, 35)), Hex(Ternary(0x55, 0, 0, kD)));
  EXPECT_EQ(Hex(out.At(35, 35)), Hex(kD));
  EXPECT_EQ(out.At(70, 25), 0u);
}

TEST(TernaryRops, MaskBlitChoosesTheCodeByTheMask) {
  // Four source pixels (red, green, blue, white) through the mask 1 0 1 1: the set bits put
  // the source inverted, the clear one leaves what lies below (MAKEROP4(NOTSRCCOPY, 0xAA)).
  // The source's corner and the destination's size are in the source's logical units, which
  // its transform maps to the bitmap's pixels: halved, the first two pixels stretch over four.
  struct Case {
    const char* what;
    float scale;
    Pixel expected[4];
  };
  const Pixel cyan = MakePixel(0, 255, 255), magenta = MakePixel(255, 0, 255);
  const Case cases[] = {
      {"one to one", 1, {cyan, kD, MakePixel(255, 255, 0), MakePixel(0, 0, 0)}},
      {"source transform halving", 0.5f, {cyan, kD, magenta, magenta}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmfBuilder b = HalfDrawn();
    Writer p;
    p.S32(0).S32(0).S32(0).S32(0).S32(48).S32(10).S32(4).S32(1).U32(0xAA330008).S32(0).S32(0);
    p.F32(c.scale).F32(0).F32(0).F32(c.scale).F32(0).F32(0).U32(0).U32(0);
    p.U32(128).U32(40).U32(168).U32(12).S32(0).S32(0).U32(0).U32(180).U32(48).U32(228).U32(4);
    p.U32(40).S32(4).S32(1).U16(1).U16(24).U32(0).U32(12).S32(0).S32(0).U32(0).U32(0);
    p.U8(0).U8(0).U8(255).U8(0).U8(255).U8(0).U8(255).U8(0).U8(0).U8(255).U8(255).U8(255);
    p.U32(40).S32(4).S32(1).U16(1).U16(1).U32(0).U32(4).S32(0).S32(0).U32(2).U32(0);
    p.U32(0x000000).U32(0xFFFFFF).U8(0xB0).U8(0).U8(0).U8(0);
    b.Record(emr::kMaskBlt, p);
    const Surface out = Play(b);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Hex(out.At(48 + i, 10)), Hex(c.expected[i])) << i;
    EXPECT_EQ(out.At(52, 10), 0u);
  }
}

// PLGBLT of the 2 x 2 source red, green / blue, white onto three corners, with the mask
// 1 0 / 0 1 when masked (its colour table black and white, or none); the source rectangle
// is 2 / scale logical units wide, which the source transform scales by scale to the whole
// bitmap.
enum class Mask { None, WithTable, WithoutTable };
Writer PlgBlt(const int (&corners)[6], Mask mask, int scale = 1) {
  Writer p;
  p.S32(0).S32(0).S32(0).S32(0);
  for (int c : corners) p.S32(c);
  p.S32(0).S32(0).S32(2 / scale).S32(2 / scale);
  const auto f = static_cast<float>(scale);
  p.F32(f).F32(0).F32(0).F32(f).F32(0).F32(0).U32(0).U32(0);
  p.U32(140).U32(40).U32(180).U32(16).S32(0).S32(0).U32(0);
  if (mask == Mask::WithTable)
    p.U32(196).U32(48).U32(244).U32(8);
  else if (mask == Mask::WithoutTable)
    p.U32(196).U32(40).U32(236).U32(8);
  else
    p.U32(0).U32(0).U32(0).U32(0);
  p.U32(40).S32(2).S32(-2).U16(1).U16(24).U32(0).U32(16).S32(0).S32(0).U32(0).U32(0);
  p.U8(0).U8(0).U8(255).U8(0).U8(255).U8(0).U8(0).U8(0);
  p.U8(255).U8(0).U8(0).U8(255).U8(255).U8(255).U8(0).U8(0);
  const bool table = mask == Mask::WithTable;
  p.U32(40).S32(2).S32(-2).U16(1).U16(1).U32(0).U32(8).S32(0).S32(0).U32(table ? 2 : 0).U32(0);
  if (table) p.U32(0x000000).U32(0xFFFFFF);
  p.U8(0x80).U8(0).U8(0).U8(0).U8(0x40).U8(0).U8(0).U8(0);
  return p;
}

TEST(PlgBlit, TheSourceLandsOnTheParallelogramWhereTheMaskIsSet) {
  const Pixel red = MakePixel(255, 0, 0), green = MakePixel(0, 255, 0), blue = MakePixel(0, 0, 255),
              white = MakePixel(255, 255, 255);
  struct Case {
    const char* name;
    int corners[6];
    Mask mask;
    std::vector<std::pair<std::pair<int, int>, Pixel>> expected;
    int scale = 1;
  };
  const Case cases[] = {
      {"doubled",
       {10, 10, 14, 10, 10, 14},
       Mask::None,
       {{{10, 10}, red},
        {{11, 11}, red},
        {{12, 10}, green},
        {{10, 12}, blue},
        {{13, 13}, white},
        {{14, 10}, kD},
        {{10, 14}, kD}}},
      {"mirrored",
       {14, 10, 10, 10, 14, 14},
       Mask::None,
       {{{13, 10}, red}, {{11, 10}, green}, {{13, 12}, blue}, {{11, 13}, white}, {{9, 10}, kD}}},
      {"masked",
       {10, 10, 14, 10, 10, 14},
       Mask::WithTable,
       {{{10, 10}, red}, {{12, 10}, kD}, {{10, 12}, kD}, {{13, 13}, white}}},
      {"masked by bits without a colour table: 1 copies, 0 keeps",
       {10, 10, 14, 10, 10, 14},
       Mask::WithoutTable,
       {{{10, 10}, red}, {{12, 10}, kD}, {{10, 12}, kD}, {{13, 13}, white}}},
      {"source in logical units, scaled to the bitmap by its transform",
       {10, 10, 14, 10, 10, 14},
       Mask::None,
       {{{10, 10}, red}, {{12, 10}, green}, {{10, 12}, blue}, {{13, 13}, white}},
       2},
      // Last: skipped under Wine.
      {"turned a quarter",
       {14, 10, 14, 14, 10, 10},
       Mask::None,
       {{{13, 10}, red}, {{13, 12}, green}, {{11, 10}, blue}, {{11, 13}, white}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
#ifdef _WIN32
    if (c.corners[0] != c.corners[4])
      GTEST_SKIP() << "Wine's GDI puts a blit turned by the world transform unturned";
#endif
    EmfBuilder b = HalfDrawn();
    b.Record(emr::kPlgBlt, PlgBlt(c.corners, c.mask, c.scale));
    const Surface out = Play(b);
    for (const auto& [at, pixel] : c.expected) {
      SCOPED_TRACE(std::to_string(at.first) + "," + std::to_string(at.second));
      EXPECT_EQ(Hex(out.At(at.first, at.second)), Hex(pixel));
    }
  }
}

}  // namespace
