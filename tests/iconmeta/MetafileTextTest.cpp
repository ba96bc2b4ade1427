#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Records.h"

// 8-bit text reaches the device in Unicode, read in the code page of its font's charset.
namespace {

namespace emr = vcl::meta::emr;
namespace wmf = vcl::meta::wmf;

using iconmeta::EmfBuilder;
using iconmeta::WmfBuilder;
using iconmeta::Writer;
using vcl::TMetafile;
using Bytes = std::vector<std::uint8_t>;

// Keeps the text runs a play hands its device.
struct Runs {
  std::vector<vcl::meta::TextRun> runs;
};

class RecordingDevice final : public vcl::meta::RasterDevice {
 public:
  RecordingDevice(Runs& into, int w, int h) : into_(into), w_(w), h_(h) {}
  void SetClip(const vcl::meta::Region*) override {}
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const vcl::meta::TextRun& run) override { into_.runs.push_back(run); }
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return vcl::Surface(w_, h_); }

 private:
  Runs& into_;
  int w_, h_;
};

class MetafileText : public testing::Test {
 protected:
  // The runs of one render of the picture.
  std::vector<vcl::meta::TextRun> Play(const TMetafile& m) {
    runs_.runs.clear();
    m.Render(100, 100, devices_);
    return runs_.runs;
  }

 private:
  Runs runs_;
  const vcl::MetafileDeviceFactory devices_{
      [this](int w, int h) { return std::make_unique<RecordingDevice>(runs_, w, h); }};
};

// "Привет «№—€»" in Windows-1251.
const Bytes kRussian = {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0x20, 0xAB, 0xB9, 0x97, 0x88, 0xBB};
const std::u16string kRussianText = u"Привет «№—€»";

struct Case {
  const char* what;
  int charset;
  Bytes bytes;
  std::u16string text;
};

const Case kCases[] = {
    {"DEFAULT_CHARSET reads as Windows-1251", 1, kRussian, kRussianText},
    {"RUSSIAN_CHARSET", 204, kRussian, kRussianText},
    {"ANSI_CHARSET reads as Windows-1252", 0, {0x80, 0x93, 0x94, 0x96, 0x99, 0xE9}, u"€“”–™é"},
    {"EASTEUROPE_CHARSET", 238, {0x8A, 0xB9, 0xE8, 0xF8}, u"Šąčř"},
    {"GREEK_CHARSET", 161, {0xE1, 0xE2, 0xD9}, u"αβΩ"},
    {"OEM_CHARSET reads as code page 866", 255, {0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2}, u"Привет"},
    {"SHIFTJIS_CHARSET, two bytes a character", 128, {0x93, 0xFA, 0x96, 0x7B, 0x41}, u"日本A"},
    {"SYMBOL_CHARSET maps into the symbol fonts' range", 2, {0x61, 0xB7}, u"\uF061\uF0B7"},
};

// The face takes 32 units, or all of a longer one.
Writer EmfFont(int charset, const std::u16string& face = u"Sans") {
  Writer font;
  font.U32(1).S32(-20).S32(0).S32(0).S32(0).S32(400);
  font.U32(static_cast<std::uint32_t>(charset) << 24).U32(0);  // italic ... charset, then four
  for (std::size_t i = 0; i < std::max<std::size_t>(32, face.size()); ++i)
    font.U16(i < face.size() ? face[i] : 0);
  return font;
}

// EXTTEXTOUTA at 10, 10 with one advance per byte (5, 6, 7, ...).
Writer EmfTextA(const Bytes& bytes) {
  const auto n = static_cast<std::uint32_t>(bytes.size());
  const std::uint32_t offString = 8 + 68, padded = (n + 3) & ~3u, offDx = offString + padded;
  Writer w;
  w.S32(0).S32(0).S32(0).S32(0).U32(1).F32(1).F32(1);
  w.S32(10).S32(10).U32(n).U32(offString).U32(0).S32(0).S32(0).S32(0).S32(0).U32(offDx);
  for (std::uint8_t b : bytes) w.U8(b);
  for (std::uint32_t i = n; i < padded; ++i) w.U8(0);
  for (std::uint32_t i = 0; i < n; ++i) w.S32(static_cast<int>(5 + i));
  return w;
}

std::vector<int> Words(const Bytes& bytes) {
  std::vector<int> out;
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    out.push_back(
        static_cast<std::int16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8));
  return out;
}

std::vector<int> WmfFont(int charset, Bytes face = {'S', 'a', 'n', 's'}) {
  std::vector<int> words = {-20, 0, 0, 0, 400, 0, charset << 8, 0, 0};
  face.insert(face.end(), {0, 0});
  const std::vector<int> faceWords = Words(face);
  words.insert(words.end(), faceWords.begin(), faceWords.end());
  return words;
}

