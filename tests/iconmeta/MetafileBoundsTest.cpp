#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "HostileMetafiles.h"
#include "PaintDevices.h"
#include "TestFiles.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/codecs/ByteReader.h"
#include "vcl/graphics/metafile/BoundsDevice.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/Region.h"
#include "vcl/graphics/metafile/play/Budget.h"
#ifndef _WIN32
#include "vcl/graphics/raster/RasterPaintDevice.h"
#endif

// What bounds the work one metafile can cause: its size, renders per change, decoded bitmap
// pixels, clip work and the reach of its geometry. Each hostile file is played for real.
namespace {

using iconmeta::PaintDevices;

namespace emr = vcl::meta::emr;
using iconmeta::EmfBuilder;
using iconmeta::Writer;
using vcl::Surface;
using vcl::TMetafile;
using vcl::meta::PixelRect;
using vcl::meta::Region;

// What a play handed its device, gathered while the platform's device paints as usual.
struct Tally {
  int devices = 0;
  int clips = 0;
  std::size_t largestClip = 0;
  std::size_t clipSpans = 0;  // in all regions handed over
  int images = 0;
  int fills = 0;
  int strokes = 0;
  std::size_t elements = 0;  // path elements handed over
  int patternFills = 0;
  double farthest = 0;  // largest distance of any point from the output's box
};

class CountingDevice final : public vcl::meta::RasterDevice {
 public:
  CountingDevice(Tally& tally, std::unique_ptr<vcl::meta::RasterDevice> inner, int w, int h)
      : tally_(tally), inner_(std::move(inner)), w_(w), h_(h) {}
  void SetClip(const Region* clip) override {
    ++tally_.clips;
    if (clip) tally_.largestClip = std::max(tally_.largestClip, clip->SpanCount());
    if (clip) tally_.clipSpans += clip->SpanCount();
    inner_->SetClip(clip);
  }
  void Fill(const vcl::meta::Path& path, const vcl::meta::DevBrush& brush, bool winding) override {
    Reach(path);
    ++tally_.fills;
    tally_.elements += path.Steps();
    if (brush.style == vcl::meta::BrushStyle::Pattern) ++tally_.patternFills;
    inner_->Fill(path, brush, winding);
  }
  void Stroke(const vcl::meta::Path& path, const vcl::meta::DevPen& pen) override {
    Reach(path);
    ++tally_.strokes;
    tally_.elements += path.Steps();
    inner_->Stroke(path, pen);
  }
  void Text(const vcl::meta::TextRun& run) override { inner_->Text(run); }
  void Image(const Surface& image, const vcl::meta::Affine& t, vcl::meta::BlitOp op,
             int alpha) override {
    ++tally_.images;
    inner_->Image(image, t, op, alpha);
  }
  Surface TakeResult() override { return inner_->TakeResult(); }

 private:
  void Reach(const vcl::meta::Path& path) {
    for (const auto& p : path.Points()) {
      const double dx = std::max({0.0, -p.x, p.x - w_}), dy = std::max({0.0, -p.y, p.y - h_});
      tally_.farthest = std::max({tally_.farthest, dx, dy});
    }
  }
  Tally& tally_;
  std::unique_ptr<vcl::meta::RasterDevice> inner_;
  int w_, h_;
};

// Paints on the program's devices, each wrapped in a counting one.
class Counted : public testing::Test {
 protected:
  Tally tally_;
  const vcl::MetafileDeviceFactory devices_{[this](int w, int h) {
    ++tally_.devices;
    return std::make_unique<CountingDevice>(tally_, PaintDevices()(w, h), w, h);
  }};
};

TEST(MetafileBounds, PicturesBeyondTheFrameCapsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool emf;
    bool accepted;
  };
  // Larger than one render is fine: only the part that shows is rendered.
  const Case cases[] = {
      {"WMF of 16384 x 16384", iconmeta::HugeWmf(16384), false, true},
      {"WMF of 8192 x 8193", iconmeta::WmfBuilder().Finish(8192, 8193), false, true},
      {"EMF of 12047 x 15591", EmfBuilder().Finish(12047, 15591), true, true},
      {"EMF of 65536 x 16384, both caps", EmfBuilder().Finish(65536, 16384), true, true},
      {"EMF of 65537 x 10", EmfBuilder().Finish(65537, 10), true, false},
      {"EMF of 32768 x 32769", EmfBuilder().Finish(32768, 32769), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const TMetafile m = c.emf ? TMetafile::FromEmf(c.bytes) : TMetafile::FromWmf(c.bytes);
      EXPECT_TRUE(c.accepted);
      EXPECT_LE(std::int64_t{m.Width()} * m.Height(), vcl::limits::kMaxMetafileFramePixels);
    } catch (const vcl::EInvalidGraphic& e) {
      EXPECT_FALSE(c.accepted);
      EXPECT_STREQ(e.what(), "Metafile is not valid");
    }
  }
  // A render may not ask for more either.
  const TMetafile small = TMetafile::FromWmf(iconmeta::HugeWmf(10));
  EXPECT_TRUE(small.Render(8193, 8192, PaintDevices()).Empty());
  EXPECT_EQ(small.Render(4, 3, PaintDevices()).Width(), 4);
}

