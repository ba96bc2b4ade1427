#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Records.h"

// The player, one behaviour at a time, on hand-made 100 x 100 pictures where a logical unit
// is one pixel.
namespace {

using iconmeta::PaintDevices;

namespace emr = vcl::meta::emr;

using iconmeta::EmfBuilder;
using iconmeta::StretchedDib;
using iconmeta::WmfBuilder;
using iconmeta::Writer;
using vcl::MakePixel;
using vcl::Pixel;
using vcl::Surface;
using vcl::TMetafile;

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);

// Left, top, right, bottom as signed 32-bit values. It serves both as a shape's own box and as the
// bounds field that opens records such as the poly, region and gradient ones.
Writer Rect(int l, int t, int r, int b) {
  return Writer().S32(l).S32(t).S32(r).S32(b);
}
// A solid brush: slot, style 0, colour, hatch 0. The colour is a COLORREF with red in its low
// byte, so 0x0000FF is red and 0xFF0000 is blue, the reverse of how MakePixel lists its channels.
Writer Brush(std::uint32_t index, std::uint32_t colorRef) {
  return Writer().U32(index).U32(0).U32(colorRef).U32(0);
}
// A record body of one 32-bit word, mostly an object to select. With the high bit set, as in
// 0x80000008, the word names a stock object; otherwise it is the slot the picture created the
// object in.
Writer U32(std::uint32_t v) {
  return Writer().U32(v);
}

// Red brush in slot 1 and blue in slot 2, no pen: shapes show their exact fill.
EmfBuilder Emf() {
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Brush(1, 0x0000FF))
      .Record(emr::kCreateBrushIndirect, Brush(2, 0xFF0000));
  // Without this the default black pen would outline the shapes, and pixels on their borders would
  // not show the fill.
  b.Record(emr::kSelectObject, U32(0x80000008));  // NULL_PEN
  return b;
}

// The frame is 100 x 100 whatever size is asked for, so a size of 200 makes a logical unit two
// pixels wide. The builder is not changed, so a test can play it, add records and play the longer
// picture from its start.
Surface Play(const EmfBuilder& b, int size = 100) {
  return TMetafile::FromEmf(b.Finish(100, 100)).Render(size, size, PaintDevices());
}

TEST(EmfPlayer, RectangleFillsItsAreaAndLeavesTheRestTransparent) {
  const Surface out =
      Play(Emf().Record(emr::kSelectObject, U32(1)).Record(emr::kRectangle, Rect(10, 20, 50, 60)));
  EXPECT_EQ(out.At(30, 40), kRed);
  EXPECT_EQ(out.At(5, 5), 0u);
  EXPECT_EQ(out.At(70, 40), 0u);
}

TEST(EmfPlayer, RenderScalesTheFrameToTheRequestedSize) {
  const Surface out = Play(
      Emf().Record(emr::kSelectObject, U32(1)).Record(emr::kRectangle, Rect(0, 0, 50, 50)), 200);
  // At 200 pixels the square 0..50 covers 0..100, so 90 is inside and 110 outside. Played
  // unscaled, the square would end at 50 and 90 would be empty.
  EXPECT_EQ(out.At(90, 90), kRed);
  EXPECT_EQ(out.At(110, 110), 0u);
}

TEST(EmfPlayer, RestoreDcBringsBackTheSelectedBrush) {
  const Surface out = Play(Emf()
                               .Record(emr::kSelectObject, U32(2))
                               .Record(emr::kSaveDc, {})
                               .Record(emr::kSelectObject, U32(1))
                               .Record(emr::kRestoreDc, Writer().S32(-1))
                               .Record(emr::kRectangle, Rect(10, 10, 30, 30)));
  // Blue was selected when the state was saved, and -1 restores the latest save. Red here would
  // mean that the selection made after the save had outlived the restore.
  EXPECT_EQ(out.At(20, 20), kBlue);
}

TEST(EmfPlayer, WorldTransformMovesAndScalesShapes) {
  // Scale by 2, then move 10 right: the 0..10 square covers 10..30.
  const Writer xform = Writer().F32(2).F32(0).F32(0).F32(2).F32(10).F32(0);
  // The six floats are the matrix (m11, m12, m21, m22) and then the offsets dx and dy. Only x is
  // moved, so the square covers 10..30 across and 0..20 down; (25, 15) would be empty if the scale
  // were lost, and (5, 5) would be red if the move were.
  const Surface out = Play(Emf()
                               .Record(emr::kSelectObject, U32(1))
                               .Record(emr::kSetWorldTransform, xform)
                               .Record(emr::kRectangle, Rect(0, 0, 10, 10)));
  EXPECT_EQ(out.At(25, 15), kRed);
  EXPECT_EQ(out.At(5, 5), 0u);
  EXPECT_EQ(out.At(35, 5), 0u);
}

TEST(EmfPlayer, AnisotropicMappingStretchesWindowOntoViewport) {
  // Map mode 8 is MM_ANISOTROPIC. It comes before the extents because GDI ignores them in its
  // default mode. Ten units then span 100 pixels, so the rectangle's edge at 5 lands on pixel 50,
  // between the two pixels checked.
  const Surface out = Play(Emf()
                               .Record(emr::kSetMapMode, U32(8))
                               .Record(emr::kSetWindowExtEx, Writer().S32(10).S32(10))
                               .Record(emr::kSetViewportExtEx, Writer().S32(100).S32(100))
                               .Record(emr::kSelectObject, U32(1))
                               .Record(emr::kRectangle, Rect(0, 0, 5, 5)));
  EXPECT_EQ(out.At(45, 45), kRed);
  EXPECT_EQ(out.At(55, 55), 0u);
}

TEST(EmfPlayer, ClipRectanglesLimitDrawingUntilRestored) {
  // The two clip records leave x from 20 up to 50, so the first rectangle shows there only. The
  // save stands before both of them, so a single restore drops both; it also brings back the red
  // brush, and blue is selected after it for that reason.
  const Surface out =
      Play(Emf()
               .Record(emr::kSelectObject, U32(1))
               .Record(emr::kSaveDc, {})
               .Record(emr::kIntersectClipRect, Rect(0, 0, 50, 100))  // intersect: left half
               .Record(emr::kExcludeClipRect, Rect(0, 0, 20, 100))    // exclude a strip
               .Record(emr::kRectangle, Rect(0, 0, 100, 50))
               .Record(emr::kRestoreDc, Writer().S32(-1))
               .Record(emr::kSelectObject, U32(2))
               .Record(emr::kRectangle, Rect(0, 60, 100, 100)));
  EXPECT_EQ(out.At(10, 25), 0u) << "excluded";
  EXPECT_EQ(out.At(35, 25), kRed);
  EXPECT_EQ(out.At(75, 25), 0u) << "outside the intersection";
  EXPECT_EQ(out.At(75, 80), kBlue) << "clip gone after RestoreDC";
}

TEST(EmfPlayer, PathIsDrawnOnlyByFillPath) {
  // The path has two sides of a square, and CloseFigure adds the diagonal back to (10, 10). That
  // makes a triangle of the points with x above y: (80, 20) lies in it and (20, 80) does not.
  EmfBuilder b = Emf();
  b.Record(emr::kSelectObject, U32(1)).Record(emr::kBeginPath, {});
  b.Record(emr::kMoveToEx, Writer().S32(10).S32(10));
  b.Record(emr::kLineTo, Writer().S32(90).S32(10));
  b.Record(emr::kLineTo, Writer().S32(90).S32(90));
  b.Record(emr::kCloseFigure, {}).Record(emr::kEndPath, {});
  EXPECT_EQ(Play(b).At(80, 20), 0u) << "a recorded path draws nothing by itself";
  b.Record(emr::kFillPath, Rect(0, 0, 100, 100));
  const Surface out = Play(b);
  EXPECT_EQ(out.At(80, 20), kRed);
  EXPECT_EQ(out.At(20, 80), 0u) << "the other half of the square";
}

TEST(EmfPlayer, EllipseStaysInsideItsBox) {
  const Surface out =
      Play(Emf().Record(emr::kSelectObject, U32(1)).Record(emr::kEllipse, Rect(0, 0, 100, 50)));
  EXPECT_EQ(out.At(50, 25), kRed);
  // Inside the box but outside the curve: (47/50)² + (22/25)² is about 1.66, and a point belongs
  // to the ellipse up to 1. A player that filled the box would fail here.
  EXPECT_EQ(out.At(3, 3), 0u);
  EXPECT_EQ(out.At(50, 70), 0u);
}

