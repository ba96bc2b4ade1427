#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../graphics/TempDir.h"
#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Records.h"

#ifdef PICDUMP_PATH
#include <sys/wait.h>
#endif

// Pictures whose frame is larger than any one render: only the part asked for is played.
namespace {

using iconmeta::EmfBuilder;
using iconmeta::PaintDevices;
using iconmeta::Writer;
using vcl::Surface;
using vcl::TMetafile;
using vcl::TRect;
namespace emr = vcl::meta::emr;

// Both sides over the render caps, each a multiple of 24 pixels so that the frame in
// hundredths of a millimetre maps back to whole pixels.
constexpr int kWidth = 20016;
constexpr int kHeight = 17040;

// Shapes at known places, most of them far from the origin, drawn moved by -dx, -dy: with
// dx, dy of a corner of some part of the big picture, a small picture of that part's size
// draws what the part should show.
std::vector<std::uint8_t> Shapes(int dx, int dy, int width, int height) {
  const auto rect = [&](int l, int t, int r, int b) {
    return Writer().S32(l - dx).S32(t - dy).S32(r - dx).S32(b - dy);
  };
  const auto point = [&](int x, int y) { return Writer().S32(x - dx).S32(y - dy); };
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(0x0000FF).U32(0));  // red
  b.Record(emr::kCreateBrushIndirect, Writer().U32(2).U32(0).U32(0xFF0000).U32(0));  // blue
  b.Record(emr::kSelectObject, Writer().U32(0x80000008));                            // no pen
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kRectangle, rect(0, 0, 12, 8));              // the top-left corner
  b.Record(emr::kRectangle, rect(9900, 8480, 10120, 8570));  // across both seams
  b.Record(emr::kRectangle, rect(kWidth - 30, kHeight - 20, kWidth, kHeight));  // far corner
  b.Record(emr::kSelectObject, Writer().U32(2));
  b.Record(emr::kEllipse, rect(9930, 8440, 10090, 8600));
  b.Record(emr::kSelectObject, Writer().U32(0x80000007));  // the black pen
  b.Record(emr::kMoveToEx, point(9900, 8400));
  b.Record(emr::kLineTo, point(10100, 8631));
  return b.Finish(width, height);
}

TMetafile Big() {
  return TMetafile::FromEmf(Shapes(0, 0, kWidth, kHeight));
}

TEST(MetafileFrame, APictureLargerThanARenderLoadsAtItsFrameSize) {
  const TMetafile m = Big();
  EXPECT_EQ(m.Width(), kWidth);
  EXPECT_EQ(m.Height(), kHeight);
  // Whole, it is more than one render may take; its parts are not.
  EXPECT_TRUE(m.Render(kWidth, kHeight, PaintDevices()).Empty());
  const Surface corner = m.Render(vcl::Bounds(0, 0, 40, 30), kWidth, kHeight, PaintDevices());
  ASSERT_EQ(corner.Width(), 40);
  ASSERT_EQ(corner.Height(), 30);
  EXPECT_EQ(corner.At(5, 3), vcl::MakePixel(255, 0, 0));
  EXPECT_EQ(corner.At(20, 20), 0u);
}

TEST(MetafileFrame, APartRendersAsTheSamePlaceOfASmallerPicture) {
  const TMetafile big = Big();
  struct Case {
    const char* what;
    TRect part;
  };
  const Case cases[] = {
      {"the shapes across the middle", vcl::Bounds(9880, 8376, 240, 264)},
      {"the far corner", vcl::Bounds(kWidth - 48, kHeight - 24, 48, 24)},
      {"a part that cuts the shapes", vcl::Bounds(10000, 8504, 48, 72)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int w = c.part.Width(), h = c.part.Height();
    const Surface want =
        TMetafile::FromEmf(Shapes(c.part.Left, c.part.Top, w, h)).Render(w, h, PaintDevices());
    const Surface got = big.Render(c.part, kWidth, kHeight, PaintDevices());
    ASSERT_EQ(got.Width(), w);
    ASSERT_EQ(got.Height(), h);
    EXPECT_EQ(got, want);
    int drawn = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) drawn += got.At(x, y) != 0;
    EXPECT_GT(drawn, 0);
  }
}

Surface Crop(const Surface& s, const TRect& r) {
  Surface out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.Set(x, y, s.At(r.Left + x, r.Top + y));
  return out;
}

