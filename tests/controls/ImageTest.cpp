#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "Harness.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Panel.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Device.h"

namespace controls_test {
namespace {

using vcl::TBitmap;
using vcl::TPixelFormat;
using vcl::TRect;

// A 1 x 1 icon: directory, one entry, a 32-bit image with its mask.
std::vector<std::uint8_t> TinyIco() {
  std::vector<std::uint8_t> f;
  auto u16 = [&](unsigned v) {
    f.push_back(static_cast<std::uint8_t>(v));
    f.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  for (unsigned v : {0, 1, 1}) u16(v);   // reserved, type icon, one entry
  f.insert(f.end(), {1, 1, 0, 0});       // 1 x 1, no palette
  for (unsigned v : {1, 32}) u16(v);     // planes, bits
  for (unsigned v : {48, 22}) u32(v);    // image size and offset
  for (unsigned v : {40, 1, 2}) u32(v);  // header size, width, height of image and mask
  for (unsigned v : {1, 32}) u16(v);
  for (unsigned v : {0, 8, 0, 0, 0, 0}) u32(v);
  u32(0xFF112233);  // the pixel
  u32(0);           // the mask row
  return f;
}

class ImageTest : public AppTest {
 protected:
  ImageTest() {
    form_->SetBounds(10, 10, 300, 200);
    panel_ = new vcl::TPanel(form_);
    panel_->SetParent(form_);
    panel_->SetBounds(20, 30, 200, 150);
    image_ = new vcl::TImage(form_);
    image_->SetParent(panel_);
    image_->SetBounds(7, 9, 30, 30);
  }
  TRect ImageBounds() const { return image_->BoundsRect(); }

  vcl::TPanel* panel_ = nullptr;
  vcl::TImage* image_ = nullptr;
};

TEST_F(ImageTest, AutoSizeFollowsPicturesOfNonZeroSizeKeepingTheTopLeft) {
  image_->SetAutoSize(true);
  EXPECT_EQ(ImageBounds(), vcl::Bounds(7, 9, 30, 30)) << "no picture yet: size kept";
  image_->Picture().SetBitmap(TBitmap(17, 46));
  EXPECT_EQ(ImageBounds(), vcl::Bounds(7, 9, 17, 46));
  vcl::TPicture larger;
  larger.SetBitmap(TBitmap(40, 60));
  image_->SetPicture(larger);
  EXPECT_EQ(ImageBounds(), vcl::Bounds(7, 9, 40, 60));
  image_->Picture().SetBitmap(TBitmap());  // an empty picture leaves the size alone...
  EXPECT_EQ(ImageBounds(), vcl::Bounds(7, 9, 40, 60));
  image_->SetLeft(12);  // ...until the image is moved
  EXPECT_EQ(ImageBounds(), vcl::Bounds(12, 9, 0, 0));
}

TEST_F(ImageTest, MovingReappliesThePictureSizeOverAnyRequestedSize) {
  image_->Picture().SetBitmap(TBitmap(17, 46));
  image_->SetAutoSize(true);
  EXPECT_EQ(ImageBounds(), vcl::Bounds(7, 9, 17, 46));
  image_->SetBounds(1, 2, 100, 100);
  EXPECT_EQ(ImageBounds(), vcl::Bounds(1, 2, 17, 46));
  image_->SetAutoSize(false);
  image_->SetBounds(1, 2, 100, 100);
  image_->Picture().SetBitmap(TBitmap(5, 5));
  EXPECT_EQ(ImageBounds(), vcl::Bounds(1, 2, 100, 100));
}

struct DepthCase {
  int depth;
  TPixelFormat format;
};

class ImageCanvasDepth : public ImageTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ImageCanvasDepth, EmptyImageGetsAWhiteBitmapOfItsOwnSizeInTheDisplayFormat) {
  backend_.SetScreenDepth(GetParam().depth);
  image_->SetBounds(7, 9, 32, 19);
  vcl::TCanvas& canvas = image_->Canvas();
  const TBitmap* bmp = image_->Picture().Bitmap();
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->Width(), 32);
  EXPECT_EQ(bmp->Height(), 19);
  EXPECT_EQ(bmp->PixelFormat(), GetParam().format);
  EXPECT_EQ(canvas.Pixels(), vcl::Surface(32, 19, vcl::clWhite));
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageCanvasDepth,
                         ::testing::Values(DepthCase{24, TPixelFormat::pf24bit},
                                           DepthCase{32, TPixelFormat::pf32bit},
                                           DepthCase{16, TPixelFormat::pf16bit},
                                           DepthCase{8, TPixelFormat::pf24bit}));

TEST_F(ImageTest, CanvasKeepsAnExistingBitmapAndDrawingOnItIsAPictureChange) {
  image_->SetAutoSize(true);
  image_->Picture().SetBitmap(TBitmap(4, 3, TPixelFormat::pf24bit, vcl::clBlack));
  vcl::TImage source(form_);
  source.Picture().SetBitmap(TBitmap(4, 3, TPixelFormat::pf24bit, vcl::clWhite));
  image_->Canvas().CopyRect(vcl::Rect(0, 0, 2, 3), source.Canvas(), vcl::Rect(0, 0, 2, 3));
  EXPECT_EQ(ImageBounds(), vcl::Bounds(7, 9, 4, 3));
  const vcl::Surface& px = image_->Picture().Bitmap()->Pixels();
  EXPECT_EQ(vcl::Opaque(px.At(1, 2)), vcl::clWhite);
  EXPECT_EQ(vcl::Opaque(px.At(2, 2)), vcl::clBlack);
}

TEST_F(ImageTest, CanvasOfAnIconRefusesWithTheLibraryMessage) {
  vcl::TPicture icon;
  auto bytes = TinyIco();
  icon.LoadFromBytes(bytes, "tiny.ico");
  image_->SetPicture(icon);
  try {
    image_->Canvas();
    FAIL() << "no exception";
  } catch (const vcl::EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Can only modify an image if it contains a bitmap");
  }
  EXPECT_EQ(image_->Picture().Kind(), vcl::TGraphicKind::Icon);
}

// What an image says it hides, its parent leaves unpainted: every pixel of that area must
// be painted opaque by the image itself, and a plain bitmap must say it hides something.
TEST_F(ImageTest, OpaqueAreaIsExactlyWhatThePaintCovers) {
  constexpr vcl::Pixel kUnpainted = 0x00ABCDEFu;
  // Pixels that carry alpha are drawn opaque all the same.
  TBitmap alpha = TBitmap::FromPixels(vcl::Surface(10, 6, 0x80FF0000u), TPixelFormat::pf32bit);
  vcl::TPicture icon;
  icon.LoadFromBytes(TinyIco(), "tiny.ico");
  struct Case {
    const char* name;
    bool stretch, center, transparent, useAlpha, useIcon;
    bool hidesSomething;
  } const cases[] = {
      {"plain, smaller than the image", false, false, false, false, false, true},
      {"stretched", true, false, false, false, false, true},
      {"centred", false, true, false, false, false, true},
      {"transparent", false, false, true, false, false, false},
      {"alpha", false, false, false, true, false, true},
      {"icon", false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.useIcon) {
      image_->SetPicture(icon);
    } else {
      image_->Picture().SetBitmap(c.useAlpha ? alpha : TBitmap(10, 6, TPixelFormat::pf24bit));
    }
    image_->SetStretch(c.stretch);
    image_->SetCenter(c.center);
    image_->SetTransparent(c.transparent);
    const TRect opaque = image_->OpaqueArea();
    EXPECT_EQ(opaque.Right > opaque.Left && opaque.Bottom > opaque.Top, c.hidesSomething);
    vcl::Surface s(image_->Width(), image_->Height(), kUnpainted);
    image_->Paint(s, {0, 0}, vcl::Rect(0, 0, s.Width(), s.Height()));
    for (int y = opaque.Top; y < opaque.Bottom; ++y)
      for (int x = opaque.Left; x < opaque.Right; ++x)
        ASSERT_EQ(s.At(x, y) >> 24, 0xFFu) << x << "," << y;
  }
  image_->Picture().Assign(vcl::TPicture());
  EXPECT_EQ(image_->OpaqueArea(), TRect{});
}

TEST_F(ImageTest, PictureChangesRepaintTheImageWhereItIsOnTheWindow) {
  image_->SetAutoSize(true);
  image_->Picture().SetBitmap(TBitmap(17, 46));
  form_->Show();
  backend_.ClearRepaints();
  image_->Picture().SetBitmap(TBitmap(20, 40));
  ASSERT_FALSE(backend_.Repaints().empty());
  std::vector<TRect> rects;
  for (const auto& r : backend_.Repaints()) {
    EXPECT_EQ(r.form, form_);
    rects.push_back(r.rect);
  }
  // Client coordinates: the panel sits at 20, 30 and the image at 7, 9 inside it.
  EXPECT_NE(std::find(rects.begin(), rects.end(), vcl::Bounds(27, 39, 17, 46)), rects.end());
  EXPECT_NE(std::find(rects.begin(), rects.end(), vcl::Bounds(27, 39, 20, 40)), rects.end());
  backend_.ClearRepaints();
  image_->Canvas().CopyRect(vcl::Rect(0, 0, 1, 1), image_->Canvas(), vcl::Rect(1, 1, 2, 2));
  EXPECT_FALSE(backend_.Repaints().empty());
}

struct DestCase {
  const char* name;
  int pw, ph;
  bool stretch, center, proportional;
  TRect expected;  // inside a 100 x 50 image
};

class ImageDestRect : public ImageTest, public ::testing::WithParamInterface<DestCase> {};

TEST_P(ImageDestRect, FollowsStretchCenterAndProportional) {
  const DestCase& c = GetParam();
  image_->SetBounds(0, 0, 100, 50);
  image_->Picture().SetBitmap(TBitmap(c.pw, c.ph));
  image_->SetStretch(c.stretch);
  image_->SetCenter(c.center);
  image_->SetProportional(c.proportional);
  EXPECT_EQ(image_->DestRect(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ImageDestRect,
    ::testing::Values(
        DestCase{"Plain", 40, 30, false, false, false, vcl::Rect(0, 0, 40, 30)},
        DestCase{"PlainLarger", 120, 70, false, false, false, vcl::Rect(0, 0, 120, 70)},
        DestCase{"Centered", 40, 30, false, true, false, vcl::Rect(30, 10, 70, 40)},
        DestCase{"CenteredLarger", 120, 70, false, true, false, vcl::Rect(-10, -10, 110, 60)},
        DestCase{"Stretched", 40, 30, true, false, false, vcl::Rect(0, 0, 100, 50)},
        DestCase{"StretchedProportionalWide", 40, 30, true, false, true, vcl::Rect(0, 0, 66, 50)},
        DestCase{"StretchedProportionalTallCentered", 10, 40, true, true, true,
                 vcl::Rect(44, 0, 56, 50)},
        DestCase{"ProportionalSmallerNotEnlarged", 40, 30, false, false, true,
                 vcl::Rect(0, 0, 40, 30)},
        DestCase{"ProportionalLargerShrunk", 200, 50, false, false, true, vcl::Rect(0, 0, 100, 25)},
        DestCase{"ProportionalLargerCentered", 200, 50, false, true, true,
                 vcl::Rect(0, 12, 100, 37)}),
    [](const auto& c) { return std::string(c.param.name); });

// A 30 x 30 EMF with nothing in it but its header: rendering it is what is counted.
// A picture with no records: frame and bounds of side pixels at 96 per inch (a multiple of
// 24, so that the frame in hundredths of a millimetre is whole).
std::vector<std::uint8_t> BlankEmf(std::uint32_t side = 30) {
  const std::uint32_t frame = side * 2540 / 96, last = side - 1;
  std::vector<std::uint8_t> f;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Header: type, size, bounds, frame (0.01 mm), signature, version, bytes, records,
  // handles and reserved, description and palette, reference device in pixels and mm.
  for (std::uint32_t v : {1u,       88u, 0u, 0u, last, last, 0u, 0u,   frame, frame, 0x464D4520u,
                          0x10000u, 0u,  2u, 1u, 0u,   0u,   0u, 960u, 960u,  254u,  254u})
    u32(v);
  for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) u32(v);  // EOF
  f[48] = static_cast<std::uint8_t>(f.size());
  return f;
}

// Paints nothing; counts how often a metafile is rendered.
class CountingDevice final : public vcl::meta::RasterDevice {
 public:
  CountingDevice(int& renders, int w, int h, vcl::Pixel fill = 0) : w_(w), h_(h), fill_(fill) {
    ++renders;
  }
  void SetClip(const vcl::meta::Region*) override {}
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const vcl::meta::TextRun&) override {}
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return vcl::Surface(w_, h_, fill_); }