TEST(EmfPlayer, StretchDibitsScalesTheBitmapUpright) {
  // The 2 x 2 bitmap is stretched over 20..60 both ways, so a source pixel becomes a 20 x 20 block
  // and the samples lie well inside their blocks. A flipped bitmap would swap red with blue and
  // white with green.
  const Surface out = Play(EmfBuilder().Record(emr::kStretchDiBits, StretchedDib(20, 20, 40, 40)));
  EXPECT_EQ(out.At(25, 25), kRed);
  EXPECT_EQ(out.At(55, 25), MakePixel(255, 255, 255));
  EXPECT_EQ(out.At(25, 55), kBlue);
  EXPECT_EQ(out.At(55, 55), MakePixel(0, 255, 0));
  EXPECT_EQ(out.At(10, 10), 0u);
}

TEST(EmfPlayer, StretchDibitsCountsSourceRowsFromABottomUpDibsLastLine) {
  struct Case {
    const char* what;
    bool topDown;
    // Both are samples of one row: left is its first pixel and right its second.
    Pixel left, right;  // the source row at y 0, stretched over the destination
  };
  const Case cases[] = {
      {"bottom-up: row 0 is the bottom row", false, kBlue, MakePixel(0, 255, 0)},
      {"top-down: row 0 is the top row", true, kRed, MakePixel(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The source is two pixels wide and one high, taken at 0, 0. One row therefore fills the whole
    // destination, and (25, 25) and (55, 55) differ in column only, although they are at different
    // heights.
    const iconmeta::DibSource firstRow{0, 0, 2, 1, c.topDown};
    const Surface out =
        Play(EmfBuilder().Record(emr::kStretchDiBits, StretchedDib(20, 20, 40, 40, firstRow)));
    EXPECT_EQ(out.At(25, 25), c.left);
    EXPECT_EQ(out.At(55, 55), c.right);
  }
}

// SETDIBITSTODEVICE (and WMF's SETDIBTODEV) of a 4 x 4 DIB at 10, 10, scan 0 (the bottom
// row) red, 1 green, 2 blue, 3 white, whose bits hold the scans rows from startScan on, top
// row first when top-down: what GDI draws (tests/gdiref's scans.emf, scan_kinds.emf and
// scans.wmf). The source counts from the bottom scan whichever way the DIB is stored; a
// top-down DIB whose bits hold more rows than its scans has its first rows read as them,
// and a compressed one is taken whole whatever the scans say.
TEST(EmfPlayer, SetDibitsToDeviceDrawsTheScansTheRecordCarries) {
  const Pixel green = MakePixel(0, 255, 0), white = MakePixel(255, 255, 255);
  const Pixel scanColour[4] = {kRed, green, kBlue, white};
  enum class Bits { Uncompressed, TopDown, Rle8 };
  struct Case {
    const char* what;
    std::uint32_t startScan, scans;
    Bits bits;
    std::uint32_t firstRow, rows;  // the scans the bits hold
    Pixel expected[4];             // rows 10 to 13
    int sourceY = 0, sourceHeight = 4;
  };
  const Case cases[] = {
      {"every scan", 0, 4, Bits::Uncompressed, 0, 4, {white, kBlue, green, kRed}},
      {"the bottom three", 0, 3, Bits::Uncompressed, 0, 3, {0, kBlue, green, kRed}},
      {"two from the second", 1, 2, Bits::Uncompressed, 1, 2, {0, kBlue, green, 0}},
      {"none", 0, 0, Bits::Uncompressed, 0, 0, {0, 0, 0, 0}},
      {"top-down, every scan", 0, 4, Bits::TopDown, 0, 4, {white, kBlue, green, kRed}},
      {"top-down, the bottom three", 0, 3, Bits::TopDown, 0, 3, {0, kBlue, green, kRed}},
      {"top-down, two from the second", 1, 2, Bits::TopDown, 1, 2, {0, kBlue, green, 0}},
      {"top-down, the source of the bottom two",
       0,
       4,
       Bits::TopDown,
       0,
       4,
       {green, kRed, 0, 0},
       0,
       2},
      {"top-down, three scans of four rows", 0, 3, Bits::TopDown, 0, 4, {0, white, kBlue, green}},
      {"RLE8, two scans of all rows", 1, 2, Bits::Rle8, 0, 4, {white, kBlue, green, kRed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer table, bits;
    for (std::uint32_t i = 0; i < c.rows; ++i) {
      const std::uint32_t scan =
          c.bits == Bits::TopDown ? c.firstRow + c.rows - 1 - i : c.firstRow + i;
      if (c.bits == Bits::Rle8) {
        bits.U8(4).U8(static_cast<std::uint8_t>(scan)).U8(0).U8(0);  // a run, end of line
        continue;
      }
      for (int x = 0; x < 4; ++x)
        bits.U8(vcl::PixelB(scanColour[scan]))
            .U8(vcl::PixelG(scanColour[scan]))
            .U8(vcl::PixelR(scanColour[scan]));
    }
    if (c.bits == Bits::Rle8) {
      bits.U8(0).U8(1).U8(0).U8(0);  // end of bitmap, padded to the record's four bytes
      for (Pixel p : scanColour) table.U32(p & 0xFFFFFFu);
    }
    const auto bmiSize = static_cast<std::uint32_t>(40 + table.bytes.size());
    const std::uint32_t offBmi = 8 + 68, offBits = offBmi + bmiSize;
    Writer record = Rect(0, 0, 0, 0);
    // Destination, source corner and size.
    record.S32(10).S32(10).S32(0).S32(c.sourceY).S32(4).S32(c.sourceHeight);
    record.U32(offBmi).U32(bmiSize).U32(offBits);
    record.U32(static_cast<std::uint32_t>(bits.bytes.size()));
    record.U32(0).U32(c.startScan).U32(c.scans);
    record.U32(40).S32(4).S32(c.bits == Bits::TopDown ? -4 : 4).U16(1);
    if (c.bits == Bits::Rle8)
      record.U16(8).U32(1).U32(static_cast<std::uint32_t>(bits.bytes.size())).S32(0).S32(0);
    else
      record.U16(24).U32(0).U32(0).S32(0).S32(0);
    record.U32(c.bits == Bits::Rle8 ? 4 : 0).U32(0);
    const std::size_t infoAt = record.bytes.size();
    record.Put(table.bytes).Put(bits.bytes);
    // SETDIBTODEV: usage, scans, first scan, source y, x, height, width, destination y, x,
    // then the same DIB packed.
    std::vector<int> words = {0,
                              static_cast<int>(c.scans),
                              static_cast<int>(c.startScan),
                              c.sourceY,
                              0,
                              c.sourceHeight,
                              4,
                              10,
                              10};
    for (std::size_t i = infoAt - 40; i + 1 < record.bytes.size(); i += 2)
      words.push_back(record.bytes[i] | record.bytes[i + 1] << 8);
    WmfBuilder wmfFile;
    wmfFile.Record(vcl::meta::wmf::kSetDibToDev, words);
    const Surface outputs[] = {
        Play(EmfBuilder().Record(emr::kSetDiBitsToDevice, record)),
        TMetafile::FromWmf(wmfFile.Finish(100, 100)).Render(100, 100, PaintDevices())};
    for (const Surface& out : outputs) {
      SCOPED_TRACE(&out == &outputs[0] ? "EMF" : "WMF");
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(iconmeta::Hex(out.At(11, 10 + i)), iconmeta::Hex(c.expected[i])) << "row " << i;
      EXPECT_EQ(out.At(11, 9), 0u);
      EXPECT_EQ(out.At(11, 14), 0u);
    }
  }
}

// Where an RLE DIB's data jumps over pixels (a delta, an end of line or of the bitmap early)
// GDI leaves the destination as it was, for SETDIBITSTODEVICE and STRETCHDIBITS alike, at any
// size (tests/gdiref's rle_blits.emf); a code other than a copy combines colour 0 there.
TEST(EmfPlayer, RleDibsLeaveTheDestinationWhereTheirDataSkips) {
  constexpr Pixel kGrey = MakePixel(128, 128, 128), kGreen = MakePixel(0, 255, 0);
  // 4 x 2, bottom-up: a red pixel, a delta to the top row's third pixel, two green, the end.
  // Colour 0 is blue.
  auto dib = [](bool rle4) {
    Writer bits;
    bits.U8(1).U8(rle4 ? 0x11 : 1).U8(0).U8(2).U8(1).U8(1);
    bits.U8(2).U8(rle4 ? 0x22 : 2).U8(0).U8(1).U8(0).U8(0);
    Writer info;
    info.U32(40).S32(4).S32(2).U16(1).U16(rle4 ? 4 : 8).U32(rle4 ? 2 : 1);
    info.U32(static_cast<std::uint32_t>(bits.bytes.size())).S32(0).S32(0).U32(3).U32(0);
    info.U32(0x0000FF).U32(0xFF0000).U32(0x00FF00);
    return std::pair{info, bits};
  };
  const Pixel inverted = MakePixel(128, 128, 127), redInverted = MakePixel(127, 128, 128);
  const struct {
    const char* what;
    bool stretch;
    int scale;
    std::uint32_t rop;
    // At 10, 10 and one source pixel on: the top row's first and third pixels, the bottom
    // row's first and second.
    Pixel expected[4];
  } cases[] = {
      {"SETDIBITSTODEVICE", false, 1, 0x00CC0020, {kGrey, kGreen, kRed, kGrey}},
      {"STRETCHDIBITS", true, 1, 0x00CC0020, {kGrey, kGreen, kRed, kGrey}},
      {"STRETCHDIBITS to twice the size", true, 2, 0x00CC0020, {kGrey, kGreen, kRed, kGrey}},
      {"STRETCHDIBITS, SRCINVERT",
       true,
       1,
       0x00660046,
       {inverted, MakePixel(128, 127, 128), redInverted, inverted}},
  };
  for (const bool rle4 : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (rle4 ? ", RLE4" : ", RLE8"));
      const auto [info, bits] = dib(rle4);
      const auto bmi = static_cast<std::uint32_t>(info.bytes.size());
      const auto size = static_cast<std::uint32_t>(bits.bytes.size());
      const std::uint32_t offBmi = c.stretch ? 8 + 72 : 8 + 68;
      Writer r = Rect(0, 0, 0, 0);
      r.S32(10).S32(10).S32(0).S32(0).S32(4).S32(2);
      r.U32(offBmi).U32(bmi).U32(offBmi + bmi).U32(size).U32(0);
      if (c.stretch)
        r.U32(c.rop).S32(4 * c.scale).S32(2 * c.scale);
      else
        r.U32(0).U32(2);
      r.Put(info.bytes).Put(bits.bytes);
      EmfBuilder b = Emf();
      b.Record(emr::kCreateBrushIndirect, Brush(3, 0x808080))
          .Record(emr::kSelectObject, U32(3))
          .Record(emr::kRectangle, Rect(0, 0, 31, 31))
          .Record(c.stretch ? emr::kStretchDiBits : emr::kSetDiBitsToDevice, r);
      const Surface out = Play(b);
      const int s = c.scale;
      const std::pair<int, int> at[4] = {{0, 0}, {2, 0}, {0, 1}, {1, 1}};
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(iconmeta::Hex(out.At(10 + s * at[i].first, 10 + s * at[i].second)),
                  iconmeta::Hex(c.expected[i]))
            << "pixel " << i;
    }
}

// A mode record of a value GDI does not know fails and leaves the mode as it was. The
// picture shows each mode: a hatched rectangle (the background mode), a pentagram (the
// polygon fill mode), a pie from 3 to 9 o'clock (the arc direction) and a rectangle in
// logical units (the map mode, MM_ANISOTROPIC doubling here). (tests/gdiref's mode_*.emf
// are these pictures.)
TEST(EmfPlayer, ModeRecordsOfUnknownValuesLeaveTheModeAsItWas) {
  struct Case {
    const char* what;
    std::uint32_t type, valid, other;  // two values that draw differently
  };
  const Case cases[] = {
      {"SETBKMODE", emr::kSetBkMode, 2, 1},
      {"SETPOLYFILLMODE", emr::kSetPolyFillMode, 2, 1},
      {"SETARCDIRECTION", emr::kSetArcDirection, 2, 1},
      {"SETMAPMODE", emr::kSetMapMode, 8, 1},
  };
  auto picture = [](std::uint32_t type, std::uint32_t value, std::optional<std::uint32_t> then) {
    EmfBuilder b;
    b.Record(type, U32(value));
    b.Record(emr::kSetWindowExtEx, Writer().S32(1).S32(1));
    b.Record(emr::kSetViewportExtEx, Writer().S32(2).S32(2));
    if (then) b.Record(type, U32(*then));
    b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(2).U32(0x0000FF).U32(0));
    b.Record(emr::kSelectObject, U32(1));
    b.Record(emr::kSetBkColor, U32(0x00FF00));
    b.Record(emr::kSelectObject, U32(0x80000008));  // NULL_PEN
    // Drawn in pixels whatever the map mode, but for the last rectangle.
    b.Record(emr::kSaveDc, Writer());
    b.Record(emr::kSetMapMode, U32(1));
    b.Record(emr::kRectangle, Rect(2, 2, 30, 30));
    Writer star = Rect(0, 0, 0, 0);
    star.U32(5).S32(70).S32(2).S32(82).S32(40).S32(50).S32(16).S32(90).S32(16).S32(58).S32(40);
    b.Record(emr::kCreateBrushIndirect, Brush(2, 0xFF0000));
    b.Record(emr::kSelectObject, U32(2));
    b.Record(emr::kPolygon, star);
    b.Record(emr::kPie, Rect(10, 50, 50, 90).S32(50).S32(70).S32(10).S32(70));
    b.Record(emr::kRestoreDc, U32(0xFFFFFFFF));
    b.Record(emr::kSelectObject, U32(2));
    b.Record(emr::kRectangle, Rect(30, 30, 40, 40));
    return Play(b);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface valid = picture(c.type, c.valid, std::nullopt);
    EXPECT_NE(valid.Data(), picture(c.type, c.other, std::nullopt).Data()) << "the mode shows";
    for (const std::uint32_t unknown : {0u, 9u, 0x80000002u})
      EXPECT_EQ(picture(c.type, c.valid, unknown).Data(), valid.Data()) << unknown;
  }
}

TEST(EmfPlayer, TransparentBltLeavesItsKeyColourOut) {
  // 2 x 2 DIB stretched over 20..60: red and white on top, blue and green below; white is
  // the colour to leave out, over a blue rectangle drawn first.
  Writer record = Rect(20, 20, 60, 60);
  // Destination x, y, width and height, then the key colour where other blits hold a raster
  // operation, then the source origin.
  record.S32(20).S32(20).S32(40).S32(40).U32(0xFFFFFF).S32(0).S32(0);
  // An identity transform for the source, its background colour, and colour usage 0 for RGB.
  record.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
  // Offsets count from the start of the record, its 8-byte type and size included: the fixed
  // fields end at 108, the 40-byte bitmap header follows, and the 16 bytes of pixels start at 108
  // + 40 = 148. A field added before them would move both offsets.
  record.U32(108).U32(40).U32(148).U32(16).S32(2).S32(2);
  // A positive height makes the DIB bottom-up, so the first row written below is the lower one.
  record.U32(40).S32(2).S32(2).U16(1).U16(24).U32(0).U32(16).S32(0).S32(0).U32(0).U32(0);
  // Pixels are stored blue, green, red. Two of them take 6 bytes, and the U16 pads the row to the
  // multiple of 4 that DIB rows need.
  record.U8(0xFF).U8(0).U8(0).U8(0).U8(0xFF).U8(0).U16(0);        // blue, green
  record.U8(0).U8(0).U8(0xFF).U8(0xFF).U8(0xFF).U8(0xFF).U16(0);  // red, white
  // The blue rectangle lies under the white pixel's block, 40..60 by 20..40, so a left-out pixel
  // shows as blue instead of as an empty one that could also mean a failed blit.
  const Surface out = Play(Emf()
                               .Record(emr::kSelectObject, U32(2))
                               .Record(emr::kRectangle, Rect(50, 20, 70, 40))
                               .Record(emr::kTransparentBlt, record));
  EXPECT_EQ(out.At(25, 25), kRed);
  EXPECT_EQ(out.At(55, 25), kBlue) << "the white pixel shows what lay below";
  EXPECT_EQ(out.At(25, 55), kBlue);
  EXPECT_EQ(out.At(55, 55), MakePixel(0, 255, 0));
  EXPECT_EQ(out.At(10, 10), 0u);
}

// The stretching blits take their source rectangle in the source's logical units, which
// xformSrc maps to the bitmap's pixels: the rectangle 0, 0, 1, 2 scaled by 2 is the DIB's
// first two columns (red, blue) of all four rows, stretched over 10..20.
TEST(EmfPlayer, StretchingBlitsMapTheirSourceThroughItsTransform) {
  struct Case {
    const char* what;
    std::uint32_t type;
    std::uint32_t rop;  // the raster operation, the key colour, or BLENDFUNCTION
    float scale;
    Pixel right;  // what lands on the destination's right half
  };
  const Case cases[] = {
      {"STRETCHBLT", emr::kStretchBlt, 0x00CC0020, 2, kBlue},
      {"TRANSPARENTBLT", emr::kTransparentBlt, 0xFF00FF, 2, kBlue},
      {"ALPHABLEND", emr::kAlphaBlend, 0x00FF0000, 2, kBlue},
      {"ALPHABLEND, no scaling: one column", emr::kAlphaBlend, 0x00FF0000, 1, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Writer record = Rect(0, 0, 0, 0);
    record.S32(10).S32(10).S32(10).S32(10).U32(c.rop).S32(0).S32(0);
    record.F32(c.scale).F32(0).F32(0).F32(c.scale).F32(0).F32(0).U32(0).U32(0);
    record.U32(108).U32(40).U32(148).U32(48).S32(1).S32(2);
    record.U32(40).S32(4).S32(-4).U16(1).U16(24).U32(0).U32(48).S32(0).S32(0).U32(0).U32(0);
    for (int row = 0; row < 4; ++row)  // red, blue, green, white as B, G, R
      record.U8(0).U8(0).U8(255).U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U8(255).U8(255).U8(255);
    const Surface out = Play(EmfBuilder().Record(c.type, record));
    EXPECT_EQ(out.At(12, 15), kRed);
    EXPECT_EQ(out.At(17, 15), c.right);
  }
}

TEST(EmfPlayer, PlusCommentsAndUnknownRecordsAreSkipped) {
  Writer plus;
  plus.U32(16).U32(0x2B464D45).U32(0xDEADBEEF).U32(0xFFFFFFFF);  // "EMF+" and junk
  // The rectangle comes after both odd records, so its red shows that playback stepped over them
  // by their size and went on, where stopping at the first would leave the picture empty.
  const Surface out = Play(Emf()
                               .Record(emr::kComment, plus)
                               .Record(0x7777, U32(1))
                               .Record(emr::kSelectObject, U32(1))
                               .Record(emr::kRectangle, Rect(10, 10, 30, 30)));
  EXPECT_EQ(out.At(20, 20), kRed);
}

TEST(EmfPlayer, TextIsDrawnInTheTextColour) {
  // 40-pixel "M" in blue, top-left aligned at 10,10.
  Writer font;
  // Slot 3, then a LOGFONT: the negative height asks for a character height of 40 rather than a
  // cell height, and 700 is bold. The last two words each pack four one-byte fields, left at 0.
  font.U32(3).S32(-40).S32(0).S32(0).S32(0).S32(700).U32(0).U32(0);
  // The face name is a fixed field of 32 UTF-16 units, filled up with zeros.
  for (int i = 0; i < 32; ++i) font.U16(i < 4 ? "Sans"[i] : 0);
  Writer text;
  text.Put(Rect(0, 0, 0, 0).bytes).U32(1).F32(1).F32(1);
  // Reference point, one character, the string's offset, no options, an empty clip box and no
  // advance array. The offset counts the 8-byte record header and 68 bytes of fields, which puts
  // the string at 76, right after the last of them.
  text.S32(10).S32(10).U32(1).U32(8 + 68).U32(0).Put(Rect(0, 0, 0, 0).bytes).U32(0);
  // The zero is padding: one UTF-16 unit takes 2 bytes, and records are sized in multiples of 4.
  text.U16('M').U16(0);
  const Surface out = Play(EmfBuilder()
                               .Record(emr::kExtCreateFontIndirectW, font)
                               .Record(emr::kSelectObject, U32(3))
                               .Record(emr::kSetTextColor, U32(0xFF0000))
                               .Record(emr::kSetBkMode, U32(1))  // transparent background
                               .Record(emr::kExtTextOutW, text));
  int blue = 0, other = 0;
  for (Pixel p : out.Data()) {
    // Untouched pixels are passed over. Among the rest a weak blue counts as blue, since glyph
    // edges may be smoothed, but a trace of red or green counts as other.
    if (vcl::PixelA(p) == 0) continue;
    (vcl::PixelB(p) > 0 && vcl::PixelR(p) == 0 && vcl::PixelG(p) == 0) ? ++blue : ++other;
  }
  EXPECT_GT(blue, 50);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(out.At(5, 5), 0u);
}

// SMALLTEXTOUT: a 40-pixel "M" in blue at 10, 10, its character of two bytes or, with
// ETO_SMALL_CHARS, one; its rectangle (60, 60, 80, 80) left out with ETO_NO_RECT, filled
// with the background colour (green) with ETO_OPAQUE.
TEST(EmfPlayer, SmallTextOutDrawsItsText) {
  namespace eto = vcl::meta::eto;
  const Pixel green = MakePixel(0, 255, 0);
  const std::uint32_t cases[] = {eto::kNoRect | eto::kSmallChars, eto::kNoRect, 0,
                                 eto::kOpaque | eto::kSmallChars, eto::kNoRect | eto::kOpaque};
  Writer font;
  font.U32(3).S32(-40).S32(0).S32(0).S32(0).S32(700).U32(0).U32(0);
  for (int i = 0; i < 32; ++i) font.U16(i < 4 ? "Sans"[i] : 0);
  for (const std::uint32_t options : cases) {
    SCOPED_TRACE(options);
    Writer text;
    text.S32(10).S32(10).U32(1).U32(options).U32(1).F32(1).F32(1);
    if (!(options & eto::kNoRect)) text.Put(Rect(60, 60, 80, 80).bytes);
    if (options & eto::kSmallChars)
      text.U8('M').U8(0).U8(0).U8(0);
    else
      text.U16('M').U16(0);
    const Surface out = Play(EmfBuilder()
                                 .Record(emr::kExtCreateFontIndirectW, font)
                                 .Record(emr::kSelectObject, U32(3))
                                 .Record(emr::kSetTextColor, U32(0xFF0000))
                                 .Record(emr::kSetBkColor, U32(0x00FF00))
                                 .Record(emr::kSetBkMode, U32(1))
                                 .Record(emr::kSmallTextOut, text));
    int blue = 0, other = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const Pixel p = out.At(x, y);
        if (vcl::PixelA(p) == 0) continue;
        (vcl::PixelB(p) > 0 && vcl::PixelR(p) == 0 && vcl::PixelG(p) == 0) ? ++blue : ++other;
      }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(other, 0);
    const bool filled = (options & eto::kOpaque) && !(options & eto::kNoRect);
    EXPECT_EQ(out.At(70, 70), filled ? green : 0u);
  }
}

// --- WMF ---

TEST(EmfPlayer, PolyDrawFollowsEachPointsKindAndLeavesThePenAtTheLastPoint) {
  // Close is a flag added to a line or curve point, while move is a value of its own that shares
  // its bits with both line and curve. A kind therefore has to be compared whole once the close
  // bit is masked off; testing the line bit alone would take a move for a line.
  constexpr std::uint8_t kClose = 1, kLine = 2, kBezier = 4, kMove = 6;
  const std::vector<std::tuple<int, int, std::uint8_t>> points = {
      {50, 10, kLine},   {50, 50, kLine | kClose}, {60, 60, kMove},
      {70, 60, kBezier}, {80, 90, kBezier},        {90, 60, kBezier}};
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "16-bit points" : "32-bit points");
    Writer record = Rect(0, 0, 100, 100);
    record.U32(static_cast<std::uint32_t>(points.size()));
    for (const auto& [x, y, kind] : points) small ? record.S16(x).S16(y) : record.S32(x).S32(y);
    // The kinds follow after the last point, one byte apiece. Six points give 6 bytes, so two zero
    // bytes fill the record up to a multiple of 4.
    for (const auto& [x, y, kind] : points) record.U8(kind);
    while (record.bytes.size() % 4) record.U8(0);
    EmfBuilder b = Emf();
    b.Record(emr::kSelectObject, U32(0x80000007));  // BLACK_PEN
    // Sets where the first figure starts: the first line runs from (10, 10), and closing at (50,
    // 50) draws the diagonal back to it through (30, 30).
    b.Record(emr::kMoveToEx, Writer().S32(10).S32(10));
    b.Record(small ? emr::kPolyDraw16 : emr::kPolyDraw, record);
    // Starts wherever PolyDraw left the pen. From the curve's end at (90, 60) it passes (90, 80),
    // which a pen left anywhere else along the way would miss.
    b.Record(emr::kLineTo, Writer().S32(90).S32(95));
    const Surface out = Play(b);
    // Looks for one opaque pixel in a row, from x0 to x1 inclusive, so that slanted lines may step
    // a pixel to either side.
    auto inked = [&](int x0, int x1, int y) {
      for (int x = x0; x <= x1; ++x)
        if (vcl::PixelA(out.At(x, y)) == 255) return true;
      return false;
    };
    EXPECT_TRUE(inked(30, 30, 10)) << "a line from the current position";
    EXPECT_TRUE(inked(50, 50, 30));
    EXPECT_TRUE(inked(29, 31, 30)) << "the figure closed back to its start";
    EXPECT_FALSE(inked(54, 56, 55)) << "a move draws nothing";
    // With start (60, 60) the curve's middle is x (60 + 3·70 + 3·80 + 90) / 8 = 75 and y (60 +
    // 3·60 + 3·90 + 60) / 8 = 71.25. The straight line between its control points passes x 75 at y
    // 75, which the next check tells apart.
    EXPECT_TRUE(inked(75, 75, 70) || inked(75, 75, 71) || inked(75, 75, 72)) << "the curve";
    EXPECT_FALSE(inked(74, 76, 76)) << "the curve, not its control polygon";
    EXPECT_TRUE(inked(90, 90, 80)) << "the pen went on from the last point";
  }
}

