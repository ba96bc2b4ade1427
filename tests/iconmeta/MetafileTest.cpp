#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/metafile/Records.h"

namespace {

using iconmeta::PaintDevices;

namespace emr = vcl::meta::emr;

using iconmeta::EmfBuilder;
using iconmeta::WmfBuilder;
using iconmeta::Writer;
using vcl::TMetafile;

struct RenderCase {
  const char* file;
  bool emf;
  const char* reference;
};

// Windows' own renders; ours may anti-alias edges differently, hence a mean, not equality.
// Measured: 6.1 and 3.3 (WMF at 82 and 164 pixels), 0.6 and 5.3 (EMF at 1625 square and
// 82 x 164), of 255 per channel; the small renders are mostly edge pixels.
const RenderCase kRenders[] = {
    {"wmf/pillow/drawing.wmf", false, "wmf/pillow/drawing_wmf_ref.png"},
    {"wmf/pillow/drawing.wmf", false, "wmf/pillow/drawing_wmf_ref_144.png"},
    {"emf/pillow/drawing.emf", true, "emf/pillow/drawing_emf_ref.png"},
    {"emf/pillow/drawing.emf", true, "emf/pillow/drawing_emf_ref_72_144.png"},
};

TEST(MetafileFiles, MatchWindowsRendersAtTheirSize) {
  REQUIRE_TESTDATA(data);
  for (const auto& c : kRenders) {
    SCOPED_TRACE(c.reference);
    const auto bytes = iconmeta::ReadFile(data / c.file);
    const TMetafile meta = c.emf ? TMetafile::FromEmf(bytes) : TMetafile::FromWmf(bytes);
    EXPECT_EQ(meta.IsEmf(), c.emf);
    const vcl::Surface want = iconmeta::LoadPng(data / c.reference);
    const vcl::Surface got = meta.Render(want.Width(), want.Height(), PaintDevices());
    ASSERT_EQ(got.Width(), want.Width());
    const double diff = iconmeta::MeanDifferenceOverWhite(got, want);
    RecordProperty(std::string("mean_difference ") + c.reference, std::to_string(diff));
    EXPECT_LT(diff, 8.0);
    // The circle leaves the corners untouched: they stay transparent.
    EXPECT_EQ(vcl::PixelA(got.At(0, 0)), 0);
    EXPECT_EQ(vcl::PixelA(got.At(got.Width() - 1, got.Height() - 1)), 0);
    EXPECT_EQ(got.At(got.Width() / 2, got.Height() / 2), vcl::MakePixel(255, 0, 0));
  }
}

TEST(MetafileFiles, SizeAtNinetySixPixelsPerInch) {
  REQUIRE_TESTDATA(data);
  // WMF: 1369 units at 1200 per inch; EMF: a frame of 28.99 mm.
  const TMetafile wmf = TMetafile::FromWmf(iconmeta::ReadFile(data / "wmf/pillow/drawing.wmf"));
  const TMetafile emf = TMetafile::FromEmf(iconmeta::ReadFile(data / "emf/pillow/drawing.emf"));
  EXPECT_EQ(wmf.Width(), 110);
  EXPECT_EQ(wmf.Height(), 110);
  EXPECT_EQ(emf.Width(), 110);
  EXPECT_EQ(emf.Height(), 110);
}

TEST(MetafileFixtures, SizeOfAWmfWithoutPlaceableHeaderComesFromItsWindow) {
  Writer w;
  w.U16(1).U16(9).U16(0x300).U32(0).U16(0).U32(0).U16(0);
  w.U32(4).U16(0x0103).U16(6);              // MM_TWIPS: 1440 units per inch
  w.U32(5).U16(0x020C).S16(720).S16(2880);  // window extent: 2 x 0.5 inches
  w.U32(3).U16(0);
  const TMetafile meta = TMetafile::FromWmf(w.bytes);
  EXPECT_EQ(meta.Width(), 192);
  EXPECT_EQ(meta.Height(), 48);
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> v, std::size_t drop) {
  v.resize(v.size() - drop);
  return v;
}

TEST(MetafileFixtures, BrokenFilesGiveOneMessage) {
  const auto wmf = WmfBuilder().Record(vcl::meta::wmf::kRectangle, {10, 10, 0, 0}).Finish(20, 20);
  auto wmfPastEnd = wmf;
  wmfPastEnd[22 + 18] = 0x40;  // first record claims 64 words
  auto wmfZeroSize = wmf;
  wmfZeroSize[22 + 18] = 0;  // a record of no size would never advance
  auto wmfInchZero = wmf;
  wmfInchZero[14] = 0;
  Writer noWindow;
  noWindow.U16(1).U16(9).U16(0x300).U32(0).U16(0).U32(0).U16(0).U32(3).U16(0);

  const auto emf =
      EmfBuilder().Record(emr::kRectangle, Writer().S32(0).S32(0).S32(5).S32(5)).Finish(20, 20);
  auto emfSignature = emf;
  emfSignature[40] = 'X';
  auto emfPastEnd = emf;
  emfPastEnd[88 + 4] = 0xF0;
  auto emfZeroSize = emf;
  emfZeroSize[88 + 4] = 0;
  auto emfOddSize = emf;
  emfOddSize[88 + 4] = 26;
  // Bounds of 0, 0, -1, -2 and no frame: no size, and not the empty rectangle GDI writes.
  auto emfNoFrame = emf;
  for (std::size_t i = 8; i < 40; ++i) emfNoFrame[i] = i >= 16 && i < 24 ? 0xFF : 0;
  emfNoFrame[20] = 0xFE;

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool emf;
  } cases[] = {
      {"empty WMF", {}, false},
      {"WMF header only half there", Cut(wmf, wmf.size() - 30), false},
      {"WMF record size past the end", wmfPastEnd, false},
      {"WMF record of size zero", wmfZeroSize, false},
      {"placeable WMF with 0 units per inch", wmfInchZero, false},
      {"WMF without placeable header or window", noWindow.bytes, false},
      {"WMF cut inside a record", Cut(wmf, 8), false},
      {"empty EMF", {}, true},
      {"EMF without signature", emfSignature, true},
      {"EMF record size past the end", emfPastEnd, true},
      {"EMF record of size zero", emfZeroSize, true},
      {"EMF record size not a multiple of 4", emfOddSize, true},
      {"EMF without frame or bounds", emfNoFrame, true},
      {"EMF header cut short", Cut(emf, emf.size() - 60), true},
      {"EMF cut inside a record", Cut(emf, 4), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.emf ? TMetafile::FromEmf(c.bytes) : TMetafile::FromWmf(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const vcl::EInvalidGraphic& e) {
      EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
  }
}

// What GDI writes for an EMF that draws nothing: bounds of 0, 0, -1, -1 and a frame as empty
// (zero, or the bounds in hundredths of a millimetre). Such a file loads as a 0 x 0 picture
// that draws nothing at any size, and is replaced like any other.
TEST(MetafileFixtures, AnEmfThatDrawsNothingIsAnEmptyPicture) {
  const Writer line = Writer().S32(2).S32(2);
  const Writer pen = Writer().U32(1).U32(0).S32(3).S32(0).U32(0x0000FF);
  const struct {
    const char* what;
    EmfBuilder records;
  } cases[] = {
      {"no records", EmfBuilder()},
      {"a path never stroked", EmfBuilder()
                                   .Record(emr::kBeginPath, Writer())
                                   .Record(emr::kMoveToEx, Writer().S32(0).S32(0))
                                   .Record(emr::kLineTo, line)
                                   .Record(emr::kEndPath, Writer())},
      {"a pen only selected and deleted", EmfBuilder()
                                              .Record(emr::kCreatePen, pen)
                                              .Record(emr::kSelectObject, Writer().U32(1))
                                              .Record(emr::kDeleteObject, Writer().U32(1))},
  };
  for (const auto& c : cases) {
    for (const int frame : {0, -26}) {
      SCOPED_TRACE(testing::Message() << c.what << ", frame to " << frame);
      std::vector<std::uint8_t> bytes = c.records.Finish(0, 0);  // bounds 0, 0, -1, -1
      Writer edges = Writer().S32(frame).S32(frame);
      std::copy(edges.bytes.begin(), edges.bytes.end(), bytes.begin() + 32);
      vcl::TPicture picture;
      picture.LoadFromBytes(bytes, "nothing.emf");
      EXPECT_EQ(picture.Kind(), vcl::TGraphicKind::Metafile);
      EXPECT_EQ(picture.Width(), 0);
      EXPECT_EQ(picture.Height(), 0);
      // Drawn at its size or stretched, it leaves what lies below as it was.
      const vcl::Surface below(20, 20, 0xFF336699u);
      for (const vcl::TRect& dest : {vcl::Rect(5, 5, 5, 5), vcl::Rect(0, 0, 20, 20)}) {
        vcl::Surface out = below;
        picture.Draw(out, dest, true, vcl::Rect(0, 0, 20, 20), PaintDevices());
        EXPECT_EQ(out, below);
      }
      EXPECT_EQ(TMetafile::FromEmf(bytes).Render(8, 6, PaintDevices()), vcl::Surface(8, 6, 0));
      picture.LoadFromBytes(EmfBuilder().Finish(12, 7), "figure.emf");
      EXPECT_EQ(picture.Width(), 12);
      EXPECT_EQ(picture.Height(), 7);
    }
  }
}

TEST(MetafileFixtures, HostileCountsAreSkippedAndLaterRecordsStillPlay) {
  // Each bad record claims far more points or objects than it holds; the red rectangle
  // after them must still be drawn.
  const Writer redBrush = Writer().U32(1).U32(0).U32(0x0000FF).U32(0);
  const EmfBuilder emf =
      EmfBuilder()
          .Record(emr::kPolygon, Writer().S32(0).S32(0).S32(9).S32(9).U32(0x7FFFFFFF).S32(1).S32(1))
          .Record(emr::kPolyPolygon,
                  Writer().S32(0).S32(0).S32(9).S32(9).U32(0x40000000).U32(0x40000000))
          .Record(emr::kPolyPolygon16,
                  Writer().S32(0).S32(0).S32(9).S32(9).U32(2).U32(4).U32(3).U32(0xFFFFFFF0))
          .Record(emr::kCreateBrushIndirect,
                  Writer().U32(0xFFFFFFF0).U32(0).U32(0x00FF00).U32(0))  // index too big
          .Record(emr::kSelectObject, Writer().U32(0xFFFFFFF0))
          .Record(emr::kCreateBrushIndirect, redBrush)
          .Record(emr::kSelectObject, Writer().U32(1))
          .Record(emr::kSelectObject, Writer().U32(0x80000008))  // NULL_PEN
          .Record(emr::kRectangle, Writer().S32(2).S32(2).S32(8).S32(8));
  const vcl::Surface emfOut = TMetafile::FromEmf(emf.Finish(10, 10)).Render(10, 10, PaintDevices());
  EXPECT_EQ(emfOut.At(5, 5), vcl::MakePixel(255, 0, 0));

  const WmfBuilder wmf =
      WmfBuilder()
          .Record(vcl::meta::wmf::kPolygon, {0x7FFF, 1, 1})      // polygon of 32767 points
          .Record(vcl::meta::wmf::kPolyPolygon, {0x7FFF, 3, 3})  // poly-polygon, same
          .Record(vcl::meta::wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})  // red brush, slot 0
          .Record(vcl::meta::wmf::kSelectObject, {0})
          .Record(vcl::meta::wmf::kRectangle, {8, 8, 2, 2});
  const vcl::Surface wmfOut = TMetafile::FromWmf(wmf.Finish(10, 10)).Render(10, 10, PaintDevices());
  EXPECT_EQ(wmfOut.At(5, 5), vcl::MakePixel(255, 0, 0));
}

TEST(MetafileFixtures, RenderSizesOutsideTheBoundsGiveAnEmptyPicture) {
  const TMetafile meta = TMetafile::FromWmf(WmfBuilder().Finish(10, 10));
  EXPECT_TRUE(meta.Render(0, 10, PaintDevices()).Empty());
  EXPECT_TRUE(meta.Render(-5, 10, PaintDevices()).Empty());
  EXPECT_TRUE(meta.Render(100000, 10, PaintDevices()).Empty());
  const vcl::Surface blank = meta.Render(3, 2, PaintDevices());
  EXPECT_EQ(blank, vcl::Surface(3, 2, 0));
}

TEST(MetafileDevice, WithoutADeviceAPictureRendersTransparentAtItsSize) {
  EmfBuilder emf;
  emf.Record(emr::kRectangle,
             Writer().S32(0).S32(0).S32(10).S32(10));  // RECTANGLE in the white brush
  const TMetafile meta = TMetafile::FromEmf(emf.Finish(10, 10));
  EXPECT_EQ(meta.Render(10, 10, vcl::MetafileDeviceFactory()), vcl::Surface(10, 10));
  EXPECT_NE(meta.Render(10, 10, PaintDevices()).At(5, 5), 0u);
}

}  // namespace