TEST_F(MetafileText, EightBitTextIsReadInItsFontsCodePage) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EmfBuilder emf;
    emf.Record(emr::kExtCreateFontIndirectW, EmfFont(c.charset));
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutA, EmfTextA(c.bytes));

    WmfBuilder wmf;
    wmf.Record(wmf::kCreateFontIndirect, WmfFont(c.charset)).Record(wmf::kSelectObject, {0});
    std::vector<int> textOut = {static_cast<int>(c.bytes.size())};
    for (int w : Words(c.bytes)) textOut.push_back(w);
    textOut.insert(textOut.end(), {10, 10});
    wmf.Record(wmf::kTextOut, textOut);
    std::vector<int> extTextOut = {10, 10, static_cast<int>(c.bytes.size()), 0};
    for (int w : Words(c.bytes)) extTextOut.push_back(w);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) extTextOut.push_back(static_cast<int>(5 + i));
    wmf.Record(wmf::kExtTextOut, extTextOut);

    const auto emfRuns = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
    const auto wmfRuns = Play(TMetafile::FromWmf(wmf.Finish(100, 100)));
    ASSERT_EQ(emfRuns.size(), 1u);
    ASSERT_EQ(wmfRuns.size(), 2u);
    EXPECT_EQ(emfRuns[0].text, c.text);
    EXPECT_EQ(wmfRuns[0].text, c.text);
    EXPECT_EQ(wmfRuns[1].text, c.text);
    // Advances come one per character: a double-byte character takes both of its bytes'.
    for (const auto* run : {&emfRuns[0], &wmfRuns[1]}) {
      ASSERT_EQ(run->advances.size(), c.text.size());
      double sum = 0;
      for (double a : run->advances) sum += a;
      const double n = static_cast<double>(c.bytes.size());
      EXPECT_NEAR(sum, 5 * n + n * (n - 1) / 2, 0.1);  // the frame maps 1:1 within 0.1 %
    }
  }
  // 日 takes the advances of its two bytes, 5 and 6.
  EmfBuilder emf;
  emf.Record(emr::kExtCreateFontIndirectW, EmfFont(128));
  emf.Record(emr::kSelectObject, Writer().U32(1));
  emf.Record(emr::kExtTextOutA, EmfTextA({0x93, 0xFA, 0x41}));
  const auto runs = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].advances.size(), 2u);
  EXPECT_NEAR(runs[0].advances[0], 11, 0.05);
  EXPECT_NEAR(runs[0].advances[1], 7, 0.05);
}

TEST_F(MetafileText, TextBeforeAnyFontIsReadAsTheSystemsCodePage) {
  EmfBuilder emf;
  emf.Record(emr::kExtTextOutA, EmfTextA(kRussian));
  const auto runs = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, kRussianText);
}

TEST_F(MetafileText, FaceNamesReachTheDeviceInAscii) {
  struct FaceCase {
    const char* what;
    std::u16string emfFace;
    Bytes wmfFace;  // Windows-1251
    std::string family;
  };
  const FaceCase cases[] = {
      {"plain", u"Sans", {'S', 'a', 'n', 's'}, "Sans"},
      {"each unit outside ASCII becomes '?'",
       u"Шрифт A",
       {0xD8, 0xF0, 0xE8, 0xF4, 0xF2, ' ', 'A'},
       "????? A"},
      {"no NUL: 32 units at most", std::u16string(40, u'x'), Bytes(40, 'x'), std::string(32, 'x')},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EmfBuilder emf;
    emf.Record(emr::kExtCreateFontIndirectW, EmfFont(204, c.emfFace));
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutA, EmfTextA({'A'}));
    WmfBuilder wmf;
    wmf.Record(wmf::kCreateFontIndirect, WmfFont(204, c.wmfFace)).Record(wmf::kSelectObject, {0});
    wmf.Record(wmf::kTextOut, {1, 'A', 10, 10});

    const auto emfRuns = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
    const auto wmfRuns = Play(TMetafile::FromWmf(wmf.Finish(100, 100)));
    ASSERT_EQ(emfRuns.size(), 1u);
    ASSERT_EQ(wmfRuns.size(), 1u);
    EXPECT_EQ(emfRuns[0].font.family, c.family);
    EXPECT_EQ(wmfRuns[0].font.family, c.family);
  }
}