// The poly records read their points where they lie, 16 or 32 bits wide: both widths draw
// the same, signed, whether drawn at once or collected in a path. The 16-bit points lie left
// of and above the origin, the 32-bit ones beyond what 16 bits hold; the window origin brings
// both onto the picture.
TEST(EmfPlayer, PolyRecordsDrawAlikeFromSixteenAndThirtyTwoBitPoints) {
  using Points = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    // The record types that carry 32-bit and 16-bit points for the same shape.
    std::uint32_t wide, small;
    std::vector<Points> polys;  // one list but for the poly-poly records
    // Chosen so that the part under test must be there. For the poly-polygon, (30, 75) is in the
    // second ring and outside the triangle; for "bezier to", (50, 44) is the curve's middle when
    // it starts at the current position (10, 0).
    std::pair<int, int> inked;  // a pixel the shape covers
  };
  const Points triangle = {{10, 10}, {90, 10}, {50, 90}};
  const Points curve = {{10, 50}, {30, 10}, {70, 90}, {90, 50}};
  const std::vector<Case> cases = {
      {"polygon", emr::kPolygon, emr::kPolygon16, {triangle}, {50, 40}},
      {"polyline", emr::kPolyline, emr::kPolyline16, {triangle}, {50, 10}},
      {"bezier", emr::kPolyBezier, emr::kPolyBezier16, {curve}, {50, 50}},
      {"polyline to", emr::kPolylineTo, emr::kPolylineTo16, {triangle}, {10, 5}},
      {"bezier to",
       emr::kPolyBezierTo,
       emr::kPolyBezierTo16,
       {{{30, 10}, {70, 90}, {90, 50}}},
       {50, 44}},
      {"poly-polygon",
       emr::kPolyPolygon,
       emr::kPolyPolygon16,
       {triangle, {{20, 60}, {40, 60}, {40, 80}, {20, 80}}},
       {30, 75}},
      {"poly-polyline",
       emr::kPolyPolyline,
       emr::kPolyPolyline16,
       {{{10, 95}, {90, 95}}, {{95, 10}, {95, 90}}},
       {95, 50}},
  };
  auto play = [](const Case& c, bool small, bool inPath) {
    // Pixel x is logical x - 50 (16-bit points) or x + 70000 (32-bit points).
    const int shift = small ? -50 : 70000;
    Writer record = Rect(0, 0, 100, 100);
    const bool polyPoly = c.wide == emr::kPolyPolygon || c.wide == emr::kPolyPolyline;
    // The poly-poly records hold the number of lists, the total of points and then a count for
    // each list, with the points of the lists run together after that. The other records have a
    // single count.
    if (polyPoly) {
      std::uint32_t total = 0;
      for (const Points& p : c.polys) total += static_cast<std::uint32_t>(p.size());
      record.U32(static_cast<std::uint32_t>(c.polys.size())).U32(total);
      for (const Points& p : c.polys) record.U32(static_cast<std::uint32_t>(p.size()));
    } else {
      record.U32(static_cast<std::uint32_t>(c.polys[0].size()));
    }
    for (const Points& p : c.polys)
      for (const auto& [x, y] : p)
        small ? record.S16(x + shift).S16(y + shift) : record.S32(x + shift).S32(y + shift);
    while (record.bytes.size() % 4) record.U8(0);
    EmfBuilder b = Emf();
    b.Record(emr::kSelectObject, U32(1)).Record(emr::kSelectObject, U32(0x80000007));
    // Puts the shift at pixel 0, so both widths should come out as the same picture and can be
    // compared pixel by pixel.
    b.Record(emr::kSetWindowOrgEx, Writer().S32(shift).S32(shift));
    if (inPath) b.Record(emr::kBeginPath, {});
    // Comes after BeginPath so that, in a path, the start point of the "to" records belongs to the
    // path. The shapes that bring their own first point do not use it.
    b.Record(emr::kMoveToEx, Writer().S32(10 + shift).S32(0 + shift));
    b.Record(small ? c.small : c.wide, record);
    if (inPath) b.Record(emr::kEndPath, {}).Record(emr::kStrokeAndFillPath, Rect(0, 0, 100, 100));
    return Play(b);
  };
  for (const Case& c : cases) {
    for (const bool inPath : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inPath ? " in a path" : ""));
      const Surface wide = play(c, false, inPath), small = play(c, true, inPath);
      // The whole surfaces must agree, not just the sampled point. The checks after this one look
      // at the wide picture alone, which is enough once the two are equal.
      EXPECT_EQ(wide.Data(), small.Data());
      bool inked = false;  // within a pixel of where the shape passes
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          inked = inked || vcl::PixelA(wide.At(c.inked.first + dx, c.inked.second + dy)) == 255;
      EXPECT_TRUE(inked);
      EXPECT_EQ(wide.At(2, 98), 0u) << "nothing far from the shape";
    }
  }
}