TEST_F(Counted, RepaintingAPictureRendersItOncePerSize) {
  vcl::TPicture picture;
  picture.LoadFromBytes(iconmeta::FarPolygonEmf(200, 50), "figure.emf");
  Surface window(300, 200, 0xFFFFFFFFu);
  const vcl::TRect at = vcl::Rect(10, 10, 110, 110);
  const vcl::TRect all = vcl::Rect(0, 0, 300, 200);
  for (int paint = 0; paint < 5; ++paint) picture.Draw(window, at, true, all, devices_);
  EXPECT_EQ(tally_.devices, 1);
  // A part of the window repainted, and a copy of the picture, reuse the same pixels; so
  // does a copy of the factory.
  picture.Draw(window, at, true, vcl::Rect(20, 20, 40, 40), devices_);
  vcl::TPicture copy = picture;
  copy.Draw(window, at, true, all, vcl::MetafileDeviceFactory(devices_));
  EXPECT_EQ(tally_.devices, 1);
  // Another size renders again; so does a new file, a change of the picture.
  picture.Draw(window, vcl::Rect(0, 0, 50, 50), true, all, devices_);
  EXPECT_EQ(tally_.devices, 2);
  picture.LoadFromBytes(iconmeta::FarPolygonEmf(200, 50), "figure.emf");
  picture.Draw(window, vcl::Rect(0, 0, 50, 50), true, all, devices_);
  EXPECT_EQ(tally_.devices, 3);
  // Pixels painted on other devices are not taken for this factory's.
  picture.Draw(window, vcl::Rect(0, 0, 50, 50), true, all, PaintDevices());
  picture.Draw(window, vcl::Rect(0, 0, 50, 50), true, all, devices_);
  EXPECT_EQ(tally_.devices, 4);
}

TEST_F(Counted, EmbeddedBitmapsShareOneBudgetPerFile) {
  // Three bitmaps of the most pixels one may hold: the budget lets one through.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool emf;
    int Tally::*counter;
  };
  const Case cases[] = {
      {"EMF STRETCHDIBITS", iconmeta::BitmapFloodEmf(3, false), true, &Tally::images},
      {"EMF DIB pattern brushes", iconmeta::BitmapFloodEmf(3, true), true, &Tally::patternFills},
      {"WMF DIBSTRETCHBLT", iconmeta::BitmapFloodWmf(3), false, &Tally::images},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tally_ = {};
    const TMetafile m = c.emf ? TMetafile::FromEmf(c.bytes) : TMetafile::FromWmf(c.bytes);
    const Surface out = m.Render(100, 100, devices_);
    EXPECT_EQ(tally_.*c.counter, 1);
    EXPECT_NE(out.At(50, 50), 0u);
  }
}

TEST_F(Counted, ClipChangesCostTheSameWhateverTheSavedStates) {
  constexpr int kRounds = 300;
  const TMetafile m = TMetafile::FromEmf(iconmeta::ClipChurnEmf(kRounds));
  const Surface out = m.Render(100, 100, devices_);
  // One region per change and per restore that changes it, never a replay of the history.
  EXPECT_EQ(tally_.clips, iconmeta::kClipChurnStates + 2 * kRounds);
  // The holes make at most a few spans each.
  EXPECT_LT(tally_.largestClip, 4u * iconmeta::kClipChurnStates);
  // The last rectangle shows around the holes and not in them.
  for (int y = 1; y < 99; ++y)
    for (int x = 1; x < 99; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      ASSERT_EQ(out.At(x, y), iconmeta::InClipChurnHole(x, y) ? 0u : vcl::clWhite);
    }
}

TEST_F(Counted, FarAwayPointsAreCutToABoxAroundThePicture) {
  const TMetafile m = TMetafile::FromEmf(iconmeta::FarPolygonEmf(2000, 100000));
  const Surface out = m.Render(100, 100, devices_);
  EXPECT_GT(tally_.devices, 0);
  // Within the widest pen's reach of the output, not a hundred thousand pixels off.
  EXPECT_LE(tally_.farthest, 2.0 * (100 + 100) + 4);
  EXPECT_EQ(out.Width(), 100);
}

