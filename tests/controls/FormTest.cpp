#include "Harness.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Panel.h"
#include "vcl/graphics/Exceptions.h"

namespace controls_test {
namespace {

using vcl::Pixel;
using vcl::TBitmap;
using vcl::TPixelFormat;

constexpr Pixel kFormColor = vcl::MakePixel(0xF0, 0xF0, 0xF0);
constexpr Pixel kPanelColor = vcl::MakePixel(0x10, 0x20, 0x30);
constexpr Pixel kRed = vcl::MakePixel(0xFF, 0, 0);
constexpr Pixel kBlue = vcl::MakePixel(0, 0, 0xFF);
constexpr Pixel kGreen = vcl::MakePixel(0, 0xFF, 0);
constexpr Pixel kYellow = vcl::MakePixel(0xFF, 0xFF, 0);

class FormTest : public AppTest {
 protected:
  vcl::TImage* AddImage(vcl::TWinControl* parent, int x, int y, TBitmap bitmap) {
    auto* img = new vcl::TImage(form_);
    img->SetParent(parent);
    img->SetAutoSize(true);
    img->Picture().SetBitmap(std::move(bitmap));
    img->SetLeft(x);
    img->SetTop(y);
    return img;
  }
  vcl::Surface Compose() {
    vcl::Surface s(form_->ClientWidth(), form_->ClientHeight());
    form_->PaintClient(s, vcl::Rect(0, 0, s.Width(), s.Height()));
    return s;
  }
};

TEST_F(FormTest, ShowCreatesTheWindowWithGeometryCaptionAndButtonPeers) {
  form_->SetBounds(224, 200, 476, 314);
  form_->SetCaption("Main");
  auto* panel = new vcl::TPanel(form_);
  panel->SetParent(form_);
  auto* inner = new vcl::TButton(form_);
  inner->SetParent(panel);
  auto* outer = new vcl::TButton(form_);
  outer->SetParent(form_);
  EXPECT_EQ(form_->ClientOrigin(), (vcl::TPoint{224, 200})) << "no window yet";
  backend_.SetFrame(1, 20, 1, 1);
  bool hadPeerAtShow = false;
  form_->SetOnShow([&](vcl::TObject*) { hadPeerAtShow = form_->Peer() != nullptr; });
  form_->Show();
  ASSERT_NE(form_->Peer(), nullptr);
  EXPECT_TRUE(hadPeerAtShow);
  EXPECT_EQ(backend_.buttonPeers, 2);
  EXPECT_EQ(form_->Left(), 224);
  EXPECT_EQ(form_->Top(), 200);
  EXPECT_EQ(form_->ClientOrigin(), (vcl::TPoint{225, 220}));
  EXPECT_EQ(inner->ClientToScreen({0, 0}), (vcl::TPoint{225, 220}));
  form_->Close();
  form_->Show();
  EXPECT_EQ(backend_.buttonPeers, 2) << "peers are made once";
  auto* late = new vcl::TButton(form_);
  late->SetParent(panel);
  EXPECT_EQ(backend_.buttonPeers, 3) << "a button added to a shown window";
}

// The form's Left/Top are where the window really is, whether asked through the form or
// through the control it is; the requested position stays its own bounds.
TEST_F(FormTest, LeftAndTopReadTheWindowsPlacedPositionThroughEveryType) {
  form_->SetBounds(224, 200, 100, 50);
  auto* child = new vcl::TPanel(form_);
  child->SetParent(form_);
  child->SetBounds(10, 20, 30, 30);
  const vcl::TControl& asControl = *form_;
  EXPECT_EQ((vcl::TPoint{asControl.Left(), asControl.Top()}), (vcl::TPoint{224, 200}));
  backend_.SetPlacementShift({6, 30});
  backend_.SetFrame(1, 20, 1, 1);
  form_->Show();
  EXPECT_EQ((vcl::TPoint{asControl.Left(), asControl.Top()}), (vcl::TPoint{230, 230}));
  EXPECT_EQ((vcl::TPoint{form_->Left(), form_->Top()}), (vcl::TPoint{230, 230}));
  EXPECT_EQ(form_->BoundsRect(), vcl::Bounds(224, 200, 100, 50));
  EXPECT_EQ(child->ClientToScreen({0, 0}), (vcl::TPoint{230 + 1 + 10, 230 + 20 + 20}));
}

TEST_F(FormTest, ComposesFormPanelAndChildrenInOrderClippedToTheirParents) {
  form_->SetClientSize(60, 40);
  form_->SetColor(kFormColor);
  auto* panel = new vcl::TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(10, 5, 30, 20);
  panel->SetColor(kPanelColor);
  panel->SetBevelOuter(vcl::TBevelCut::bvNone);
  AddImage(panel, -5, -5, TBitmap(12, 12, TPixelFormat::pf24bit, kRed));
  AddImage(panel, 3, 3, TBitmap(6, 6, TPixelFormat::pf24bit, kBlue));  // above the red one
  AddImage(panel, 20, 10, TBitmap(5, 5, TPixelFormat::pf24bit, kRed))->SetVisible(false);
  TBitmap keyed(4, 4, TPixelFormat::pf24bit, kGreen);
  keyed.MutablePixels().Set(2, 1, kYellow);
  AddImage(panel, 20, 10, std::move(keyed))->SetTransparent(true);

  vcl::Surface s = Compose();
  struct Probe {
    int x, y;
    Pixel color;
  } probes[] = {
      {9, 5, kFormColor},     // left of the panel
      {10, 5, kRed},          // red image's visible corner, clipped at the panel's edge
      {5, 0, kFormColor},     // the red image's clipped part does not spill onto the form
      {16, 7, kRed},          // red's last column, above the blue image
      {14, 9, kBlue},         // blue over red where they overlap
      {18, 13, kBlue},        // blue's last pixel
      {19, 14, kPanelColor},  // past the blue image
      {30, 15, kPanelColor},  // hidden image draws nothing; the keyed green leaves the panel
      {32, 16, kYellow},      // the one kept pixel of the transparent image
      {39, 24, kPanelColor},  // panel's last pixel
      {40, 25, kFormColor},   // right and bottom edges excluded
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(vcl::Opaque(s.At(p.x, p.y)), p.color) << p.x << "," << p.y;
  }
}

TEST_F(FormTest, SunkenBevelHasShadowTopLeftAndWhiteBottomRight) {
  form_->SetClientSize(10, 10);
  form_->SetColor(kFormColor);
  auto* bevel = new vcl::TBevel(form_);
  bevel->SetParent(form_);
  bevel->SetBounds(1, 1, 5, 4);
  const Pixel shadow = vcl::MakePixel(0x80, 0x80, 0x80);
  const Pixel white = vcl::clWhite;
  vcl::Surface s = Compose();
  // Bevel-relative points: the top and left lines are shadow except the corners the
  // bottom and right lines take.
  struct Probe {
    int x, y;
    Pixel color;
  } probes[] = {{0, 0, shadow},     {3, 0, shadow},       {4, 0, white},     {0, 2, shadow},
                {0, 3, white},      {4, 3, white},        {2, 3, white},     {4, 1, white},
                {2, 1, kFormColor}, {-1, -1, kFormColor}, {5, 4, kFormColor}};
  for (const Probe& p : probes) {
    EXPECT_EQ(vcl::Opaque(s.At(p.x + 1, p.y + 1)), p.color) << p.x << "," << p.y;
  }
}

TEST_F(FormTest, CanvasReadsAFreshCompositionAndTakesNoDrawing) {
  form_->SetClientSize(20, 10);
  auto* img = AddImage(form_, 2, 2, TBitmap(3, 3, TPixelFormat::pf24bit, kRed));
  vcl::TCanvas& canvas = form_->Canvas();
  EXPECT_EQ(canvas.Pixels(), Compose());
  img->SetVisible(false);
  EXPECT_EQ(vcl::Opaque(canvas.Pixels().At(3, 3)), vcl::clBtnFace);

  vcl::TImage target(form_);
  target.Picture().SetBitmap(TBitmap(20, 10));
  target.Canvas().CopyRect(vcl::Rect(0, 0, 20, 10), canvas, vcl::Rect(0, 0, 20, 10));
  EXPECT_EQ(target.Picture().Bitmap()->Pixels(), canvas.Pixels());
  EXPECT_THROW(canvas.CopyRect(vcl::Rect(0, 0, 2, 2), target.Canvas(), vcl::Rect(0, 0, 2, 2)),
               vcl::EInvalidOperation);
}

// A copy from the window's canvas composes only the part it reads; that part must equal the
// same part of a whole composition, whatever it cuts through (panel edge, bevel, pictures,
// a stretched one) and however the copy reads it (plain, mirrored, scaled, partly outside).
TEST_F(FormTest, CopyFromTheCanvasReadsWhatTheWholeCompositionShows) {
  form_->SetClientSize(40, 30);
  form_->SetColor(kFormColor);
  auto* panel = new vcl::TPanel(form_);
  panel->SetParent(form_);
  panel->SetBounds(5, 4, 28, 20);
  panel->SetColor(kPanelColor);
  auto* bevel = new vcl::TBevel(form_);
  bevel->SetParent(panel);
  bevel->SetBounds(0, 0, 28, 20);
  AddImage(panel, 3, 2, TBitmap(9, 7, TPixelFormat::pf24bit, kRed));
  auto* stretched = AddImage(panel, 10, 8, TBitmap(3, 2, TPixelFormat::pf24bit, kBlue));
  stretched->SetAutoSize(false);
  stretched->SetStretch(true);
  stretched->SetBounds(10, 8, 15, 9);
  stretched->Picture().Bitmap()->MutablePixels().Set(1, 1, kGreen);

  TBitmap whole = TBitmap::FromPixels(Compose(), TPixelFormat::pf32bit);
  vcl::TBitmapCanvas reference(whole);
  // Reads of 20 x 12 go the same-size way into the first place, the rest are stretched.
  const vcl::TRect reads[] = {vcl::Bounds(5, 4, 20, 12),   vcl::Bounds(0, 0, 40, 30),
                              vcl::Bounds(30, 22, 20, 12), vcl::Bounds(-4, -2, 20, 12),
                              vcl::Bounds(30, 20, 20, 15), vcl::Bounds(-3, 6, 12, 10),
                              vcl::Rect(25, 5, 12, 15),    vcl::Bounds(14, 9, 7, 5)};
  const vcl::TRect places[] = {vcl::Bounds(0, 0, 20, 12), vcl::Bounds(2, 1, 11, 7),
                               vcl::Bounds(0, 0, 13, 10)};
  for (const vcl::TRect& read : reads) {
    for (const vcl::TRect& place : places) {
      TBitmap want(20, 12, TPixelFormat::pf32bit, kYellow), got = want;
      vcl::TBitmapCanvas(want).CopyRect(place, reference, read);
      // Leave a whole composition of another look behind, so a part the copy fails to
      // compose shows as that look instead of passing unseen.
      panel->SetColor(kYellow);
      form_->SetColor(kGreen);
      form_->Canvas().Pixels();
      panel->SetColor(kPanelColor);
      form_->SetColor(kFormColor);
      vcl::TBitmapCanvas(got).CopyRect(place, form_->Canvas(), read);
      EXPECT_EQ(got.Pixels(), want.Pixels())
          << "read " << read.Left << "," << read.Top << "-" << read.Right << "," << read.Bottom
          << " into " << place.Left << "," << place.Top << "-" << place.Right << ","
          << place.Bottom;
    }
  }
}

TEST_F(FormTest, LabelRepaintsOnlyWhenItsTextChanges) {
  form_->SetClientSize(100, 50);
  auto* label = new vcl::TLabel(form_);
  label->SetParent(form_);
  label->SetBounds(5, 6, 40, 13);
  label->SetCaption("before");  // no window yet: nothing to ask
  form_->Show();
  backend_.ClearRepaints();
  label->SetCaption("before");
  EXPECT_TRUE(backend_.Repaints().empty());
  label->SetCaption("after");
  ASSERT_EQ(backend_.Repaints().size(), 1u);
  EXPECT_EQ(backend_.Repaints()[0].rect, vcl::Bounds(5, 6, 40, 13));
}

// Every setter that changes what a control shows asks for a repaint of exactly the control's
// area (in form client coordinates, through a nested panel), and only when the value changes.
struct SetterCase {
  const char* name;
  std::function<void(vcl::TPanel&, vcl::TLabel&, vcl::TBevel&, vcl::TForm&)> change;
  vcl::TRect repainted;  // form client coordinates
};

class SetterRepaint : public AppTest, public ::testing::WithParamInterface<SetterCase> {
 protected:
  template <class C>
  C* Add(vcl::TWinControl* parent, vcl::TRect r) {
    auto* c = new C(form_);
    c->SetParent(parent);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    return c;
  }
};

TEST_P(SetterRepaint, AsksForARepaintOfTheControlOnlyWhenTheValueChanges) {
  form_->SetClientSize(200, 100);
  auto* panel = Add<vcl::TPanel>(Add<vcl::TPanel>(form_, vcl::Bounds(10, 20, 150, 70)),
                                 vcl::Bounds(3, 4, 100, 50));
  auto* label = Add<vcl::TLabel>(panel, vcl::Bounds(5, 6, 40, 13));
  auto* bevel = Add<vcl::TBevel>(panel, vcl::Bounds(7, 8, 30, 20));
  form_->Show();
  backend_.ClearRepaints();

  GetParam().change(*panel, *label, *bevel, *form_);
  ASSERT_EQ(backend_.Repaints().size(), 1u);
  EXPECT_EQ(backend_.Repaints()[0].rect, GetParam().repainted);

  backend_.ClearRepaints();
  GetParam().change(*panel, *label, *bevel, *form_);  // the same value again
  EXPECT_TRUE(backend_.Repaints().empty());
}

// Where each control lands: the panel at 10+3, 20+4; the label and bevel inside it.
const vcl::TRect kPanelArea = vcl::Bounds(13, 24, 100, 50);
const vcl::TRect kLabelArea = vcl::Bounds(18, 30, 40, 13);
const vcl::TRect kBevelArea = vcl::Bounds(20, 32, 30, 20);

INSTANTIATE_TEST_SUITE_P(
    Controls, SetterRepaint,
    ::testing::Values(
        SetterCase{"LabelCaption", [](auto&, auto& l, auto&, auto&) { l.SetCaption("x"); },
                   kLabelArea},
        SetterCase{"LabelAlignment",
                   [](auto&, auto& l, auto&, auto&) { l.SetAlignment(vcl::TAlignment::taCenter); },
                   kLabelArea},
        SetterCase{"PanelColor", [](auto& p, auto&, auto&, auto&) { p.SetColor(kPanelColor); },
                   kPanelArea},
        SetterCase{"PanelBevelOuter",
                   [](auto& p, auto&, auto&, auto&) { p.SetBevelOuter(vcl::TBevelCut::bvLowered); },
                   kPanelArea},
        SetterCase{"PanelCaption", [](auto& p, auto&, auto&, auto&) { p.SetCaption("x"); },
                   kPanelArea},
        SetterCase{"BevelShape",
                   [](auto&, auto&, auto& b, auto&) { b.SetShape(vcl::TBevelShape::bsFrame); },
                   kBevelArea},
        SetterCase{"BevelStyle",
                   [](auto&, auto&, auto& b, auto&) { b.SetStyle(vcl::TBevelStyle::bsRaised); },
                   kBevelArea},
        SetterCase{"FormColor", [](auto&, auto&, auto&, auto& f) { f.SetColor(kRed); },
                   vcl::Bounds(0, 0, 200, 100)}),
    [](const ::testing::TestParamInfo<SetterCase>& c) { return c.param.name; });

}  // namespace
}  // namespace controls_test