// A poly-polyline whose counts ask for more points than the record holds draws none of its
// lines, not even those whose points are there.
TEST(EmfPlayer, PolyPolylinesShortOfPointsDrawNothing) {
  for (const bool small : {false, true}) {
    for (const std::uint32_t second : {1u, 2u}) {  // the second line's count
      SCOPED_TRACE(std::string(small ? "16" : "32") + "-bit points, second count " +
                   std::to_string(second));
      Writer record = Rect(0, 0, 100, 100);
      // Two lines, a total of three points, and the counts 2 and `second`. The total matches the
      // points present in both cases, so a shortage shows only when the counts are added up: 2 + 1
      // fits, 2 + 2 asks for a fourth point.
      record.U32(2).U32(3).U32(2).U32(second);  // three points in all
      for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 20}, {90, 20}, {10, 60}})
        small ? record.S16(x).S16(y) : record.S32(x).S32(y);
      EmfBuilder b = Emf();
      b.Record(emr::kSelectObject, U32(0x80000007));
      b.Record(small ? emr::kPolyPolyline16 : emr::kPolyPolyline, record);
      const Surface out = Play(b);
      // With counts 2 and 1 the first line is drawn, and the second, a lone point, has no length.
      // With 2 and 2 the first line has its points but must still be missing.
      EXPECT_EQ(out.At(50, 20) != 0u, second == 1) << "the first line";
      EXPECT_EQ(out.At(10, 40), 0u);
    }
  }
}