TEST(MetafileFrame, HatchesKeepToThePicturesOriginInAnyPart) {
  // A green cross hatch over white, its rectangle cut by neither part.
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(2).U32(0x008000).U32(5));
  b.Record(emr::kSelectObject, Writer().U32(0x80000008));
  b.Record(emr::kSelectObject, Writer().U32(1));
  b.Record(emr::kRectangle, Writer().S32(9890).S32(8390).S32(9990).S32(8470));
  const TMetafile big = TMetafile::FromEmf(b.Finish(kWidth, kHeight));
  // 3 and 5 pixels off the hatch's 8-pixel period.
  const Surface larger =
      big.Render(vcl::Bounds(9880, 8376, 160, 160), kWidth, kHeight, PaintDevices());
  const Surface part =
      big.Render(vcl::Bounds(9883, 8381, 100, 100), kWidth, kHeight, PaintDevices());
  EXPECT_EQ(part, Crop(larger, vcl::Bounds(3, 5, 100, 100)));
  int lines = 0, gaps = 0;
  for (int y = 0; y < part.Height(); ++y) {
    for (int x = 0; x < part.Width(); ++x) {
      lines += part.At(x, y) == vcl::MakePixel(0, 128, 0);
      gaps += part.At(x, y) == vcl::clWhite;
    }
  }
  EXPECT_GT(lines, 0);
  EXPECT_GT(gaps, 0);
}

TEST(MetafileFrame, PartsOutsideThePictureOrOverTheRenderCapsAreEmpty) {
  const TMetafile m = Big();
  const TRect parts[] = {
      vcl::Bounds(-1, 0, 10, 10),
      vcl::Bounds(kWidth - 5, 0, 10, 10),
      vcl::Bounds(0, kHeight, 10, 10),
      vcl::Bounds(0, 0, 0, 10),
      vcl::Bounds(0, 0, vcl::limits::kMaxMetafileSide + 1, 1),
      vcl::Bounds(0, 0, 8193, 8192),
  };
  for (const TRect& part : parts) {
    SCOPED_TRACE(testing::Message()
                 << part.Left << "," << part.Top << " " << part.Width() << "x" << part.Height());
    EXPECT_TRUE(m.Render(part, kWidth, kHeight, PaintDevices()).Empty());
  }
  // A picture may be drawn larger than its frame, up to the frame caps.
  const int side = vcl::limits::kMaxMetafileFrameSide;
  EXPECT_EQ(m.Render(vcl::Bounds(side - 4, 0, 4, 4), side, side, PaintDevices()).Width(), 4);
  EXPECT_TRUE(m.Render(vcl::Bounds(0, 0, 4, 4), side + 1, 4, PaintDevices()).Empty());
}

TEST(MetafileFrame, TheKeptRenderingIsReusedOnlyForTheSamePartAndSize) {
  vcl::TPicture picture;
  picture.LoadFromBytes(Shapes(0, 0, kWidth, kHeight), "big.emf");
  int renders = 0;
  const vcl::MetafileDeviceFactory devices([&](int w, int h) {
    ++renders;
    EXPECT_LE(std::int64_t{w} * h, 100 * 100);
    return PaintDevices()(w, h);
  });
  // A window 100 x 100 onto the picture at its natural size, scrolled to its middle.
  Surface window(100, 100);
  const TRect all = vcl::Rect(0, 0, 100, 100);
  const TRect placed = vcl::Bounds(-9950, -8450, kWidth, kHeight);
  picture.Draw(window, placed, true, all, devices);
  // A repaint of a smaller clip inside what can show copies the kept pixels.
  picture.Draw(window, placed, true, vcl::Rect(10, 10, 20, 20), devices, all);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(window,
            Big().Render(vcl::Bounds(9950, 8450, 100, 100), kWidth, kHeight, PaintDevices()));
  // Another part, or the same part of the picture at another size, is played again.
  picture.Draw(window, vcl::Bounds(-9951, -8450, kWidth, kHeight), true, all, devices);
  picture.Draw(window, vcl::Bounds(-9951, -8450, kWidth + 1, kHeight), true, all, devices);
  EXPECT_EQ(renders, 3);
}

TEST(MetafileFrame, APreviewRendersThePictureShrunkToFit) {
  vcl::TPicture picture;
  picture.LoadFromBytes(Shapes(0, 0, kWidth, kHeight), "big.emf");
  std::vector<std::pair<int, int>> sizes;
  const vcl::MetafileDeviceFactory devices([&](int w, int h) {
    sizes.emplace_back(w, h);
    return PaintDevices()(w, h);
  });
  const Surface preview = vcl::PreviewSurface(picture, 1.0, 200, 150, devices);
  EXPECT_EQ(preview.Width(), kWidth * 150 / kHeight);
  EXPECT_EQ(preview.Height(), 150);
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{preview.Width(), 150}}));
  // The shapes in the middle, shrunk to a few pixels, are there; most of it is white.
  int drawn = 0;
  for (int y = 72; y < 79; ++y)
    for (int x = preview.Width() / 2 - 3; x < preview.Width() / 2 + 4; ++x)
      drawn += preview.At(x, y) != vcl::clWhite;
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(preview.At(40, 40), vcl::clWhite);
}