 private:
  int w_, h_;
  vcl::Pixel fill_;
};

TEST_F(ImageTest, RepaintingAWindowRendersAMetafilePictureOnce) {
  int renders = 0;
  backend_.SetMetafileDevices(vcl::MetafileDeviceFactory(
      [&](int w, int h) { return std::make_unique<CountingDevice>(renders, w, h); }));
  image_->Picture().LoadFromBytes(BlankEmf(), "figure.emf");
  vcl::Surface client(form_->ClientWidth(), form_->ClientHeight());
  for (int paint = 0; paint < 4; ++paint)
    form_->PaintClient(client, vcl::Rect(0, 0, client.Width(), client.Height()));
  form_->PaintClient(client, vcl::Rect(30, 40, 40, 50));  // a part that holds the image
  const int afterRepaints = renders;
  image_->SetBounds(7, 9, 60, 60);  // stretched to another size: one more
  image_->SetStretch(true);
  for (int paint = 0; paint < 3; ++paint)
    form_->PaintClient(client, vcl::Rect(0, 0, client.Width(), client.Height()));
  EXPECT_EQ(afterRepaints, 1);
  EXPECT_EQ(renders, 2);
}

TEST_F(ImageTest, AMetafileOfNoSizePaintsNothingInEveryLayoutAndIsReplacedLikeAnyOther) {
  // Bounds 0, 0, -1, -1 and an empty frame: an EMF that draws nothing, a 0 x 0 picture.
  int renders = 0;
  backend_.SetMetafileDevices(vcl::MetafileDeviceFactory(
      [&](int w, int h) { return std::make_unique<CountingDevice>(renders, w, h, 0xFF2040C0u); }));
  vcl::Surface bare(form_->ClientWidth(), form_->ClientHeight());
  form_->PaintClient(bare, vcl::Rect(0, 0, bare.Width(), bare.Height()));
  image_->Picture().LoadFromBytes(BlankEmf(0), "figure.emf");
  EXPECT_EQ(image_->Picture().Width(), 0);
  EXPECT_EQ(ImageBounds(), vcl::Rect(7, 9, 37, 39));
  const struct {
    bool stretch, proportional, center;
  } layouts[] = {{false, false, false}, {true, false, false}, {true, true, false},
                 {false, true, true},   {true, true, true},   {false, false, true}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(testing::Message() << l.stretch << l.proportional << l.center);
    image_->SetStretch(l.stretch);
    image_->SetProportional(l.proportional);
    image_->SetCenter(l.center);
    vcl::Surface client(form_->ClientWidth(), form_->ClientHeight());
    form_->PaintClient(client, vcl::Rect(0, 0, client.Width(), client.Height()));
    EXPECT_EQ(client, bare);
  }
  EXPECT_EQ(renders, 0);
  backend_.Advance(1);
  EXPECT_TRUE(backend_.ErrorBoxes().empty());
  image_->Picture().LoadFromBytes(BlankEmf(), "figure.emf");
  EXPECT_EQ(image_->Picture().Width(), 30);
  vcl::Surface client(form_->ClientWidth(), form_->ClientHeight());
  form_->PaintClient(client, vcl::Rect(0, 0, client.Width(), client.Height()));
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(client.At(20 + 7 + 15, 30 + 9 + 15), 0xFF2040C0u);
}