// A region header (32 bytes) and its rectangles.
Writer RegionData(const std::vector<std::array<int, 4>>& rects) {
  Writer w;
  const auto n = static_cast<std::uint32_t>(rects.size());
  // Header size, type 1 for rectangles, their number, their size at 16 bytes apiece, and a
  // bounding box. The box is the whole picture and not the tight bounds, so a fill that used it in
  // place of the rectangles would colour pixels expected to be empty.
  w.U32(32).U32(1).U32(n).U32(n * 16).S32(0).S32(0).S32(100).S32(100);
  for (const auto& r : rects) w.S32(r[0]).S32(r[1]).S32(r[2]).S32(r[3]);
  return w;
}

TEST(EmfPlayer, RegionsFillWithTheirBrushOrTheSelectedOne) {
  const Writer overlapping = RegionData({{10, 10, 30, 30}, {20, 20, 40, 40}});
  const Writer square = RegionData({{60, 10, 80, 30}});
  EmfBuilder b = Emf();
  b.Record(emr::kSelectObject, U32(2));
  // FillRgn names its brush, slot 1, between the data size and the data, while PaintRgn below has
  // no such field and takes the selected blue one.
  b.Record(emr::kFillRgn, Rect(10, 10, 40, 40)
                              .U32(static_cast<std::uint32_t>(overlapping.bytes.size()))
                              .U32(1)
                              .Put(overlapping.bytes));
  b.Record(
      emr::kPaintRgn,
      Rect(60, 10, 80, 30).U32(static_cast<std::uint32_t>(square.bytes.size())).Put(square.bytes));
  b.Record(emr::kRectangle, Rect(60, 60, 80, 80));
  const Writer strip = RegionData({{60, 40, 80, 55}});
  b.Record(emr::kFillRgn, Rect(60, 40, 80, 55)
                              .U32(static_cast<std::uint32_t>(strip.bytes.size()))
                              .U32(0x80000007)  // BLACK_PEN: no brush, so no fill
                              .Put(strip.bytes));
  const Surface out = Play(b);
  EXPECT_EQ(out.At(70, 47), 0u);
  EXPECT_EQ(out.At(15, 15), kRed);
  EXPECT_EQ(out.At(25, 25), kRed) << "where the rectangles overlap";
  EXPECT_EQ(out.At(35, 35), kRed);
  // Inside the bounds of the two rectangles but in neither of them.
  EXPECT_EQ(out.At(35, 15), 0u);
  EXPECT_EQ(out.At(70, 20), kBlue) << "painted with the selected brush";
  EXPECT_EQ(out.At(70, 70), kBlue) << "the selected brush stays selected";
}