// A font without a face name takes the one GDI picks for its pitch and family; a stock font
// stays the system's. NONANTIALIASED_QUALITY asks for no grey edges; the other qualities
// draw as the default does.
TEST_F(MetafileText, QualityAndPitchAndFamilyReachTheDevice) {
  const struct {
    const char* what;
    std::u16string face;
    int quality, pitchAndFamily;
    std::string family;
    bool greyEdges;
  } cases[] = {
      {"a name wins over the family", u"Sans", 0, 0x12, "Sans", true},
      {"no name, no family", u"", 0, 0x00, "Arial", true},
      {"no name, FF_ROMAN", u"", 0, 0x12, "Times New Roman", true},
      {"no name, FF_SWISS", u"", 0, 0x22, "Arial", true},
      {"no name, FF_MODERN", u"", 0, 0x30, "Courier New", true},
      {"no name, FIXED_PITCH", u"", 0, 0x01, "Courier New", true},
      {"no name, FIXED_PITCH and FF_ROMAN", u"", 0, 0x11, "Courier New", true},
      {"NONANTIALIASED_QUALITY", u"Sans", 3, 0, "Sans", false},
      {"ANTIALIASED_QUALITY", u"Sans", 4, 0, "Sans", true},
      {"CLEARTYPE_QUALITY", u"Sans", 5, 0, "Sans", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Writer font = EmfFont(0, c.face);
    font.bytes[28 + 2] = static_cast<std::uint8_t>(c.quality);  // after the index, 5 integers
    font.bytes[28 + 3] = static_cast<std::uint8_t>(c.pitchAndFamily);
    EmfBuilder emf;
    emf.Record(emr::kExtCreateFontIndirectW, font);
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutA, EmfTextA({'A'}));
    Bytes face;
    for (const char16_t ch : c.face) face.push_back(static_cast<std::uint8_t>(ch));
    std::vector<int> words = WmfFont(0, face);
    words[8] = c.quality | c.pitchAndFamily << 8;
    WmfBuilder wmf;
    wmf.Record(wmf::kCreateFontIndirect, words).Record(wmf::kSelectObject, {0});
    wmf.Record(wmf::kTextOut, {1, 'A', 10, 10});
    for (const auto& runs : {Play(TMetafile::FromEmf(emf.Finish(100, 100))),
                             Play(TMetafile::FromWmf(wmf.Finish(100, 100)))}) {
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0].font.family, c.family);
      EXPECT_EQ(runs[0].font.greyEdges, c.greyEdges);
    }
  }
  EmfBuilder stock;
  stock.Record(emr::kSelectObject, Writer().U32(0x8000000D));  // SYSTEM_FONT
  stock.Record(emr::kExtTextOutA, EmfTextA({'A'}));
  const auto runs = Play(TMetafile::FromEmf(stock.Finish(100, 100)));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].font.family, "");
}

// A font's width and its turn reach the device in output pixels and screen degrees.
TEST_F(MetafileText, WidthAndTurnReachTheDeviceAsTheMappingGivesThem) {
  struct Mapping {
    const char* what;
    int windowW, windowH;  // onto a 100 x 100 viewport
    double xScale;
    double turn;  // the device's angle for an escapement of 900
  };
  const Mapping cases[] = {
      {"one to one", 100, 100, 1, 90},
      {"twice as wide a window halves the width", 200, 100, 0.5, 90},
      {"a window of negative height turns text the other way", 100, -100, 1, -90},
      {"so does one of negative width", -100, 100, 1, -90},
  };
  for (const Mapping& c : cases) {
    SCOPED_TRACE(c.what);
    EmfBuilder emf;
    emf.Record(emr::kSetMapMode, Writer().U32(8));  // MM_ANISOTROPIC
    emf.Record(emr::kSetWindowExtEx, Writer().S32(c.windowW).S32(c.windowH));
    emf.Record(emr::kSetViewportExtEx, Writer().S32(100).S32(100));
    for (const int width : {0, 12, -12}) {
      Writer font;
      font.U32(1).S32(-20).S32(width).S32(900).S32(900).S32(400).U32(0).U32(0);
      for (int i = 0; i < 32; ++i) font.U16(0);
      emf.Record(emr::kExtCreateFontIndirectW, font);
      emf.Record(emr::kSelectObject, Writer().U32(1));
      emf.Record(emr::kExtTextOutA, EmfTextA({'A'}));
    }
    const auto runs = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].font.width, 0) << "no width: the font's own";
    EXPECT_NEAR(runs[1].font.width, 12 * c.xScale, 0.05);
    EXPECT_NEAR(runs[2].font.width, 12 * c.xScale, 0.05) << "a negative width counts as positive";
    for (const auto& run : runs) EXPECT_NEAR(run.angle, c.turn, 1e-9);
  }
  // A WMF font keeps its width as well.
  WmfBuilder wmf;
  std::vector<int> font = WmfFont(0);
  font[1] = 7;
  wmf.Record(wmf::kCreateFontIndirect, font).Record(wmf::kSelectObject, {0});
  wmf.Record(wmf::kTextOut, {1, 'A', 10, 10});
  const auto runs = Play(TMetafile::FromWmf(wmf.Finish(100, 100)));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].font.width, 7, 0.05);
}