#ifdef PICDUMP_PATH
Surface ReadPam(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int w = 0, h = 0;
  if (std::sscanf(all.c_str(), "P7\nWIDTH %d\nHEIGHT %d\n", &w, &h) != 2) return {};
  const auto body = all.find("ENDHDR\n");
  if (body == std::string::npos || all.size() - body - 7 != std::size_t(w) * h * 4) return {};
  Surface s(w, h);
  const auto* p = reinterpret_cast<const unsigned char*>(all.data() + body + 7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x, p += 4) s.Set(x, y, vcl::MakePixel(p[0], p[1], p[2], p[3]));
  return s;
}

// Pixels of a that differ from b's, where b has no such pixel within one pixel either.
int UnmatchedPixels(const Surface& a, const Surface& b) {
  int unmatched = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int bx = x + dx, by = y + dy;
          found =
              bx >= 0 && by >= 0 && bx < b.Width() && by < b.Height() && b.At(bx, by) == a.At(x, y);
        }
      unmatched += !found;
    }
  }
  return unmatched;
}

TEST(MetafileFrame, PicdumpTilesGiveThePixelsOfOneRender) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  {
    const auto bytes = Shapes(0, 0, kWidth, kHeight);
    std::ofstream(dir.File("big.emf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const TMetafile big = Big();
  // Each part is wider or taller than one render, so it is dumped in tiles whose seams
  // cross the shapes in the middle (at x 10008, y 8520); a render of the place around the
  // seam is what the dump holds there.
  struct Case {
    TRect part;
    TRect aroundSeam;
  };
  const Case cases[] = {
      {vcl::Bounds(0, 8470, kWidth, 120), vcl::Bounds(9880, 8470, 240, 120)},
      {vcl::Bounds(9960, 0, 96, kHeight), vcl::Bounds(9960, 8380, 96, 264)},
  };
  for (const auto& c : cases) {
    const TRect& p = c.part;
    const std::string rect = std::to_string(p.Left) + "," + std::to_string(p.Top) + "," +
                             std::to_string(p.Width()) + "," + std::to_string(p.Height());
    SCOPED_TRACE(rect);
    const std::string command = std::string("'") + PICDUMP_PATH + "' --rect " + rect + " '" +
                                dir.File("big.emf") + "' '" + dir.File("out.pam") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Surface dump = ReadPam(dir.File("out.pam"));
    ASSERT_EQ(dump.Width(), p.Width());
    ASSERT_EQ(dump.Height(), p.Height());
    const TRect& s = c.aroundSeam;
    const Surface got =
        Crop(dump, vcl::Bounds(s.Left - p.Left, s.Top - p.Top, s.Width(), s.Height()));
    const Surface want = big.Render(s, kWidth, kHeight, PaintDevices());
    // Fills land on the same pixels. A one-pixel line cut by a tile's edge may step
    // differently where it passes between two pixels (the rasteriser starts it again from
    // where it enters the tile), so lines may move by a pixel.
    EXPECT_EQ(UnmatchedPixels(got, want), 0);
    EXPECT_EQ(UnmatchedPixels(want, got), 0);
    EXPECT_EQ(got.At(10010 - s.Left, 8520 - s.Top), vcl::MakePixel(0, 0, 255));
  }
}

// The tiles of one picture are plays of one budget: a picture that runs out of work in its
// first tile leaves the second as nothing drew on it, where each on its own budget would draw.
TEST(MetafileFrame, PicdumpTilesShareOneBudget) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  constexpr int kWide = 20000, kLow = 16;
  {
    EmfBuilder emf;
    emf.Record(vcl::meta::emr::kSelectObject, Writer().U32(0x80000008));  // no pen
    for (int i = 0; i < 100000; ++i)
      emf.Record(vcl::meta::emr::kRectangle, Writer().S32(0).S32(0).S32(kWide).S32(kLow));
    const auto bytes = emf.Finish(kWide, kLow);
    std::ofstream(dir.File("fills.emf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const std::string command = std::string("'") + PICDUMP_PATH + "' '" + dir.File("fills.emf") +
                              "' '" + dir.File("out.pam") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const Surface dump = ReadPam(dir.File("out.pam"));
  ASSERT_EQ(dump.Width(), kWide);
  EXPECT_EQ(dump.At(100, kLow / 2), vcl::clWhite);
  EXPECT_EQ(dump.At(kWide - 100, kLow / 2), vcl::Pixel{0});
}

TEST(MetafileFrame, PicdumpRefusesARectangleOutsideThePicture) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const auto bytes = Shapes(0, 0, 240, 240);
  std::ofstream(dir.File("small.emf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  for (const char* rect : {"200,0,41,10", "0,0,0,5", "1,2,3", "-1,0,5,5"}) {
    SCOPED_TRACE(rect);
    const std::string command = std::string("'") + PICDUMP_PATH + "' --rect " + rect + " '" +
                                dir.File("small.emf") + "' '" + dir.File("out.pam") +
                                "' 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.pam")));
  }
}
#endif

}  // namespace