TEST(EmfPlayer, FrameRgnOutlinesTheRegionByTheBrushsWidthAndHeight) {
  // An L: a 40 x 20 bar with a 20 x 20 leg below its left half; frame 2 wide, 3 high.
  const Writer ell = RegionData({{10, 10, 50, 30}, {10, 30, 30, 50}});
  EmfBuilder b = Emf();
  b.Record(emr::kSelectObject, U32(2));
  b.Record(emr::kFrameRgn, Rect(10, 10, 50, 50)
                               .U32(static_cast<std::uint32_t>(ell.bytes.size()))
                               .U32(1)
                               .S32(2)
                               .S32(3)
                               .Put(ell.bytes));
  b.Record(emr::kRectangle, Rect(70, 70, 80, 80));
  const Surface out = Play(b);
  const struct {
    int x, y;
    Pixel want;
    const char* what;
  } pixels[] = {
      {11, 20, kRed, "left side, two wide"},
      {12, 20, 0u, "inside the left side"},
      {20, 12, kRed, "top, three high"},
      {20, 13, 0u, "below the top"},
      {48, 20, kRed, "right side"},
      {47, 20, 0u, "inside the right side"},
      {40, 27, kRed, "the bar's underside"},
      {40, 26, 0u, "above the underside"},
      {28, 40, kRed, "the leg's inner side"},
      {27, 40, 0u, "inside the leg"},
      {20, 47, kRed, "the leg's foot"},
      {20, 46, 0u, "above the foot"},
      {60, 20, 0u, "outside"},
      {75, 75, kBlue, "the selected brush stays"},
  };
  for (const auto& p : pixels) EXPECT_EQ(out.At(p.x, p.y), p.want) << p.what;
}

// EXTCREATEPEN: a geometric pen 20 wide, flat ends, in slot 5, with a hatch (red) or the
// 2 x 2 pattern of StretchedDib.
Writer WidePen(std::uint32_t brushStyle, std::uint32_t hatch) {
  // Style 2 is a hatch and needs no bitmap; the other styles used here, 3 and 6, take their
  // pattern from one stored in the record.
  const bool pattern = brushStyle != 2;
  Writer w;
  w.U32(5);
  // Offset and size of the bitmap header, then of its pixels. The record's 8-byte header, the
  // slot, these four words and the six pen words below come to 52, so the header sits at 52 and
  // the pixels at 52 + 40 = 92.
  if (pattern)
    w.U32(52).U32(40).U32(92).U32(16);
  else
    w.U32(0).U32(0).U32(0).U32(0);
  // 0x10200 joins the geometric pen type, 0x10000, with flat end caps, 0x200. Width, brush style,
  // colour and hatch follow, and 0 says that no dash lengths are listed.
  w.U32(0x10200).U32(20).U32(brushStyle).U32(0x0000FF).U32(hatch).U32(0);
  if (pattern) {
    // Borrowed for its tail alone: the last 56 bytes are the 40-byte header and 16 bytes of
    // pixels. If StretchedDib wrote anything after its pixels, this would cut out the wrong bytes.
    const Writer dib = StretchedDib(0, 0, 2, 2);
    w.bytes.insert(w.bytes.end(), dib.bytes.end() - 56, dib.bytes.end());  // header and bits
  }
  return w;
}

TEST(EmfPlayer, WidePensFillTheirStrokeWithAHatchOrAPattern) {
  const struct {
    const char* what;
    std::uint32_t brushStyle;
    bool opaque;
  } cases[] = {{"hatch, transparent gaps", 2, false},
               {"hatch, gaps in the background colour", 2, true},
               {"DIB pattern", 6, false},
               {"pattern", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmfBuilder b;
    b.Record(emr::kExtCreatePen, WidePen(c.brushStyle, 0))
        .Record(emr::kSelectObject, U32(5))
        .Record(emr::kSetBkMode, U32(c.opaque ? 2 : 1))
        .Record(emr::kSetBkColor, U32(0xFF0000))
        .Record(emr::kMoveToEx, Writer().S32(50).S32(10))
        .Record(emr::kLineTo, Writer().S32(50).S32(90));
    const Surface out = Play(b);
    EXPECT_EQ(out.At(35, 50), 0u);
    EXPECT_EQ(out.At(65, 50), 0u);
    if (c.brushStyle != 2) {
      // Tiled from the picture's origin: even rows red and white, odd ones blue and green.
      EXPECT_EQ(out.At(46, 50), kRed);
      EXPECT_EQ(out.At(47, 50), MakePixel(255, 255, 255));
      EXPECT_EQ(out.At(46, 51), kBlue);
      EXPECT_EQ(out.At(53, 51), MakePixel(0, 255, 0));
      continue;
    }
    // Horizontal hatch lines where GDI draws them, the fourth row of every eight, across the
    // whole 20 pixels of the stroke.
    for (int y = 24; y < 72; ++y) {
      SCOPED_TRACE(y);
      // Row 27 is a line, since 27 % 8 is 3, and rows 24 to 26 and 28 to 31 are gaps. The loop
      // runs over six whole periods and keeps away from the stroke's ends at 10 and 90.
      const Pixel row = y % 8 == 3 ? kRed : c.opaque ? kBlue : 0u;
      EXPECT_EQ(out.At(40, y), row);
      EXPECT_EQ(out.At(50, y), row);
      EXPECT_EQ(out.At(59, y), row);
      // The stroke is 20 wide around x 50, so it covers 40 to 59, and 39 and 60 are the first
      // pixels beyond it.
      EXPECT_EQ(out.At(39, y), 0u);
      EXPECT_EQ(out.At(60, y), 0u);
    }
  }
}

TEST(EmfPlayer, HatchNumbersBeyondGdisSixFillSolid) {
  const Surface out =
      Play(Emf()
               .Record(emr::kCreateBrushIndirect, Writer().U32(3).U32(2).U32(0x0000FF).U32(8))
               .Record(emr::kSelectObject, U32(3))
               .Record(emr::kRectangle, Rect(10, 10, 50, 50)));
  // Eight rows make one full hatch period, so horizontal or slanted lines would leave a gap in at
  // least one of them.
  for (int y = 10; y < 18; ++y) EXPECT_EQ(out.At(30, y), kRed) << y;
}

TEST(EmfPlayer, GradientsShadeBetweenTheirCornersColours) {
  struct Vertex {
    int x, y;
    Pixel colour;
  };
  const struct Case {
    const char* what;
    // 0 shades a rectangle from left to right, 1 from top to bottom, and 2 shades a triangle
    // between three corners.
    std::uint32_t mode;
    std::vector<Vertex> vertices;
    // Paired by index with the colours in expected, so both lists must be of one length.
    std::vector<std::pair<int, int>> pixels;  // expected pixels
    std::vector<Pixel> expected;              // 0: untouched
  } cases[] = {
      {"across",
       0,
       {{0, 0, kRed}, {100, 50, kBlue}},
       {{0, 10}, {99, 10}, {50, 40}, {50, 60}},
       {kRed, kBlue, MakePixel(127, 0, 128), 0}},
      {"down",
       1,
       {{0, 50, kRed}, {100, 100, kBlue}},
       {{10, 50}, {10, 99}, {90, 75}, {10, 40}},
       {kRed, kBlue, MakePixel(127, 0, 128), 0}},
      {"triangle",
       2,
       {{10, 10, kRed}, {90, 10, MakePixel(0, 255, 0)}, {10, 90, kBlue}},
       {{10, 10}, {89, 10}, {10, 89}, {80, 80}},
       {kRed, MakePixel(0, 255, 0), kBlue, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Writer record = Rect(0, 0, 100, 100);
    const bool triangle = c.mode == 2;
    record.U32(static_cast<std::uint32_t>(c.vertices.size())).U32(1).U32(c.mode);
    for (const auto& v : c.vertices) {
      record.S32(v.x).S32(v.y);
      // Vertex colours have 16 bits a channel. Multiplying by 0x101 repeats the byte, so 255
      // becomes 0xFFFF and 0 stays 0, and the full range is reached exactly.
      record.U16(vcl::PixelR(v.colour) * 0x101u).U16(vcl::PixelG(v.colour) * 0x101u);
      record.U16(vcl::PixelB(v.colour) * 0x101u).U16(0);
    }
    // Indexes into the vertices above: two opposite corners for a rectangle, three for a triangle.
    record.U32(0).U32(1);
    if (triangle) record.U32(2);
    const Surface out = Play(Emf().Record(emr::kGradientFill, record));
    for (std::size_t i = 0; i < c.pixels.size(); ++i) {
      const auto [x, y] = c.pixels[i];
      const Pixel got = out.At(x, y), want = c.expected[i];
      SCOPED_TRACE(testing::Message() << x << "," << y << std::hex << " got " << got);
      if (want == 0) {
        EXPECT_EQ(got, 0u);
        continue;
      }
      EXPECT_EQ(vcl::PixelA(got), 255);
      // The ramp reaches its end colours within a pixel's step.
      EXPECT_NEAR(vcl::PixelR(got), vcl::PixelR(want), 8);
      EXPECT_NEAR(vcl::PixelG(got), vcl::PixelG(want), 8);
      EXPECT_NEAR(vcl::PixelB(got), vcl::PixelB(want), 8);
    }
  }
}

TEST(EmfPlayer, GradientRectanglesStayUprightUnderAShear) {
  // x' = x + y / 2: the corners (10, 10) and (50, 50) land at (15, 10) and (75, 50), and GDI
  // fills the upright box between them, red on its left edge to blue on its right.
  Writer record = Rect(0, 0, 100, 100);
  record.U32(2).U32(1).U32(0);
  record.S32(10).S32(10).U16(0xFF00).U16(0).U16(0).U16(0);
  record.S32(50).S32(50).U16(0).U16(0).U16(0xFF00).U16(0);
  record.U32(0).U32(1);
  const Surface out = Play(
      Emf()
          .Record(emr::kSetWorldTransform, Writer().F32(1).F32(0).F32(0.5f).F32(1).F32(0).F32(0))
          .Record(emr::kGradientFill, record));
  // At y 12 the sheared rectangle would run from x 16 to 56, while the upright box reaches 75. At
  // y 48 the shear would start at x 34, so (16, 48) below tells the two apart on the other side.
  EXPECT_EQ(vcl::PixelA(out.At(70, 12)), 255) << "a corner the sheared shape would not reach";
  EXPECT_EQ(vcl::PixelA(out.At(16, 48)), 255);
  EXPECT_GT(vcl::PixelR(out.At(16, 48)), 240);
  EXPECT_GT(vcl::PixelB(out.At(74, 12)), 240);
  EXPECT_EQ(out.At(14, 30), 0u);
  EXPECT_EQ(out.At(76, 30), 0u);
}

TEST(WmfPlayer, NewObjectsTakeTheLowestFreeSlot) {
  // Red goes to slot 0, blue to 1; deleting 0 and creating green puts green in slot 0.
  const WmfBuilder b =
      WmfBuilder()
          .Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})
          .Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0x0000, 0x00FF, 0})
          .Record(vcl::meta::wmf::kDeleteObject, {0})
          .Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0xFF00, 0, 0})
          .Record(vcl::meta::wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})  // null pen, slot 2
          .Record(vcl::meta::wmf::kSelectObject, {2})
          .Record(vcl::meta::wmf::kSelectObject, {0})
          .Record(vcl::meta::wmf::kRectangle, {50, 50, 0, 0})
          .Record(vcl::meta::wmf::kSelectObject, {1})
          .Record(vcl::meta::wmf::kRectangle, {100, 100, 50, 50});
  const Surface out = TMetafile::FromWmf(b.Finish(100, 100)).Render(100, 100, PaintDevices());
  EXPECT_EQ(out.At(25, 25), MakePixel(0, 255, 0));
  EXPECT_EQ(out.At(75, 75), kBlue);
}