// An EMF's font size reaches the device cut to whole pixels, as an em or as a cell; no
// height, or one that comes to no pixel, is the default cell of 16.
TEST_F(MetafileText, EmfFontSizesAreCutToWholePixels) {
  const struct {
    int height, viewport;  // a window 1000 wide and high onto the viewport
    double pixels;
    bool cell;
  } cases[] = {{-24, 870, 20, false}, {-24, 895, 21, false}, {-24, 1000, 24, false},
               {24, 870, 20, true},   {0, 870, 16, true},    {-1, 500, 16, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " at " << c.viewport);
    EmfBuilder emf;
    emf.Record(emr::kSetMapMode, Writer().U32(8));  // MM_ANISOTROPIC
    emf.Record(emr::kSetWindowExtEx, Writer().S32(1000).S32(1000));
    emf.Record(emr::kSetViewportExtEx, Writer().S32(c.viewport).S32(c.viewport));
    Writer font;
    font.U32(1).S32(c.height).S32(0).S32(0).S32(0).S32(400).U32(0).U32(0);
    for (int i = 0; i < 32; ++i) font.U16(0);
    emf.Record(emr::kExtCreateFontIndirectW, font);
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutA, EmfTextA({'A'}));
    const auto runs = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].font.pixelSize, c.pixels, 0.01);
    EXPECT_EQ(runs[0].font.cellHeight, c.cell);
  }
}

// A turned world moves the characters along its turned line but keeps them level, sized by
// the level part of the scale cut to whole pixels.
TEST_F(MetafileText, ATurnedWorldTurnsTheLineNotTheCharacters) {
  const float c = 0.8660254f, s = 0.5f;  // 30 degrees
  const struct {
    const char* what;
    float scale;
    int windowH;  // onto a viewport 100 high
    double line;  // screen degrees
    double pixels, advance;
  } cases[] = {
      {"turned counter-clockwise", 1, 100, 30, 17, 5},
      {"turned and shrunk", 0.6f, 100, 30, 10, 3},
      {"turned under a window of negative height: the other way", 1, -100, -30, 17, 5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EmfBuilder emf;
    emf.Record(emr::kSetMapMode, Writer().U32(8));  // MM_ANISOTROPIC
    emf.Record(emr::kSetWindowExtEx, Writer().S32(100).S32(k.windowH));
    emf.Record(emr::kSetViewportExtEx, Writer().S32(100).S32(100));
    emf.Record(emr::kSetWorldTransform, Writer()
                                            .F32(k.scale * c)
                                            .F32(-k.scale * s)
                                            .F32(k.scale * s)
                                            .F32(k.scale * c)
                                            .F32(0)
                                            .F32(0));
    emf.Record(emr::kExtCreateFontIndirectW, EmfFont(0));
    emf.Record(emr::kSelectObject, Writer().U32(1));
    emf.Record(emr::kExtTextOutA, EmfTextA({'A'}));
    const auto runs = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].angle, 0) << "the characters stay level";
    ASSERT_TRUE(runs[0].baseline.has_value());
    EXPECT_NEAR(*runs[0].baseline, k.line, 1e-4);
    EXPECT_EQ(runs[0].font.pixelSize, k.pixels);
    ASSERT_EQ(runs[0].advances.size(), 1u);
    EXPECT_NEAR(runs[0].advances[0], k.advance, 0.01) << "along the line, at its scale";
  }
  // A world that only scales keeps the line the characters' own.
  EmfBuilder emf;
  emf.Record(emr::kSetWorldTransform, Writer().F32(0.6f).F32(0).F32(0).F32(0.6f).F32(0).F32(0));
  emf.Record(emr::kExtCreateFontIndirectW, EmfFont(0));
  emf.Record(emr::kSelectObject, Writer().U32(1));
  emf.Record(emr::kExtTextOutA, EmfTextA({'A'}));
  const auto runs = Play(TMetafile::FromEmf(emf.Finish(100, 100)));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].baseline.has_value());
  EXPECT_EQ(runs[0].font.pixelSize, 12);
}

}  // namespace