// Geometry that lands trillions of pixels away is clamped before it becomes whole pixels (a
// double beyond an int's range converted to int is undefined), and still draws what reaches
// the picture.
TEST(MetafileBounds, GeometryFarBeyondAnIntStillDrawsWhatReachesThePicture) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    vcl::Pixel inside;
  } cases[] = {
      {"gradient triangle scaled by 10^6", iconmeta::FarGradientEmf(1e6f, 1000000),
       vcl::MakePixel(255, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface out = TMetafile::FromEmf(c.bytes).Render(100, 100, PaintDevices());
    for (const auto& [x, y] : {std::pair{0, 0}, {50, 50}, {99, 99}})
      EXPECT_EQ(out.At(x, y), c.inside) << x << "," << y;
  }
}

TEST_F(Counted, APlayEndsAtTheFirstRecordItsBudgetCannotPay) {
  // A hundred thousand records, each covering all of a 2048 x 2048 render: the budget buys
  // a few hundred, whatever fills them (a stretched 1 x 1 bitmap pays for where it lands).
  using iconmeta::FloodKind;
  constexpr int kSide = 2048;
  const double perRecord = double{kSide} * kSide;
  const struct {
    const char* what;
    FloodKind kind;
    int Tally::*counter;
    double pixelWork;
  } cases[] = {
      {"solid fills", FloodKind::Solid, &Tally::fills, vcl::limits::kWorkPerPixel},
      {"pattern fills", FloodKind::Pattern, &Tally::patternFills,
       vcl::limits::kWorkPerPatternPixel},
      {"stretched bitmaps", FloodKind::StretchedDib, &Tally::images,
       vcl::limits::kWorkPerImagePixel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tally_ = {};
    const Surface out =
        TMetafile::FromEmf(iconmeta::FloodEmf(8192, 100000, c.kind)).Render(kSide, kSide, devices_);
    EXPECT_GE(tally_.*c.counter, 1);
    EXPECT_LE(tally_.*c.counter, vcl::limits::kMaxPlayWork / (perRecord * c.pixelWork) + 1);
    // What was drawn before the budget ran out stays.
    EXPECT_EQ(vcl::PixelA(out.At(kSide / 2, kSide / 2)), 255);
  }
}

TEST_F(Counted, PointsArePaidForBeforeTheyAreRead) {
  // Four million points in one path, a million curves, two million triangles, forty
  // thousand empty polylines: none gets further than the points the budget buys.
  const std::size_t most =
      static_cast<std::size_t>(vcl::limits::kMaxPlayWork / vcl::limits::kWorkPerPoint);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"path of POLYLINETO16", iconmeta::LongPathEmf(4000000)},
      {"POLYBEZIER16", iconmeta::BezierFloodEmf(1000000)},
      {"POLYPOLYGON16 of triangles", iconmeta::TinyPolygonsEmf(2000000)},
      {"POLYPOLYLINE16 of nothing", iconmeta::EmptyPolylinesEmf(4000000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tally_ = {};
    TMetafile::FromEmf(c.bytes).Render(100, 100, devices_);
    EXPECT_LE(tally_.elements, most);
  }
  // A path within the budget is drawn whole.
  tally_ = {};
  TMetafile::FromEmf(iconmeta::LongPathEmf(1000)).Render(100, 100, devices_);
  EXPECT_EQ(tally_.fills, 1);
  EXPECT_EQ(tally_.strokes, 1);
}

TEST_F(Counted, EveryClipChangeIsPaidForRestoresAndResetsIncluded) {
  // A clip of hundreds of rows of 64 spans each, then save, reset and restore over and
  // over: each restore hands the whole region to the device again.
  const TMetafile m = TMetafile::FromEmf(iconmeta::ClipRestoreEmf(512, 64, 100000));
  m.Render(512, 512, devices_);
  EXPECT_GT(tally_.largestClip, 100u * 64u);
  EXPECT_LE(static_cast<double>(tally_.clipSpans) * vcl::limits::kWorkPerClipSpan,
            vcl::limits::kMaxPlayWork);
}

TEST(MetafileWork, APlayTellsWhichBudgetItRanIntoAndWhere) {
  // What the fuzzers key the inputs they keep by.
  using Budget = vcl::meta::Player::Budget;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int side;
    Budget budget;
    std::uint32_t record;
  } cases[] = {
      {"fills", iconmeta::FloodEmf(8192, 100000, iconmeta::FloodKind::Solid), 2048, Budget::Work,
       emr::kRectangle},
      {"flood fills", iconmeta::FloodFillEmf(8192, 100000), 2048, Budget::Work, emr::kExtFloodFill},
      {"bitmaps", iconmeta::BitmapFloodEmf(3, false), 100, Budget::BitmapPixels,
       emr::kStretchDiBits},
      {"triangles", iconmeta::TinyPolygonsEmf(2000000), 100, Budget::Work, emr::kPolyPolygon16},
      {"a path within the budget", iconmeta::LongPathEmf(1000), 100, Budget::None, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = vcl::meta::ParseEmf(c.bytes);
    ASSERT_TRUE(parsed);
    vcl::meta::BoundsDevice device;
    vcl::meta::Player player(**parsed, device, c.side, c.side);
    player.Run();
    EXPECT_EQ(player.BudgetReached(), c.budget);
    EXPECT_EQ(player.BudgetRecord(), c.record);
  }
}

#ifndef _WIN32
// The raster reports what it touched, and a play is charged that: large drawings of an
// ordinary kind draw whole, and what each hostile file does is paid for as it is done.
TEST(MetafileWork, ARasterPlayIsChargedWhatTheRasterDoes) {
  using Budget = vcl::meta::Player::Budget;
  auto play = [](const std::vector<std::uint8_t>& bytes, int side) {
    const auto parsed = vcl::meta::ParseEmf(bytes);
    EXPECT_TRUE(parsed);
    if (!parsed) return std::pair{Budget::None, std::uint32_t{0}};
    vcl::raster::RasterPaintDevice device(side, side);
    vcl::meta::Player player(**parsed, device, side, side);
    player.Run();
    return std::pair{player.BudgetReached(), player.BudgetRecord()};
  };
  for (const auto& file : iconmeta::OrdinarySet()) {
    if (!file.name.ends_with(".emf")) continue;
    SCOPED_TRACE(file.name);
    EXPECT_EQ(play(file.make(), 4096).first, Budget::None);
  }
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int side;
    Budget budget;
    std::uint32_t record;
  } hostile[] = {
      // Each flood fills one tooth of the comb, a few thousand spans, and pays for them.
      {"floods under a comb clip", iconmeta::CombFloodsEmf(512, 4096, 4000), 4096, Budget::Work,
       emr::kExtFloodFill},
      {"text backgrounds under a comb clip", iconmeta::CombTextEmf(512, 4096, 20000), 4096,
       Budget::Work, emr::kExtTextOutW},
      {"mitred strokes under a comb clip", iconmeta::MiterStrokesEmf(512, 4096, 2000), 4096,
       Budget::Work, emr::kPolyline16},
      // Whole-picture floods from its centre, each all of it.
      {"flood fills", iconmeta::FloodFillEmf(4096, 100000), 4096, Budget::Work, emr::kExtFloodFill},
      // A million one-pixel mask runs and a gradient over all of it cost well under the budget
      // when each piece of their work is charged once.
      {"a mask of one-pixel runs", iconmeta::MaskFloodEmf(4096, 2048), 4096, Budget::None, 0},
      {"a gradient over the picture", iconmeta::FarGradientEmf(1e6f, 1000000), 4096, Budget::None,
       0},
      // Text pays for the glyphs the raster loads and renders, and little for characters
      // that land off the picture.
      {"letters rendered at a thousand sizes", iconmeta::GlyphSizesEmf(1000), 1000, Budget::Work,
       emr::kExtTextOutW},
      {"long turned runs, mostly off the picture", iconmeta::TurnedTextEmf(8192, 2000, 1000), 4096,
       Budget::None, 0},
  };
  for (const auto& c : hostile) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(play(c.bytes, c.side), std::pair(c.budget, c.record));
  }
}