TEST(WmfPlayer, WindowRecordsMapOntoTheDestination) {
  // The records draw in a 0..1000 window; the placeable box says 100 x 100 pixels.
  const WmfBuilder b =
      WmfBuilder()
          .Record(vcl::meta::wmf::kSetWindowOrg, {0, 0})
          .Record(vcl::meta::wmf::kSetWindowExt, {1000, 1000})
          .Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})
          .Record(vcl::meta::wmf::kSelectObject, {0})
          .Record(vcl::meta::wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})
          .Record(vcl::meta::wmf::kSelectObject, {1})
          .Record(vcl::meta::wmf::kEllipse, {1000, 1000, 500, 500});  // ellipse, bottom-right
  const Surface out = TMetafile::FromWmf(b.Finish(100, 100)).Render(100, 100, PaintDevices());
  // The ellipse spans 500..1000 in the window, which is 50..100 in pixels, with its centre at 75.
  // Without the window mapping it would fall outside the picture.
  EXPECT_EQ(out.At(75, 75), kRed);
  EXPECT_EQ(out.At(25, 25), 0u);
}

TEST(WmfPlayer, PolyPolygonFillsRingsByTheFillMode) {
  // An outer square and an inner one: alternate fill leaves a hole, winding fills it.
  const std::vector<int> rings = {2,  4,  4,  10, 10, 90, 10, 90, 90, 10,
                                  90, 30, 30, 70, 30, 70, 70, 30, 70};
  for (int mode : {1, 2}) {
    const WmfBuilder b = WmfBuilder()
                             .Record(vcl::meta::wmf::kSetPolyFillMode, {mode})
                             .Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})
                             .Record(vcl::meta::wmf::kSelectObject, {0})
                             .Record(vcl::meta::wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})
                             .Record(vcl::meta::wmf::kSelectObject, {1})
                             .Record(vcl::meta::wmf::kPolyPolygon, rings);
    const Surface out = TMetafile::FromWmf(b.Finish(100, 100)).Render(100, 100, PaintDevices());
    EXPECT_EQ(out.At(20, 20), kRed) << "mode " << mode;
    EXPECT_EQ(out.At(50, 50), mode == 1 ? 0u : kRed) << "mode " << mode;
  }
}

}  // namespace

namespace {

namespace wmf = vcl::meta::wmf;

// One horizontal strip of a region, from top up to but not including bottom, with the spans it
// covers.
struct Band {
  int top, bottom;
  std::vector<int> xs;  // left, right pairs
};

// A region object's words: header, bounds, then its bands, each closed by its count.
std::vector<int> RegionWords(const std::vector<Band>& bands) {
  std::vector<int> scans;
  for (const Band& b : bands) {
    // The count of x values stands before and after the band, and the player can check one against
    // the other. Rows 10..30 with x 10..30 become 2, 10, 30, 10, 30, 2.
    scans.push_back(static_cast<int>(b.xs.size()));
    scans.insert(scans.end(), {b.top, b.bottom});
    scans.insert(scans.end(), b.xs.begin(), b.xs.end());
    scans.push_back(static_cast<int>(b.xs.size()));
  }
  // Eleven header words: object type 6 in the second, then the size in bytes, the number of bands,
  // the largest count in a band and the bounds. The size is 22 bytes of header plus 2 for each
  // band word, so the one-band example above gives 22 + 12 = 34.
  std::vector<int> words = {
      0, 6, 0,   0,  static_cast<int>(22 + scans.size() * 2), static_cast<int>(bands.size()), 2,
      0, 0, 100, 100};
  words.insert(words.end(), scans.begin(), scans.end());
  return words;
}

// Red brush in slot 0, blue in 1, a null pen selected from slot 2.
WmfBuilder WmfWithBrushes() {
  WmfBuilder b;
  b.Record(wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})
      .Record(wmf::kCreateBrushIndirect, {0, 0, 0x00FF, 0})
      .Record(wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})
      .Record(wmf::kSelectObject, {2});
  return b;
}

// The WMF counterpart of Play: the frame stays 100 x 100, and size scales what is drawn but not
// clip regions, which are counted in device pixels.
Surface PlayWmf(const WmfBuilder& b, int size = 100) {
  return TMetafile::FromWmf(b.Finish(100, 100, 16)).Render(size, size, PaintDevices());
}