TEST_F(ImageTest, APictureFarLargerThanItsImageIsRenderedOnlyWhereItShows) {
  // 20016 x 20016 pixels: more than any one render may be, shown at its natural size in a
  // 30 x 30 image, whose top-left part it fills.
  constexpr vcl::Pixel kShown = 0xFF2040C0u;
  int renders = 0;
  std::vector<std::pair<int, int>> sizes;
  backend_.SetMetafileDevices(vcl::MetafileDeviceFactory([&](int w, int h) {
    sizes.emplace_back(w, h);
    return std::make_unique<CountingDevice>(renders, w, h, kShown);
  }));
  image_->Picture().LoadFromBytes(BlankEmf(20016), "scene.emf");
  EXPECT_EQ(image_->Picture().Width(), 20016);
  vcl::Surface client(form_->ClientWidth(), form_->ClientHeight());
  for (int paint = 0; paint < 2; ++paint)
    form_->PaintClient(client, vcl::Rect(0, 0, client.Width(), client.Height()));
  form_->PaintClient(client, vcl::Rect(30, 40, 40, 50));
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{30, 30}}));
  const TRect image = ImageBounds();
  const int left = 20 + image.Left, top = 30 + image.Top;  // inside the panel
  EXPECT_EQ(client.At(left, top), kShown);
  EXPECT_EQ(client.At(left + 29, top + 29), kShown);
  EXPECT_NE(client.At(left + 30, top + 29), kShown);
  EXPECT_NE(client.At(left + 29, top + 30), kShown);
}