TEST(MetafileWork, ABitmapIsDrawnOnlyWhenWhatTheRasterDoesForItFits) {
  // Stretched by a hair, every output pixel of a bitmap is a run the raster finds; turned,
  // every one is looked up on both axes: far more work than the pixels it lands on, which
  // the play must afford before drawing it.
  const double area = 512.0 * 512.0;
  const double runs = area * vcl::limits::kWorkPerStretchRun;
  const double lookups = area * 2 * vcl::limits::kWorkPerSample;
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    double work;
    bool drawn;
  } cases[] = {
      {"stretched by a hair", iconmeta::HairStretchEmf(512, 1), runs / 2, false},
      {"stretched by a hair", iconmeta::HairStretchEmf(512, 1), runs * 3, true},
      {"turned", iconmeta::TurnedBlitEmf(512), lookups / 2, false},
      {"turned", iconmeta::TurnedBlitEmf(512), lookups * 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.work));
    const auto parsed = vcl::meta::ParseEmf(c.bytes);
    ASSERT_TRUE(parsed);
    vcl::raster::RasterPaintDevice device(512, 512);
    vcl::meta::Player player(**parsed, device, 512, 512);
    player.LimitWork(c.work);
    player.Run();
    EXPECT_EQ(player.BudgetReached(),
              c.drawn ? vcl::meta::Player::Budget::None : vcl::meta::Player::Budget::Work);
    // Drawn, the middle of the picture is opaque.
    EXPECT_EQ(device.TakeResult().At(256, 256) >> 24, c.drawn ? 0xFFu : 0u);
  }
}
#endif