TEST(WmfPlayer, RegionsFillPaintAndFrameWithTheirBrushes) {
  WmfBuilder b = WmfWithBrushes();
  b.Record(wmf::kCreateRegion, RegionWords({{10, 30, {10, 30}}}));  // slot 3
  // Slot 4: an L whose leg, stored right to left, overlaps its bar: still one area.
  b.Record(wmf::kCreateRegion, RegionWords({{10, 20, {60, 90}}, {15, 40, {70, 60}}}));
  b.Record(wmf::kCreateRegion, RegionWords({{60, 90, {10, 50}}}));  // slot 5
  // The words run opposite to the arguments of the GDI call, so the brush comes before the region.
  // FrameRegion below likewise holds height, width, brush, region.
  b.Record(wmf::kFillRegion, {0, 3});                               // red
  b.Record(wmf::kSelectObject, {1});
  b.Record(wmf::kPaintRegion, {4});           // the selected blue
  b.Record(wmf::kFrameRegion, {2, 3, 0, 5});  // red, 3 wide and 2 high
  b.Record(wmf::kFillRegion, {2, 3});         // a pen is no brush: nothing
  b.Record(wmf::kRectangle, {100, 100, 95, 95});
  const Surface out = PlayWmf(b);
  // (65, 17) lies in both bands of the L and must not cancel out, while (80, 35) is beside its
  // leg. (20, 20) also shows that the fill with a pen fell back to no brush, as the selected blue
  // would have covered the red.
  const struct {
    int x, y;
    Pixel want;
  } pixels[] = {{20, 20, kRed}, {35, 20, 0u},   {80, 15, kBlue}, {65, 17, kBlue}, {65, 35, kBlue},
                {80, 35, 0u},   {12, 75, kRed}, {13, 75, 0u},    {30, 61, kRed},  {30, 62, 0u},
                {47, 75, kRed}, {46, 75, 0u},   {97, 97, kBlue}};
  for (const auto& p : pixels) EXPECT_EQ(out.At(p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST(WmfPlayer, SelectingARegionClipsInDevicePixels) {
  // Drawn at twice the natural size: the clip's 50 pixels are a quarter of the picture.
  const struct {
    const char* what;
    unsigned function;
  } cases[] = {{"SelectClipRgn", wmf::kSelectClipRegion}, {"SelectObject", wmf::kSelectObject}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WmfBuilder b = WmfWithBrushes();
    // Its band opens with a count of 2 and closes with 3. It still has to take up slot 3, since
    // the good region after it is selected as slot 4.
    b.Record(wmf::kCreateRegion, {0, 6, 0, 0, 22, 1, 2, 0, 0, 0, 0, 2, 0, 50, 0, 50, 3});  // bad
    b.Record(wmf::kCreateRegion, RegionWords({{0, 200, {0, 50}}}));                        // slot 4
    b.Record(wmf::kSelectObject, {0});
    b.Record(c.function, {4});
    b.Record(wmf::kRectangle, {100, 100, 0, 0});
    const Surface out = PlayWmf(b, 200);
    EXPECT_EQ(out.At(25, 100), kRed);
    // At twice the size, pixel 75 is logical 37.5. A clip scaled with the picture would reach
    // pixel 100 and let the red through; one in device pixels ends at 50.
    EXPECT_EQ(out.At(75, 100), 0u) << "inside 50 logical units, outside 50 pixels";
  }
}

TEST(WmfPlayer, DeviceBitmapBlitsDrawTheirBitmapOrTheBrush) {
  constexpr Pixel kGreen = MakePixel(0, 255, 0);
  const struct {
    const char* what;
    unsigned function;
    // Raster operation in two words (0x20, 0xCC is SRCCOPY, 0x21, 0xF0 is PATCOPY), the source and
    // destination fields with y before x and height before width, then the bitmap: type, width,
    // height, bytes a row, planes and bits a pixel in one word, pixels. Low bytes come first, so
    // 0x00F0 is the byte F0, four 1 bits and four 0 bits. With no bitmap, a spare word stands
    // before the height. The last case declares 4 rows of 6 bytes but holds 6 bytes, and even its
    // complete first row stays undrawn.
    std::vector<int> words;
    std::vector<std::tuple<int, int, Pixel>> pixels;
    int tolerance = 0;  // per channel: a stretch may be smoothed
  } cases[] = {
      {"monochrome: 0 bits in the text colour, 1 bits in the background",
       wmf::kBitBlt,
       {0x20, 0xCC, 0, 0, 2, 8, 10, 10, 0, 8, 2, 2, 0x0101, 0x00F0, 0x000F},
       {{10, 10, kBlue}, {14, 10, kRed}, {10, 11, kRed}, {17, 11, kBlue}, {10, 12, 0u}}},
      // Stretched 11 times, so that the pixels looked at sample their source pixel's centre.
      {"monochrome, stretched",
       wmf::kStretchBlt,
       {0x20, 0xCC, 2, 8, 0, 0, 22, 88, 30, 0, 0, 8, 2, 2, 0x0101, 0x00F0, 0x000F},
       {{5, 35, kBlue}, {49, 35, kRed}, {5, 46, kRed}, {82, 46, kBlue}, {5, 55, 0u}},
       2},
      {"24 bits",
       wmf::kBitBlt,
       {0x20, 0xCC, 0, 0, 1, 2, 60, 50, 0, 2, 1, 6, 0x1801, 0, 0xFF, 0xFF},
       {{50, 60, kRed}, {51, 60, kGreen}, {52, 60, 0u}}},
      {"4 bits, the system's colours",
       wmf::kBitBlt,
       {0x20, 0xCC, 0, 0, 1, 2, 70, 60, 0, 2, 1, 2, 0x0401, 0x009C},
       {{60, 70, kRed}, {61, 70, kBlue}}},
      {"no bitmap: the brush",
       wmf::kBitBlt,
       {0x21, 0xF0, 0, 0, 0, 10, 10, 80, 80},
       {{85, 85, kGreen}, {79, 85, 0u}}},
      {"a bitmap shorter than its rows: nothing",
       wmf::kBitBlt,
       {0x20, 0xCC, 0, 0, 1, 2, 60, 50, 0, 2, 4, 6, 0x1801, 0, 0xFF, 0xFF},
       {{50, 60, 0u}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WmfBuilder b;
    // Red text on a blue background gives the monochrome cases two colours that the green brush
    // cannot be mistaken for.
    b.Record(wmf::kSetTextColor, {0x00FF, 0})
        .Record(wmf::kSetBkColor, {0, 0x00FF})
        .Record(wmf::kCreateBrushIndirect, {0, 0xFF00, 0, 0})
        .Record(wmf::kSelectObject, {0})
        .Record(c.function, c.words);
    const Surface out = PlayWmf(b);
    for (const auto& [x, y, want] : c.pixels) {
      SCOPED_TRACE(testing::Message() << x << "," << y << std::hex << " got " << out.At(x, y));
      const Pixel got = out.At(x, y);
      // Alpha is compared exactly even where colours have a tolerance, so a pixel that should be
      // untouched cannot pass as a faint one.
      EXPECT_EQ(vcl::PixelA(got), vcl::PixelA(want));
      EXPECT_NEAR(vcl::PixelR(got), vcl::PixelR(want), c.tolerance);
      EXPECT_NEAR(vcl::PixelG(got), vcl::PixelG(want), c.tolerance);
      EXPECT_NEAR(vcl::PixelB(got), vcl::PixelB(want), c.tolerance);
    }
  }
}

TEST(WmfPlayer, PatternBrushFromADeviceBitmapFillsWithItsBits) {
  // An 8 x 8 monochrome bitmap, each row 0x0F: four 0 bits (the text colour), four 1 bits
  // (the background), laid from the picture's origin.
  std::vector<int> brush = {0, 8, 8, 2, 0x0101, 0, 0};
  brush.insert(brush.end(), 9, 0);  // reserved
  brush.insert(brush.end(), 8, 0x000F);
  std::vector<int> shortBrush(brush.begin(), brush.end() - 4);
  const struct {
    const char* what;
    std::vector<int> words;
    Pixel at10, at13;
  } cases[] = {
      {"its rows", brush, kRed, kBlue},
      {"rows missing: solid black", shortBrush, MakePixel(0, 0, 0), MakePixel(0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WmfBuilder b;
    b.Record(wmf::kSetTextColor, {0x00FF, 0})
        .Record(wmf::kSetBkColor, {0, 0x00FF})
        .Record(wmf::kCreatePatternBrush, c.words)
        .Record(wmf::kSelectObject, {0})
        .Record(wmf::kRectangle, {40, 40, 0, 0});
    const Surface out = PlayWmf(b);
    for (const int y : {9, 10, 17}) EXPECT_EQ(out.At(10, y), c.at10) << y;
    EXPECT_EQ(out.At(13, 10), c.at13);
    EXPECT_EQ(out.At(18, 10), c.at10) << "the pattern repeats";
  }
}

}  // namespace