TEST_F(ImageTest, APictureThatFailsToRenderDrawsNothingAndIsReportedOnceAfterThePaint) {
  // Memory runs out while the device is made: the rest of the window still paints, and the
  // box (with the program's own message) opens once the paint is over, once.
  backend_.SetMetafileDevices(vcl::MetafileDeviceFactory(
      [](int, int) -> std::unique_ptr<vcl::meta::RasterDevice> { throw std::bad_alloc(); }));
  image_->Picture().LoadFromBytes(BlankEmf(), "figure.emf");
  vcl::Surface client(form_->ClientWidth(), form_->ClientHeight(), 0xFF123456u);
  for (int paint = 0; paint < 3; ++paint) {
    form_->PaintClient(client, vcl::Rect(0, 0, client.Width(), client.Height()));
    EXPECT_TRUE(backend_.ErrorBoxes().empty());
  }
  const vcl::Surface painted = client;
  backend_.Advance(1);
  ASSERT_EQ(backend_.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend_.ErrorBoxes()[0].message, "Metafile is not valid.");
  // The panel around the image was painted over the fill colour; the image left it as it was.
  EXPECT_NE(painted.At(21, 31), 0xFF123456u);
  backend_.Advance(100);
  EXPECT_EQ(backend_.ErrorBoxes().size(), 1u);
}

}  // namespace
}  // namespace controls_test