#ifndef _WIN32
// The raster, its second layer, decoded bitmaps, the parts cut from them, their reductions and
// kept pattern brushes are held in one memory budget, each given back when let go. Played at
// an eighth of the largest picture's side, against a budget smaller by the same: an eighth
// squared.
TEST(MetafileMemory, BitmapsAndTheRasterShareOneBudget) {
  using Budget = vcl::meta::Player::Budget;
  using Kind = iconmeta::BitmapMemoryKind;
  constexpr int kSide = 1024;
  const struct {
    const char* what;
    Kind kind;
    Budget budget;
    std::uint32_t record;
  } cases[] = {
      // The part is cut in the bitmap's own memory, and the stretch made a band at a time.
      {"a part stretched HALFTONE", Kind::HalftoneCrop, Budget::None, 0},
      // Shrunk across only, the rows are all kept to be drawn: more than fits.
      {"a bitmap shrunk across", Kind::ShrinkAcross, Budget::Memory, emr::kStretchDiBits},
      {"a bitmap beside a kept pattern", Kind::KeptBrush, Budget::Memory, emr::kStretchDiBits},
      {"a bitmap after the pattern is deleted", Kind::DeletedBrush, Budget::None, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = vcl::meta::ParseEmf(iconmeta::BitmapMemoryEmf(kSide, c.kind));
    ASSERT_TRUE(parsed);
    vcl::meta::BudgetTotals totals;
    Surface result;
    {
      vcl::raster::RasterPaintDevice device(kSide, kSide);
      vcl::meta::Player player(**parsed, device, kSide, kSide, {}, vcl::meta::Player::Mode::Paint,
                               {}, &totals);
      player.LimitMemory(vcl::limits::kMaxPlayMemory / 64);
      player.Run();
      EXPECT_EQ(player.BudgetReached(), c.budget);
      EXPECT_EQ(player.BudgetRecord(), c.record);
      result = device.TakeResult();
    }
    // The bitmap (one blue) covers the picture when drawn; a play that stopped keeps what it
    // drew before.
    ASSERT_EQ(result.Width(), kSide);
    EXPECT_EQ(result.At(kSide / 2, kSide / 2) == 0xFF0000FFu, c.budget == Budget::None);
    EXPECT_EQ(totals.Memory(), 0);
  }
}

// The plays of one picture's tiles share one budget: what the first spends, the second has
// not; and what either held is given back when it ends.
TEST(MetafileMemory, TilesOfOnePictureShareItsBudget) {
  constexpr int kSide = 2048, kHalf = kSide / 2;
  const auto parsed =
      vcl::meta::ParseEmf(iconmeta::FloodEmf(kSide, 100000, iconmeta::FloodKind::Solid));
  ASSERT_TRUE(parsed);
  auto play = [&](int left, vcl::meta::BudgetTotals* totals) {
    vcl::raster::RasterPaintDevice device(kHalf, kSide);
    vcl::meta::Player(**parsed, device, kSide, kSide, {}, vcl::meta::Player::Mode::Paint,
                      {left, 0, left + kHalf, kSide}, totals)
        .Run();
    return device.TakeResult();
  };
  auto painted = [](const Surface& s) { return s.At(s.Width() / 2, s.Height() / 2) != 0; };
  vcl::meta::BudgetTotals shared;
  EXPECT_TRUE(painted(play(0, &shared)));
  EXPECT_EQ(shared.Reached(), vcl::meta::BudgetKind::Work);
  EXPECT_EQ(shared.ReachedRecord(), emr::kRectangle);
  EXPECT_FALSE(painted(play(kHalf, &shared)));
  EXPECT_EQ(shared.Memory(), 0);
  // Alone, the same tile draws.
  EXPECT_TRUE(painted(play(kHalf, nullptr)));
}
#endif

TEST(MetafileWork, CostsGrowWithWhatTheRasteriserDoes) {
  using vcl::meta::DevPen;
  using vcl::meta::FillWork;
  using vcl::meta::Path;
  using vcl::meta::PenStyle;
  using vcl::meta::StrokeWork;
  const PixelRect out{0, 0, 1000, 1000};
  auto zigzag = [](int edges) {
    Path p;
    p.MoveTo({0, 0});
    for (int i = 1; i < edges; ++i) p.LineTo({i * 1000.0 / edges, i % 2 ? 1000.0 : 0.0});
    p.Close();
    return p;
  };
  // Edges that each cross every row cost the raster their crossings, no more: twice the
  // edges, twice the work.
  const double zigzag1000 = FillWork(zigzag(1000), out, false);
  EXPECT_GT(FillWork(zigzag(2000), out, false), 1.9 * zigzag1000);
  EXPECT_LT(FillWork(zigzag(2000), out, false), 2.1 * zigzag1000);
  EXPECT_GT(zigzag1000, 1000.0 * 1000 * vcl::limits::kWorkPerCell);
  // Geometry off the output costs nothing; a pattern costs more than a colour.
  EXPECT_EQ(FillWork(vcl::meta::RectPath({2000, 2000, 3000, 3000}), out, false),
            FillWork(vcl::meta::RectPath({2000, 2000, 2000, 2000}), out, false));
  EXPECT_GT(FillWork(vcl::meta::RectPath({0, 0, 1000, 1000}), out, true),
            2 * FillWork(vcl::meta::RectPath({0, 0, 1000, 1000}), out, false));
  // A dotted pen pays for its dots (one every other step), a wide one for its area, on top
  // of the line.
  Path diagonal;
  diagonal.MoveTo({0, 0});
  diagonal.LineTo({1000, 1000});
  DevPen thin, dotted, wide;
  dotted.style = PenStyle::Dot;
  wide.width = 500;
  const double line = StrokeWork(diagonal, thin, out);
  EXPECT_GT(StrokeWork(diagonal, dotted, out), line + 500 * vcl::limits::kWorkPerDash);
  EXPECT_GT(StrokeWork(diagonal, wide, out), line + 1414 * 500 * vcl::limits::kWorkPerPixel);
}

TEST(MetafileWork, PublicMetafilesPlayWithinTheBudget) {
  REQUIRE_TESTDATA(data);
  // Public files at their size and at four times it (up to the render cap) draw whole.
  int played = 0;
  for (const char* folder : {"emf", "wmf"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / folder)) {
      const std::string ext = entry.path().extension().string();
      const bool emf = ext == ".emf" || ext == ".EMF";
      if (!emf && ext != ".wmf" && ext != ".WMF") continue;
      const auto bytes = iconmeta::ReadFile(entry.path());
      const auto result = emf ? vcl::meta::ParseEmf(bytes) : vcl::meta::ParseWmf(bytes);
      if (!result) continue;
      const auto& parsed = *result;
      for (int scale : {1, 4}) {
        const std::int64_t w = std::int64_t{parsed->width} * scale;
        const std::int64_t h = std::int64_t{parsed->height} * scale;
        if (w * h > vcl::limits::kMaxMetafilePixels || w < 1 || h < 1) continue;
        SCOPED_TRACE(testing::Message() << entry.path() << " x" << scale);
        vcl::meta::BoundsDevice device;
        vcl::meta::Player player(*parsed, device, static_cast<int>(w), static_cast<int>(h));
        player.Run();
        EXPECT_FALSE(player.OutOfWork());
        ++played;
      }
    }
  }
  EXPECT_GT(played, 100);
}

