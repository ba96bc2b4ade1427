/*
 * Decodes a shared suite of BMP files and compares the results with PNG references. Files under g
 * take their expected references from the suite's FILES.tsv, while those under q and b follow the
 * two tables here, which Check applies row by row. The folders are also listed in the other
 * direction, so a file without a row fails instead of going unnoticed. Each test skips itself when
 * SuiteDir returns an empty path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "PngReference.h"
#include "SuiteFiles.h"
#include "vcl/graphics/codecs/Bmp.h"

namespace {

using bmptest::Difference;
using bmptest::LoadPng;
using bmptest::ReadBytes;
using bmptest::SuiteDir;
using vcl::codec::DecodedImage;
using vcl::codec::DecodeError;

// The two failures are kept apart so that a file refused for the wrong reason also fails its test.
enum class Expect { Decodes, Invalid, ReadError };

// A row that expects Decodes but has no reference only requires that decoding succeeds. The why
// text is shown with any failure of that row. The tolerance of 0 asks for exact equality.
struct SuiteCase {
  const char* file;
  Expect expect;
  const char* reference;  // checked pixel for pixel when given
  const char* why;
  int tolerance = 0;  // per channel, for samples that lie between two 8-bit levels
};

// The questionable files: the reading we chose for each.
const SuiteCase kQuestionable[] = {
    {"q/pal1p1.bmp", Expect::Decodes, "ref/pal1p1.png", "one-colour table; index 1 is black"},
    {"q/pal2.bmp", Expect::Decodes, "ref/pal2.png", "2 bits per pixel are cheap to read"},
    {"q/pal2color.bmp", Expect::Decodes, "ref/pal2color.png", "as pal2"},
    {"q/pal4rletrns.bmp", Expect::Decodes, "ref/pal4rletrns-0.png", "skipped pixels: entry 0"},
    {"q/pal8rletrns.bmp", Expect::Decodes, "ref/pal8rletrns-0.png", "skipped pixels: entry 0"},
    {"q/pal4rlecut.bmp", Expect::Decodes, "ref/pal4rlecut-0.png", "unreached pixels: entry 0"},
    {"q/pal8rlecut.bmp", Expect::Decodes, "ref/pal8rlecut-0.png", "unreached pixels: entry 0"},
    {"q/pal8offs.bmp", Expect::Decodes, "ref/pal8.png", "the data offset is honoured"},
    {"q/pal8oversizepal.bmp", Expect::Decodes, "ref/pal8.png", "first 256 entries used"},
    {"q/pal8os2-sz.bmp", Expect::Decodes, "ref/pal8.png", "file size field ignored"},
    {"q/pal8os2-hs.bmp", Expect::Decodes, "ref/pal8.png", "reserved words ignored"},
    {"q/pal8os2sp.bmp", Expect::Decodes, "ref/pal8.png", "core table cut short by the offset"},
    {"q/pal8os2v2.bmp", Expect::Decodes, "ref/pal8.png", "64-byte OS/2 header"},
    {"q/pal8os2v2-16.bmp", Expect::Decodes, "ref/pal8.png", "16-byte OS/2 header"},
    {"q/pal8os2v2-sz.bmp", Expect::Decodes, "ref/pal8.png", "file size field ignored"},
    {"q/pal8os2v2-40sz.bmp", Expect::Decodes, "ref/pal8.png", "file size field ignored"},
    {"q/rgb24rle24.bmp", Expect::Invalid, nullptr, "RLE24 is a rare encoding"},
    {"q/pal1huffmsb.bmp", Expect::Invalid, nullptr, "Huffman 1D is a rare encoding"},
    {"q/rgb16faketrns.bmp", Expect::Decodes, "ref/rgb16.png", "the unused bit is not alpha"},
    {"q/rgb16-231.bmp", Expect::Decodes, "ref/rgb16-231.png", "exact channel scaling"},
    {"q/rgb16-3103.bmp", Expect::Decodes, "ref/rgb16-3103.png", "exact channel scaling"},
    {"q/rgba16-4444.bmp", Expect::Decodes, "ref/rgba16-4444.png", "alpha bit field"},
    {"q/rgba16-5551.bmp", Expect::Decodes, "ref/rgba16-5551.png", "1-bit alpha field"},
    {"q/rgba16-1924.bmp", Expect::Decodes, "ref/rgba16-1924.png", "odd widths, alpha"},
    {"q/rgb24largepal.bmp", Expect::Decodes, "ref/rgb24.png", "unneeded table skipped"},
    {"q/rgb24prof.bmp", Expect::Decodes, "ref/rgb24.png", "embedded profile ignored"},
    {"q/rgb24prof2.bmp", Expect::Decodes, nullptr,
     "no colour management: the stored (red/green swapped) pixels"},
    {"q/rgb24lprof.bmp", Expect::Decodes, "ref/rgb24.png", "linked profile never opened"},
    {"q/rgb24jpeg.bmp", Expect::Invalid, nullptr, "embedded JPEG is a rare encoding"},
    {"q/rgb24png.bmp", Expect::Invalid, nullptr, "embedded PNG is a rare encoding"},
    {"q/rgb32h52.bmp", Expect::Decodes, "ref/rgb24.png", "52-byte header masks"},
    {"q/rgb32-xbgr.bmp", Expect::Decodes, "ref/rgb24.png", "masks in the high bits"},
    {"q/rgb32fakealpha.bmp", Expect::Decodes, "ref/rgb24.png", "BI_RGB has no alpha"},
    {"q/rgb32-111110.bmp", Expect::Decodes, "ref/rgb24.png",
     "11-bit samples between 8-bit levels round to the nearer one", 1},
    {"q/rgb32-7187.bmp", Expect::Decodes, "ref/rgb32-7187.png", "18-bit channel scaled"},
    {"q/rgba32-1.bmp", Expect::Decodes, "ref/rgba32.png", "alpha mask in a V5 header"},
    {"q/rgba32-2.bmp", Expect::Decodes, "ref/rgba32.png", "channels in unusual order"},
    {"q/rgba32-1010102.bmp", Expect::Decodes, "ref/rgba32-1010102.png", "2-bit alpha"},
    {"q/rgba32-81284.bmp", Expect::Decodes, "ref/rgba32-81284.png", "odd widths"},
    {"q/rgba32-61754.bmp", Expect::Decodes, "ref/rgba32-61754.png", "17-bit channel"},
    {"q/rgba32abf.bmp", Expect::Decodes, "ref/rgba32.png", "BI_ALPHABITFIELDS"},
    {"q/rgba32h56.bmp", Expect::Decodes, "ref/rgba32.png", "56-byte header alpha mask"},
    {"q/rgba64.bmp", Expect::Invalid, nullptr, "64-bit is a rare encoding"},
};

// The broken files: a clear error, or the sensible reading named.
const SuiteCase kBroken[] = {
    {"b/badbitcount.bmp", Expect::Invalid, nullptr, "no such bit depth"},
    {"b/badbitssize.bmp", Expect::Decodes, "ref/pal1.png", "image size field ignored"},
    {"b/baddens1.bmp", Expect::Decodes, "ref/pal1.png", "resolution ignored"},
    {"b/baddens2.bmp", Expect::Decodes, "ref/pal1.png", "resolution ignored"},
    {"b/badfilesize.bmp", Expect::Decodes, "ref/pal1.png", "file size field ignored"},
    {"b/badheadersize.bmp", Expect::Invalid, nullptr, "no header form has 66 bytes"},
    {"b/badpalettesize.bmp", Expect::ReadError, nullptr, "colour table runs past the end"},
    {"b/badplanes.bmp", Expect::Invalid, nullptr, "planes must be 1"},
    {"b/badrle.bmp", Expect::Decodes, nullptr, "runs clipped at the edges"},
    {"b/badrlebis.bmp", Expect::Decodes, nullptr, "runs clipped at the edges"},
    {"b/badrleter.bmp", Expect::Decodes, nullptr, "runs clipped at the edges"},
    {"b/badrle4.bmp", Expect::Decodes, nullptr, "runs clipped at the edges"},
    {"b/badrle4bis.bmp", Expect::Decodes, nullptr, "runs clipped at the edges"},
    {"b/badrle4ter.bmp", Expect::Decodes, nullptr, "runs clipped at the edges"},
    {"b/badwidth.bmp", Expect::Invalid, nullptr, "negative width"},
    {"b/pal8badindex.bmp", Expect::Decodes, nullptr, "indices past the table are black"},
    {"b/reallybig.bmp", Expect::Invalid, nullptr, "past the size cap"},
    {"b/rgb16-880.bmp", Expect::Decodes, "ref/rgb16-880.png", "empty blue field reads 0"},
    {"b/rletopdown.bmp", Expect::Decodes, nullptr, "rows taken top-down as the sign says"},
    {"b/shortfile.bmp", Expect::ReadError, nullptr, "pixel data cut short"},
};

// A fully transparent pixel shows no colour, and the references store none for it.
vcl::Surface Visible(vcl::Surface s) {
  // The parameter is a copy, so clearing pixels here leaves the caller's surface as it was. The
  // whole pixel becomes 0, so two transparent pixels with different hidden colours compare equal.
  for (vcl::Pixel& p : s.Data()) {
    if (vcl::PixelA(p) == 0) p = 0;
  }
  return s;
}

// Applies one table row. A failed ASSERT returns from this function only, so the calling loop goes
// on with the next row and one run reports every file that differs.
void Check(const std::filesystem::path& dir, const SuiteCase& c) {
  SCOPED_TRACE(std::string(c.file) + ": " + c.why);
  const auto result = vcl::codec::DecodeBmpFile(ReadBytes(dir / c.file));
  switch (c.expect) {
    case Expect::Invalid:
    case Expect::ReadError: {
      // Null here means the file was decoded, which is asserted first because the error is
      // dereferenced next.
      const auto* error = std::get_if<DecodeError>(&result);
      ASSERT_NE(error, nullptr) << "decoded, expected an error";
      EXPECT_EQ(*error,
                c.expect == Expect::Invalid ? DecodeError::Invalid : DecodeError::ReadError);
      return;
    }
    case Expect::Decodes:
      break;
  }
  const auto* image = std::get_if<DecodedImage>(&result);
  ASSERT_NE(image, nullptr) << "error " << static_cast<int>(std::get<DecodeError>(result));
  // Without a reference neither the pixels nor hasAlpha can be judged.
  if (c.reference == nullptr) return;
  const auto reference = LoadPng(dir / c.reference);
  ASSERT_TRUE(reference.has_value()) << c.reference;
  EXPECT_EQ(Difference(Visible(image->pixels), Visible(*reference), c.tolerance), "")
      << "against " << c.reference;
  // hasAlpha must be true exactly when the reference has a pixel that is not fully opaque. An
  // alpha field that is 255 throughout therefore has to be reported as no alpha. The reference is
  // still unaltered here, since Visible worked on a copy.
  const bool translucent = std::any_of(reference->Data().begin(), reference->Data().end(),
                                       [](vcl::Pixel p) { return vcl::PixelA(p) != 255; });
  EXPECT_EQ(image->hasAlpha, translucent);
}

// One good file with the references it may match; equality with any one of them is enough.
struct TsvRow {
  std::string file;
  std::vector<std::string> references;
};

// The good files and their acceptable references, as the suite's table lists them.
std::vector<TsvRow> GoodFiles(const std::filesystem::path& dir) {
  std::vector<TsvRow> rows;
  // If the table cannot be opened, the loop does not run and the result is empty. The folder
  // listing in the test below then reports each file in g as having no row.
  std::ifstream in(dir / "FILES.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    // Empty fields between tabs are kept as empty strings, so later columns keep their positions:
    // "a", tab, tab, "b" gives three columns.
    for (std::string col; std::getline(ss, col, '\t');) cols.push_back(col);
    // The size test comes first and keeps cols[0] and cols[6] in range. Searching with rfind from
    // position 0 is a prefix test, so only paths that begin with g/ pass.
    if (cols.size() < 7 || cols[0].rfind("g/", 0) != 0) continue;
    TsvRow row{cols[0], {}};
    std::stringstream refs(cols[6]);
    // The column separates alternatives with the word "or": "x.png or y.png" yields two
    // references.
    for (std::string word; refs >> word;) {
      if (word != "or") row.references.push_back(word);
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(BmpSuite, GoodFilesMatchTheirReferences) {
  const auto dir = SuiteDir();
  if (dir.empty()) GTEST_SKIP() << "shared test pictures are not on this machine";
  const auto rows = GoodFiles(dir);
  std::set<std::string> listed;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    listed.insert(row.file);
    const auto result = vcl::codec::DecodeBmpFile(ReadBytes(dir / row.file));
    const auto* image = std::get_if<DecodedImage>(&result);
    // This assertion is in the test body itself, so the first good file that fails to decode ends
    // the test, unlike a failure inside Check.
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->hasAlpha);
    // Collects the result for each reference, because a mismatch with one of them is no failure by
    // itself. The text is printed only if none matched.
    std::string differences;
    bool matched = false;
    for (const auto& ref : row.references) {
      const auto reference = LoadPng(dir / ref);
      // A reference that cannot be loaded ends the test even when an earlier one has matched.
      ASSERT_TRUE(reference.has_value()) << ref;
      const std::string d = Difference(image->pixels, *reference);
      // The loop does not stop at a match, so the remaining references are still loaded and
      // checked for presence. A row without references leaves matched false and fails.
      matched = matched || d.empty();
      differences += ref + ": " + d + "; ";
    }
    EXPECT_TRUE(matched) << differences;
  }
  // The rows were checked against the files above; this checks the files against the rows, so a
  // picture added to g without a table entry is noticed.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "g")) {
    EXPECT_TRUE(listed.count("g/" + entry.path().filename().string()))
        << entry.path() << " has no row in FILES.tsv";
  }
}

// Walks the whole table even after a failure, since Check returns normally to this loop.
TEST(BmpSuite, QuestionableFilesReadAsChosen) {
  const auto dir = SuiteDir();
  if (dir.empty()) GTEST_SKIP() << "shared test pictures are not on this machine";
  for (const auto& c : kQuestionable) Check(dir, c);
}

// Rows that expect an error pass only with the exact error kind named, so a truncated file must
// give ReadError and a malformed header Invalid.
TEST(BmpSuite, BrokenFilesFailClearlyOrReadSensibly) {
  const auto dir = SuiteDir();
  if (dir.empty()) GTEST_SKIP() << "shared test pictures are not on this machine";
  for (const auto& c : kBroken) Check(dir, c);
}

// Compares names only and decodes nothing. It guards the two tables against files added to the
// suite later, which the table-driven tests above would never open.
TEST(BmpSuite, EveryQuestionableAndBrokenFileHasAChosenReading) {
  const auto dir = SuiteDir();
  if (dir.empty()) GTEST_SKIP() << "shared test pictures are not on this machine";
  std::set<std::string> chosen;
  for (const auto& c : kQuestionable) chosen.insert(c.file);
  for (const auto& c : kBroken) chosen.insert(c.file);
  for (const char* folder : {"q", "b"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / folder)) {
      // The name is joined with a plain slash to match the spelling used in the tables, whatever
      // separator the platform's paths have.
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      EXPECT_TRUE(chosen.count(name)) << name << " has no row in the tables";
    }
  }
}

// Without colour management the stored pixels come through: the reference with red and
// green swapped back, as the file stores them.
TEST(BmpSuite, EmbeddedProfileIsNotApplied) {
  // The table row for this file has no reference and so only proves that it decodes; its pixels
  // are checked here.
  const auto dir = SuiteDir();
  if (dir.empty()) GTEST_SKIP() << "shared test pictures are not on this machine";
  const auto result = vcl::codec::DecodeBmpFile(ReadBytes(dir / "q/rgb24prof2.bmp"));
  const auto* image = std::get_if<DecodedImage>(&result);
  ASSERT_NE(image, nullptr);
  auto reference = LoadPng(dir / "ref/rgb24.png");
  ASSERT_TRUE(reference.has_value());
  for (vcl::Pixel& p : reference->Data()) {
    // Green is passed in the red position and red in the green one: a reference pixel with red
    // 200, green 50 becomes red 50, green 200. Blue and alpha stay. Had the decoder applied the
    // profile, its pixels would no longer equal this swapped copy.
    p = vcl::MakePixel(vcl::PixelG(p), vcl::PixelR(p), vcl::PixelB(p), vcl::PixelA(p));
  }
  EXPECT_EQ(Difference(image->pixels, *reference), "");
}

}  // namespace