TEST(MetafileWork, CountsThatWrap32BitSizesAreRefused) {
  // Each count times its element size wraps a 32-bit size_t to a few bytes the record does
  // hold; checked by division, every one is refused in 32-bit arithmetic as in 64-bit.
  const struct {
    std::uint32_t count;
    std::uint32_t size;
    std::uint32_t offset;
    std::uint32_t record;
  } wraps[] = {
      {std::uint32_t{1} << 30, 4, 32, 44},         // POLYPOLYGON16 counts
      {std::uint32_t{1} << 31, 2, 76, 80},         // EXTTEXTOUTW characters
      {(std::uint32_t{1} << 28) + 1, 16, 48, 80},  // EXTSELECTCLIPRGN rectangles
  };
  for (const auto& w : wraps) {
    SCOPED_TRACE(w.count);
    const std::uint32_t wrapped = w.count * w.size;  // what a 32-bit product gives
    EXPECT_LE(wrapped, w.record - w.offset);
    EXPECT_FALSE(vcl::ArrayFits<std::uint32_t>(w.offset, w.count, w.size, w.record));
    EXPECT_FALSE(vcl::ArrayFits<std::size_t>(w.offset, w.count, w.size, w.record));
  }
  EXPECT_TRUE(vcl::ArrayFits<std::uint32_t>(8, 3, 4, 20));
  EXPECT_FALSE(vcl::ArrayFits<std::uint32_t>(8, 4, 4, 20));
  // The records themselves are skipped, and the rectangle after each is drawn in full.
  for (std::uint32_t type : {emr::kPolyPolygon16, emr::kExtTextOutW, emr::kExtSelectClipRgn}) {
    SCOPED_TRACE(type);
    const Surface out =
        TMetafile::FromEmf(iconmeta::WrapCountEmf(type)).Render(100, 100, PaintDevices());
    EXPECT_EQ(out.At(50, 50), vcl::clWhite);
    EXPECT_EQ(out.At(90, 90), vcl::clWhite);
  }
}

TEST(MetafileObjects, WmfSlotsStayLowestFreeFirst) {
  // Two pens (slots 0, 1), delete 0, a red brush (takes 0), a green one (takes 2), delete 1,
  // a blue one (takes 1): selecting slot 0 must give red, 2 green and 1 blue.
  namespace wmf = vcl::meta::wmf;
  auto draw = [](int slot) {
    iconmeta::WmfBuilder b;
    b.Record(wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})
        .Record(wmf::kCreatePenIndirect, {5, 0, 0, 0, 0})
        .Record(wmf::kDeleteObject, {0})
        .Record(wmf::kCreateBrushIndirect, {0, 0x00FF, 0, 0})
        .Record(wmf::kCreateBrushIndirect, {0, 0xFF00, 0, 0})
        .Record(wmf::kDeleteObject, {1})
        .Record(wmf::kCreateBrushIndirect, {0, 0, 0x00FF, 0})
        .Record(wmf::kSelectObject, {slot})
        .Record(wmf::kRectangle, {10, 10, 0, 0});
    return TMetafile::FromWmf(b.Finish(10, 10)).Render(10, 10, PaintDevices()).At(5, 5);
  };
  EXPECT_EQ(draw(0), vcl::MakePixel(255, 0, 0));
  EXPECT_EQ(draw(2), vcl::MakePixel(0, 255, 0));
  EXPECT_EQ(draw(1), vcl::MakePixel(0, 0, 255));
}

// A walk over a path gives each step with its own points, also across appended paths and
// after mapping.
TEST(MetafileGeometry, PathStepsNameTheirOwnPoints) {
  using vcl::meta::Path;
  using vcl::meta::PointF;
  using Op = Path::Op;
  Path first, second;
  first.MoveTo({1, 2});
  first.CubicTo({3, 4}, {5, 6}, {7, 8});
  first.Close();
  second.MoveTo({9, 10});
  second.LineTo({11, 12});
  Path both = first;
  both.Append(second);
  const Path moved = both.Mapped(vcl::meta::Translate(100, 0));
  auto walk = [](const Path& p) {
    std::vector<std::pair<Op, std::vector<double>>> steps;
    for (const Path::Step s : p) {
      std::vector<double> xy;
      for (std::size_t i = 0; i < Path::PointsOf(s.op); ++i)
        xy.insert(xy.end(), {s.p[i].x, s.p[i].y});
      steps.emplace_back(s.op, xy);
    }
    return steps;
  };
  using Steps = std::vector<std::pair<Op, std::vector<double>>>;
  EXPECT_EQ(walk(both), (Steps{{Op::Move, {1, 2}},
                               {Op::Cubic, {3, 4, 5, 6, 7, 8}},
                               {Op::Close, {}},
                               {Op::Move, {9, 10}},
                               {Op::Line, {11, 12}}}));
  EXPECT_EQ(walk(moved), (Steps{{Op::Move, {101, 2}},
                                {Op::Cubic, {103, 4, 105, 6, 107, 8}},
                                {Op::Close, {}},
                                {Op::Move, {109, 10}},
                                {Op::Line, {111, 12}}}));
  Path copied;
  for (const Path::Step s : both) copied.Add(s);
  EXPECT_EQ(walk(copied), walk(both));
}

TEST(MetafileGeometry, CurvesAreKeptOrFlattenedByNeed) {
  using vcl::meta::Path;
  const vcl::meta::RectF box{0, 0, 100, 100};
  auto curve = [](vcl::meta::PointF a, vcl::meta::PointF c1, vcl::meta::PointF c2,
                  vcl::meta::PointF b) {
    Path p;
    p.MoveTo(a);
    p.CubicTo(c1, c2, b);
    return p;
  };
  auto count = [](const Path& p, Path::Op op) {
    return std::count(p.Ops().begin(), p.Ops().end(), op);
  };
  // Near the box, a curve goes to the device whole, which flattens it as finely as it needs.
  const Path near = vcl::meta::CutForStroke(curve({50, 50}, {-50, 0}, {150, 0}, {50, 90}), box);
  EXPECT_EQ(count(near, Path::Op::Cubic), 1);
  // Far out, a nearly straight curve becomes a line or two, a bent one up to 32.
  const Path flat =
      vcl::meta::CutForStroke(curve({50, 50}, {1e5, 50.5}, {2e5, 50.5}, {3e5, 50}), box);
  EXPECT_EQ(count(flat, Path::Op::Cubic), 0);
  EXPECT_LE(count(flat, Path::Op::Line), 2);
  const Path bent = vcl::meta::CutForFill(curve({50, 50}, {1e5, 0}, {-1e5, 1e5}, {50, 60}), box);
  EXPECT_EQ(count(bent, Path::Op::Cubic), 0);
  EXPECT_LE(vcl::meta::CutPoints(curve({50, 50}, {1e5, 0}, {-1e5, 1e5}, {50, 60})), 33);
}

// A count stopped early must still exceed what was asked, so a charge refused on it is
// refused as the whole count would be; a count within reach is the whole count.
TEST(MetafileGeometry, CutPointsStopsOnlyPastWhatWasAsked) {
  vcl::meta::Path p;
  p.MoveTo({0, 0});
  for (int i = 1; i <= 1000; ++i) p.LineTo({double(i), double(i % 7)});
  p.CubicTo({5e5, 0}, {-5e5, 5e5}, {10, 10});
  const double whole = vcl::meta::CutPoints(p);
  ASSERT_GT(whole, 1001);
  for (const double most : {-1.0, 0.0, 10.0, 1000.0, whole - 1, whole, 1e300}) {
    SCOPED_TRACE(most);
    const double counted = vcl::meta::CutPoints(p, most);
    if (whole <= most) {
      EXPECT_EQ(counted, whole);
    } else {
      EXPECT_GT(counted, most);
      EXPECT_LE(counted, whole);
    }
  }
}

// Cutting must not change a single pixel inside the box: compared as scanned regions.
TEST(MetafileGeometry, CutFiguresCoverTheSamePixelsInsideTheBox) {
  using vcl::meta::Path;
  using vcl::meta::PointF;
  auto poly = [](std::initializer_list<PointF> points) {
    Path p;
    bool first = true;
    for (PointF q : points) {
      if (first)
        p.MoveTo(q);
      else
        p.LineTo(q);
      first = false;
    }
    p.Close();
    return p;
  };
  Path twoRings = poly({{-500, -500}, {600, -500}, {600, 600}, {-500, 600}});
  twoRings.Append(poly({{20, 20}, {80, 20}, {80, 80}, {20, 80}}));
  const struct {
    const char* what;
    Path path;
  } cases[] = {
      {"band across", poly({{-100000, 10}, {100000, 10}, {100000, 20}, {-100000, 20}})},
      {"far star", poly({{50, -100000},
                         {60, 40},
                         {100000, 50},
                         {60, 60},
                         {50, 100000},
                         {40, 60},
                         {-100000, 50},
                         {40, 40}})},
      {"diagonal sliver",
       poly({{-100000, -100000}, {100000, 100000}, {100000, 100030}, {-100000, -99970}})},
      {"ring inside a far square", twoRings},
  };
  const PixelRect limit{0, 0, 100, 100};
  const vcl::meta::RectF box{-2, -2, 102, 102};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool winding : {false, true}) {
      std::size_t work = 0;
      const Region whole = Region::FromPath(c.path, winding, limit, work, SIZE_MAX);
      const Region cut =
          Region::FromPath(vcl::meta::CutForFill(c.path, box), winding, limit, work, SIZE_MAX);
      EXPECT_EQ(cut, whole);
      EXPECT_FALSE(whole.Empty());
    }
  }
}

TEST(MetafileRegion, CombinesLikeSetsOfPixels) {
  const Region a(PixelRect{0, 0, 10, 10});
  const Region b(PixelRect{5, 5, 15, 15});
  auto rects = [](const Region& r) {
    std::vector<std::array<int, 4>> out;
    for (const PixelRect& p : r.Rects()) out.push_back({p.left, p.top, p.right, p.bottom});
    return out;
  };
  using R = std::vector<std::array<int, 4>>;
  EXPECT_EQ(rects(a.Combined(b, Region::Op::Intersect)), (R{{5, 5, 10, 10}}));
  EXPECT_EQ(rects(a.Combined(b, Region::Op::Unite)),
            (R{{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}));
  EXPECT_EQ(rects(a.Combined(b, Region::Op::Subtract)), (R{{0, 0, 10, 5}, {0, 5, 5, 10}}));
  EXPECT_EQ(rects(a.Combined(b, Region::Op::Xor)),
            (R{{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}));
  EXPECT_TRUE(a.Combined(Region(PixelRect{20, 20, 30, 30}), Region::Op::Intersect).Empty());
  // Pieces that make a rectangle again become one band.
  const Region top(PixelRect{0, 0, 10, 5}), bottom(PixelRect{0, 5, 10, 10});
  EXPECT_EQ(top.Combined(bottom, Region::Op::Unite), a);
}

TEST(MetafileRegion, PathsCoverThePixelsWhoseCentresTheyHoldAndStopAtTheBudget) {
  vcl::meta::Path diamond;
  diamond.MoveTo({5, 0});
  diamond.LineTo({10, 5});
  diamond.LineTo({5, 10});
  diamond.LineTo({0, 5});
  diamond.Close();
  std::size_t work = 0;
  const Region r = Region::FromPath(diamond, false, PixelRect{0, 0, 10, 10}, work, SIZE_MAX);
  // Rows of 1, 3, 5, 7, 9, 9, 7, 5, 3, 1 pixels; the two middle rows are one band.
  ASSERT_EQ(r.Bands().size(), 9u);
  EXPECT_EQ(r.Bands()[0].spans, (std::vector<int>{4, 5}));
  EXPECT_EQ(r.Bands()[4].spans, (std::vector<int>{0, 9}));
  EXPECT_EQ(r.Bands()[4].bottom - r.Bands()[4].top, 2);
  EXPECT_EQ(work, 10u * 4u);
  // Over budget, the path's bounding box stands in.
  std::size_t spent = 100;
  const Region box = Region::FromPath(diamond, false, PixelRect{0, 0, 10, 10}, spent, 100);
  EXPECT_EQ(box, Region(PixelRect{0, 0, 10, 10}));
  // A first scan dearer than the whole budget is not made either.
  std::size_t fresh = 0;
  EXPECT_EQ(Region::FromPath(diamond, false, PixelRect{0, 0, 10, 10}, fresh, 39),
            Region(PixelRect{0, 0, 10, 10}));
  EXPECT_GT(fresh, 39u);
}

}  // namespace
