// Starts the real program on a private X display with a window manager and drives it with
// the real pointer and keyboard, then checks the picture it exports. Built twice: for the
// Linux program, and for the Windows program run under Wine (VLMR_WINE_RUN).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ExpectedExport.h"
#include "X11Session.h"
#include "resources/AppIcon.h"
#include "resources/StoredPictures.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/codecs/IcoPng.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vcl::TPoint;

namespace {

using test_support::Differences;
using Figure = test_support::PlacedFigure;
vcl::Surface Compose(const vcl::TPicture& scene, const std::vector<Figure>& figures) {
  return test_support::ComposeExport(scene, figures);
}

#ifdef VLMR_WINE_RUN
constexpr const char* kProgramName = "vlmrqle.exe";
#else
constexpr const char* kProgramName = "vlmrqle";
#endif

// A file name as it is typed into the program's dialog.
std::string DialogName(const fs::path& file) {
#ifdef VLMR_WINE_RUN
  // Wine's Z: drive is the host's root.
  std::string name = "Z:" + file.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
#else
  return file.string();
#endif
}

// The display's scale: VLMR_E2E_SCALE (1 by default) is handed to the program as Qt's scale
// factor, or under Wine as the prefix's DPI (96 per unit). The layout's pixels are then
// that many screen pixels each.
double DisplayScale() {
  const char* text = std::getenv("VLMR_E2E_SCALE");
  const double scale = text ? std::atof(text) : 1.0;
  return scale > 0 ? scale : 1.0;
}

// A length or place of the layout in screen pixels, rounded up as the window's size is.
int ToScreen(int layout, double scale) {
  return static_cast<int>(std::ceil(layout * scale - 1e-9));
}

// Both programs show layout pixel x on the screen pixels floor(x * scale) ..
// floor((x + 1) * scale) - 1 of the client area, and read the pointer by the same rule.
int FirstPixel(int layout, double scale) {
  return static_cast<int>(std::floor(layout * scale + 1e-9));
}
int LastPixel(int layout, double scale) {
  return FirstPixel(layout + 1, scale) - 1;
}

#ifdef VLMR_WINE_RUN
// A prefix of its own for each DPI: the registry value lives in the prefix.
std::string WinePrefix() {
  const int dpi = static_cast<int>(std::lround(96 * DisplayScale()));
  return dpi == 96 ? std::string(VLMR_WINE_PREFIX)
                   : std::string(VLMR_WINE_PREFIX) + "-" + std::to_string(dpi);
}
#endif

std::vector<std::string> Launch(const fs::path& program) {
#ifdef VLMR_WINE_RUN
  return {VLMR_WINE_RUN, WinePrefix(), program.string()};
#else
  return {program.string()};
#endif
}

#ifdef VLMR_WINE_RUN
constexpr auto kStartTimeout = 60s;
#else
constexpr auto kStartTimeout = 15s;
#endif

constexpr const char* kCaption = "^Velmora: Quillet Edition\\. Tarnwick$";
constexpr TPoint kPanel{128, 40};       // panel's place in the client area
constexpr TPoint kCreate{56, 52};       // centre of the create button
constexpr TPoint kExport{288, 284};     // centre of the export button
constexpr TPoint kHoverLine{128, 248};  // the line under the panel

// The images a window offers the window manager as its icon (_NET_WM_ICON), by width.
std::map<int, vcl::Surface> WindowIcons(const e2e::X11Session& session, const std::string& id) {
  std::string text = e2e::Capture({"xprop", "-len", "16000000", "-id", id, "-notype", "-f",
                                   "_NET_WM_ICON", "32c", "_NET_WM_ICON"},
                                  session.Env());
  const auto equals = text.find('=');
  if (equals == std::string::npos) return {};
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text.substr(equals + 1));
  std::map<int, vcl::Surface> icons;
  unsigned long w = 0, h = 0;
  while (in >> w >> h && w > 0 && h > 0 && w <= 1024 && h <= 1024) {
    vcl::Surface image(static_cast<int>(w), static_cast<int>(h));
    for (auto& p : image.Data()) {
      unsigned long argb = 0;
      in >> argb;
      p = static_cast<vcl::Pixel>(argb);
    }
    icons[static_cast<int>(w)] = image;
  }
  return icons;
}

#ifdef VLMR_WINE_RUN
// The value of a window's property as xprop prints it after "=", or empty.
std::string Property(const e2e::X11Session& session, const std::string& id,
                     const std::string& name) {
  const std::string text = e2e::Capture({"xprop", "-id", id, name}, session.Env());
  const auto equals = text.find(" = ");
  if (equals != std::string::npos) return text.substr(equals + 3);
  const auto hash = text.find("# ");  // WM_TRANSIENT_FOR(WINDOW): window id # 0x...
  return hash == std::string::npos ? std::string() : text.substr(hash + 2);
}

bool Viewable(const e2e::X11Session& session, const std::string& id) {
  return e2e::Capture({"xwininfo", "-id", id}, session.Env()).find("IsViewable") !=
         std::string::npos;
}
#endif

class ProgramE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session_.Ok()) GTEST_SKIP() << "no X session: " << session_.Error();
    // A program folder of its own, so every file the program writes shows up here.
    dir_ = fs::temp_directory_path() /
           ("vlmr-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(VLMR_PROGRAM, dir_ / kProgramName);
    fs::copy(fs::path(VLMR_PROGRAM).parent_path() / "data", dir_ / "data",
             fs::copy_options::recursive);
    // Qt wants a private runtime folder; keep it out of the program folder.
    runtime_ = dir_.string() + ".run";
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    auto env = session_.Env();
    env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
#ifdef VLMR_WINE_RUN
    const int dpi = static_cast<int>(std::lround(96 * scale_));
    e2e::Capture({VLMR_WINE_RUN, WinePrefix(), "reg", "add", "HKCU\\Control Panel\\Desktop", "/v",
                  "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                 {});
    // Wine reads the DPI when its desktop starts.
    e2e::Capture({VLMR_WINE_RUN, WinePrefix(), "--stop"}, {});
#else
    if (scale_ != 1.0) env.push_back("QT_SCALE_FACTOR=" + std::to_string(scale_));
#endif
    program_ = e2e::Process(Launch(dir_ / kProgramName), env, (dir_.string() + ".log"));
    // Wine starts its desktop and services with the first program: allow for that.
    auto id = session_.FindWindow(kCaption, kStartTimeout);
    ASSERT_TRUE(id) << "the main window did not appear";
    window_ = *id;
    e2e::Sleep(300ms);  // let the window manager settle the frame
    auto origin = session_.ClientOrigin(window_);
    ASSERT_TRUE(origin);
    client_ = *origin;
  }
  void TearDown() override {
    program_.Kill();
#ifdef VLMR_WINE_RUN
    // Wine's desktop belongs to this test's display: the next test starts a fresh one.
    e2e::Capture({VLMR_WINE_RUN, WinePrefix(), "--stop"}, {});
#endif
    if (dir_.empty()) return;
    fs::remove_all(dir_);
    fs::remove_all(runtime_);
    if (!HasFailure()) fs::remove(dir_.string() + ".log");
  }

  TPoint Client(TPoint p) const {
    return {client_.X + FirstPixel(p.X, scale_), client_.Y + FirstPixel(p.Y, scale_)};
  }
  // The last screen pixel of a layout pixel: off the layout's grid wherever the layout pixel
  // is wider than one screen pixel.
  TPoint ClientLast(TPoint p) const {
    return {client_.X + LastPixel(p.X, scale_), client_.Y + LastPixel(p.Y, scale_)};
  }
  TPoint PanelPt(int x, int y) const {
    return Client({kPanel.X + x, kPanel.Y + y});
  }
  void ClickAt(TPoint screen, int button = 1) {
    session_.MoveTo(screen);
    session_.Click(button);
    e2e::Sleep(150ms);
  }
  // A left drag from one screen point to another in five steps, held still long enough
  // for several ticks.
  void Drag(TPoint from, TPoint to) {
    session_.MoveTo(from);
    session_.Down(1);
    for (int step = 1; step <= 5; ++step) {
      session_.MoveTo({from.X + (to.X - from.X) * step / 5, from.Y + (to.Y - from.Y) * step / 5});
      e2e::Sleep(60ms);
    }
    e2e::Sleep(800ms);  // several ticks with the pointer still, even on a busy machine
    session_.Up(1);
    e2e::Sleep(200ms);
  }
  // What the line under the panel shows with the pointer at a screen point.
  vcl::Surface HoverLine(TPoint screen) {
    session_.MoveTo(screen);
    e2e::Sleep(300ms);
    const vcl::Surface shot = session_.Screenshot(window_);
    const vcl::TRect line =
        vcl::Rect(ToScreen(kHoverLine.X, scale_), ToScreen(kHoverLine.Y, scale_),
                  ToScreen(kHoverLine.X + 321, scale_), ToScreen(kHoverLine.Y + 13, scale_));
    if (shot.Width() < line.Right || shot.Height() < line.Bottom) return {};
    vcl::Surface out(line.Width(), line.Height());
    for (int y = 0; y < line.Height(); ++y)
      for (int x = 0; x < line.Width(); ++x) out.Set(x, y, shot.At(line.Left + x, line.Top + y));
    return out;
  }

  // Presses "Сделать фон" and reads back the file it writes.
  vcl::Surface Export() {
    fs::remove(dir_ / "ready.bmp");
    ClickAt(Client(kExport));
    for (int i = 0; i < 100 && !fs::exists(dir_ / "ready.bmp"); ++i) e2e::Sleep(50ms);
    e2e::Sleep(100ms);
    vcl::TPicture p;
    p.LoadFromFile((dir_ / "ready.bmp").string());
    return p.Bitmap()->Pixels();
  }
  // A window titled like the application that has a size: under Wine the application's own
  // window of one pixel, which stands for the program on the taskbar, has that title too.
  std::optional<std::string> FindBox(const std::string& titleRegex,
                                     std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
      std::istringstream ids(session_.Xdotool({"search", "--onlyvisible", "--name", titleRegex}));
      for (std::string id; std::getline(ids, id);) {
        const auto g = session_.WindowGeometry(id);
        if (g && g->client.Width() > 1 && g->client.Height() > 1) return id;
      }
      e2e::Sleep(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
  }
  void CloseWindow() {
    session_.Xdotool({"windowactivate", "--sync", window_});
    session_.Key("alt+F4");
  }

  double scale_ = DisplayScale();
  e2e::X11Session session_{e2e::X11Session::WindowManager::Openbox, scale_};
  fs::path dir_;
  fs::path runtime_;
  e2e::Process program_;
  std::string window_;
  TPoint client_;
  vcl::TPicture scene_ = test_support::BmpPicture(resources::DefaultSceneBmp());
  vcl::TPicture figure_ = test_support::BmpPicture(resources::TemplateFigureBmp());
};

TEST_F(ProgramE2E, WindowPlaceAndSize) {
  auto geometry = session_.WindowGeometry(window_);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->client.Width(), ToScreen(476, scale_));
  EXPECT_EQ(geometry->client.Height(), ToScreen(314, scale_));
#ifdef VLMR_WINE_RUN
  // Wine keeps Windows' frame metrics (a 3-pixel fixed border, a caption of 19 pixels at
  // 96 DPI, 28 at 144) around the outer 224, 200 and puts the X window where Windows puts
  // the client area; openbox then draws its own frame around that.
  EXPECT_EQ(geometry->client.Left, ToScreen(224, scale_) + 3);
  const int caption = scale_ == 1.0 ? 19 : scale_ == 1.5 ? 28 : -1;
  if (caption > 0) {
    EXPECT_EQ(geometry->client.Top, ToScreen(200, scale_) + 3 + caption);
  }
#else
  EXPECT_EQ(geometry->outer.X, ToScreen(224, scale_));
  EXPECT_EQ(geometry->outer.Y, ToScreen(200, scale_));
#endif
}

// Two straight-alpha pixels that look the same: the same alpha and, weighted by it, colours
// no more than one step apart (a toolkit may keep icons premultiplied, which loses the
// low bits of faint pixels' colours).
bool SameOnScreen(vcl::Pixel a, vcl::Pixel b) {
  if (vcl::PixelA(a) != vcl::PixelA(b)) return false;
  const int alpha = vcl::PixelA(a);
  for (const int shift : {0, 8, 16}) {
    const int ca = static_cast<int>(a >> shift & 0xFF), cb = static_cast<int>(b >> shift & 0xFF);
    if (std::abs(ca * alpha - cb * alpha) > 255) return false;
  }
  return true;
}

// The title bar and the task switcher show the program's own icon: every image the window
// offers at one of the icon's sizes is that image, pixel for pixel. Images of other sizes,
// which a toolkit may add by scaling, are not compared.
TEST_F(ProgramE2E, WindowCarriesTheProgramIcon) {
  // At a display scale the toolkit hands the window manager icons of scaled sizes only.
  if (scale_ != 1.0) GTEST_SKIP() << "icons are checked at scale 1";
  auto icons = WindowIcons(session_, window_);
  ASSERT_FALSE(icons.empty()) << "the window has no icon";
  EXPECT_TRUE(icons.count(16)) << "no 16-pixel icon";
  EXPECT_TRUE(icons.count(32)) << "no 32-pixel icon";
  int compared = 0;
  for (const auto& image : resources::AppIconImages()) {
    if (!icons.count(image.size)) continue;
    const auto expected = vcl::codec::DecodePng(image.png, 256);
    ASSERT_TRUE(expected.Ok());
    const auto& got = icons[image.size].Data();
    const auto& want = expected->Data();
    std::size_t differing = 0, first = want.size();
    for (std::size_t i = 0; i < want.size(); ++i)
      if (!SameOnScreen(got[i], want[i]) && ++differing == 1) first = i;
    EXPECT_EQ(differing, 0u) << image.size << " pixels; the first at " << first << ": " << std::hex
                             << got[first] << " for " << want[first];
    ++compared;
  }
  EXPECT_GE(compared, 1) << "no image of the program's icon on the window";
}

#ifdef VLMR_WINE_RUN
// The taskbar names the program "VLMR QLE": Wine maps the application's own window as an X
// window of one pixel with that name, and marks the form, which it owns, to stay off the
// taskbar. Minimising the form takes both away; activating the taskbar's window brings the
// form back, working.
TEST_F(ProgramE2E, TaskbarShowsTheApplicationWindowWhichBringsTheFormBack) {
  const std::string owner = Property(session_, window_, "WM_TRANSIENT_FOR");
  ASSERT_FALSE(owner.empty()) << "the form has no owner";
  EXPECT_EQ(Property(session_, owner, "_NET_WM_NAME"), "\"VLMR QLE\"\n");
  EXPECT_EQ(Property(session_, owner, "_NET_WM_STATE").find("SKIP_TASKBAR"), std::string::npos);
  EXPECT_NE(Property(session_, window_, "_NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"),
            std::string::npos);
  const auto ownerGeometry = session_.WindowGeometry(owner);
  ASSERT_TRUE(ownerGeometry);
  EXPECT_EQ(ownerGeometry->client.Width(), 1);

  session_.Xdotool({"windowminimize", "--sync", window_});
  for (int i = 0; i < 100 && (Viewable(session_, window_) || Viewable(session_, owner)); ++i)
    e2e::Sleep(50ms);
  EXPECT_FALSE(Viewable(session_, window_));
  EXPECT_FALSE(Viewable(session_, owner)) << "the taskbar's window is not minimised";

  session_.Xdotool({"windowactivate", owner});  // a click on the taskbar button
  for (int i = 0; i < 100 && !Viewable(session_, window_); ++i) e2e::Sleep(50ms);
  ASSERT_TRUE(Viewable(session_, window_)) << "the form did not come back";
  e2e::Sleep(300ms);
  const auto origin = session_.ClientOrigin(window_);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->X, client_.X);
  EXPECT_EQ(origin->Y, client_.Y);
  ClickAt(Client(kCreate));
  EXPECT_EQ(Differences(Export(), Compose(scene_, {{figure_, {80, 120}}})), 0);
}
#endif

TEST_F(ProgramE2E, CreateExportAndClose) {
  ClickAt(Client(kCreate));
  auto exported = Export();
  EXPECT_EQ(Differences(exported, Compose(scene_, {{figure_, {80, 120}}})), 0);

  CloseWindow();
  auto code = program_.Wait(10s);
  ASSERT_TRUE(code) << "the program did not end when its window closed";
  EXPECT_EQ(*code, 0);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"data", "ready.bmp", kProgramName}));
}

TEST_F(ProgramE2E, DragMirrorAndRemoveWithTheRealPointer) {
  ClickAt(Client(kCreate));
  ClickAt(Client(kCreate));  // Obj2 lies on Obj1

  // Grab Obj2 at (5, 10) of itself and carry it to panel point (150, 60).
  session_.MoveTo(PanelPt(80 + 5, 120 + 10));
  session_.Down(1);
  for (int step = 1; step <= 5; ++step) {
    session_.MoveTo(PanelPt(85 + (150 - 85) * step / 5, 130 + (60 - 130) * step / 5));
    e2e::Sleep(60ms);
  }
  e2e::Sleep(800ms);  // several ticks with the pointer still, even on a busy machine
  session_.Up(1);
  e2e::Sleep(200ms);

  ClickAt(PanelPt(150, 60), 3);           // right: mirror Obj2 where it now lies
  ClickAt(PanelPt(80 + 8, 120 + 40), 2);  // middle: remove Obj1, left behind
  auto exported = Export();
  EXPECT_EQ(
      Differences(exported, Compose(scene_, {{test_support::MirroredPicture(figure_), {145, 50}}})),
      0);
}

// Grabbed at (5, 10) of itself and carried 100 right and 8 down, the figure lands exactly
// that far away, at any display scale.
TEST_F(ProgramE2E, DragLandsUnderTheGrabPoint) {
  ClickAt(Client(kCreate));
  Drag(PanelPt(85, 130), PanelPt(185, 138));
  auto exported = Export();
  EXPECT_EQ(Differences(exported, Compose(scene_, {{figure_, {180, 128}}})), 0);
}

// Where a figure of the template picture lies in an export, looked for within two pixels of
// where it should (nullopt when it is nowhere near).
std::optional<TPoint> FigureNear(const vcl::Surface& exported, const vcl::TPicture& scene,
                                 const vcl::TPicture& figure, TPoint expected) {
  for (int d = 0; d <= 2; ++d)
    for (int dy = -d; dy <= d; ++dy)
      for (int dx = -d; dx <= d; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != d) continue;
        const TPoint at{expected.X + dx, expected.Y + dy};
        if (Differences(exported, Compose(scene, {{figure, at}})) == 0) return at;
      }
  return std::nullopt;
}

std::string Text(std::optional<TPoint> p) {
  return p ? std::to_string(p->X) + ", " + std::to_string(p->Y) : "not near";
}

// Pressed anywhere on a layout pixel and moved any number of layout pixels, the figure moves
// exactly that far, however the window manager's frame puts the client area on the screen's
// pixels. Each press is at the first or the last screen pixel of a layout pixel of the figure,
// and the release on the same screen pixel of the layout pixel 100, 8 further (or back); the
// window is then moved by one screen pixel and the same is done again (not under Wine).
TEST_F(ProgramE2E, DragFromAnyScreenPixelLandsExactly) {
  ClickAt(Client(kCreate));
  struct Case {
    TPoint grab;  // in the figure
    bool last;    // the layout pixel's last screen pixel rather than its first
  };
  const Case cases[] = {{{5, 10}, false}, {{5, 10}, true}, {{6, 11}, true},
                        {{7, 12}, true},  {{8, 13}, true}, {{9, 14}, false}};
  TPoint at{80, 120};
  int sign = 1;
#ifdef VLMR_WINE_RUN
  // Wine keeps its window where the program put it: a move from outside does not stay.
  const bool shifts[] = {false};
#else
  const bool shifts[] = {false, true};
#endif
  for (const bool shifted : shifts) {
    if (shifted) {
      // One screen pixel right and down: off the layout's grid at any fractional scale.
      const auto g = session_.WindowGeometry(window_);
      ASSERT_TRUE(g);
      session_.Xdotool({"windowmove", "--sync", window_, std::to_string(g->outer.X + 1),
                        std::to_string(g->outer.Y + 1)});
      e2e::Sleep(300ms);
      const auto origin = session_.ClientOrigin(window_);
      ASSERT_TRUE(origin);
      ASSERT_NE(origin->X, client_.X) << "the window did not move";
      client_ = *origin;
    }
    for (const Case& c : cases) {
      const TPoint from{kPanel.X + at.X + c.grab.X, kPanel.Y + at.Y + c.grab.Y};
      const TPoint to{from.X + sign * 100, from.Y + sign * 8};
      Drag(c.last ? ClientLast(from) : Client(from), c.last ? ClientLast(to) : Client(to));
      const TPoint expected{at.X + sign * 100, at.Y + sign * 8};
      const auto landed = FigureNear(Export(), scene_, figure_, expected);
      EXPECT_EQ(Text(landed), Text(expected))
          << "grabbed at " << c.grab.X << ", " << c.grab.Y << (c.last ? " (last" : " (first")
          << " screen pixel), client at " << client_.X << ", " << client_.Y << ", scale " << scale_;
      if (!landed) return;  // the rest would only repeat the fault
      at = *landed;
      sign = -sign;
    }
  }
}

// Another window activated in the middle of a drag ends it: the figure stays where it was
// then, although the button is still held and the pointer goes on moving over the panel.
// The other window is activated by the window manager's Alt+Tab, or by a program.
TEST_F(ProgramE2E, ActivatingAnotherWindowEndsTheDrag) {
  e2e::Process otherWindow({"xev", "-geometry", "120x80+0+0", "-name", "other window"},
                           session_.Env());
  const auto other = session_.FindWindow("^other window$", 10s);
  ASSERT_TRUE(other) << "the other window did not appear";
  // Under load the window manager may take longer than any fixed pause to switch: wait
  // until the server names the window active, so the moves after it are judged.
  const auto waitActive = [&](const std::string& id) {
    for (int i = 0; i < 100; ++i) {
      std::string active = session_.Xdotool({"getactivewindow"});
      while (!active.empty() && std::isspace(static_cast<unsigned char>(active.back())))
        active.pop_back();
      if (active == id) return true;
      e2e::Sleep(50ms);
    }
    return false;
  };
  ClickAt(Client(kCreate));
  TPoint at{80, 120};
  for (const bool altTab : {true, false}) {
    session_.Xdotool({"windowactivate", "--sync", window_});
    EXPECT_TRUE(waitActive(window_)) << "the program's window did not become active";
    e2e::Sleep(300ms);
    session_.MoveTo(PanelPt(at.X + 5, at.Y + 10));
    session_.Down(1);
    session_.MoveTo(PanelPt(at.X + 45, at.Y - 20));
    e2e::Sleep(800ms);  // several ticks: the figure follows
    const TPoint lost{at.X + 40, at.Y - 30};
    if (altTab) {
      session_.Key("alt+Tab");
    } else {
      session_.Xdotool({"windowactivate", "--sync", *other});
    }
    EXPECT_TRUE(waitActive(*other)) << "the other window did not become active";
    e2e::Sleep(300ms);
    session_.MoveTo(PanelPt(at.X + 125, at.Y + 30));
    e2e::Sleep(800ms);
    session_.Up(1);
    e2e::Sleep(200ms);
    session_.MoveTo(PanelPt(at.X + 165, at.Y - 60));  // no button: nothing follows
    e2e::Sleep(500ms);
    const auto landed = FigureNear(Export(), scene_, figure_, lost);
    EXPECT_EQ(Text(landed), Text(lost)) << (altTab ? "Alt+Tab" : "activated by a program");
    if (!landed) return;
    at = *landed;
  }
}

TEST_F(ProgramE2E, DoubleClickReplacesPictureAndBadFileShowsErrorBox) {
  // A 40 x 60 figure: a red block on a white ground.
  vcl::TBitmap block(40, 60, vcl::TPixelFormat::pf24bit, vcl::clWhite);
  vcl::Surface& px = block.MutablePixels();
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 30; ++x) px.Set(x, y, vcl::MakePixel(200, 30, 30));
  vcl::TPicture replacement;
  replacement.SetBitmap(block);
  replacement.SaveToFile((dir_ / "block.bmp").string());
  std::ofstream(dir_ / "empty.bmp").close();

  ClickAt(Client(kCreate));
  session_.MoveTo(PanelPt(85, 130));
  session_.DoubleClick(1);
  e2e::Sleep(1000ms);  // the dialog takes the keyboard focus
  session_.Type(DialogName(dir_ / "block.bmp"));
  session_.Key("Return");
  e2e::Sleep(1200ms);  // dialog closed and the hold over
  auto exported = Export();
  EXPECT_EQ(Differences(exported, Compose(scene_, {{replacement, {80, 120}}})), 0);

  // A file of zero bytes: the error box, titled with the application title.
  session_.MoveTo(PanelPt(95, 140));
  session_.DoubleClick(1);
  e2e::Sleep(1000ms);
  session_.Type(DialogName(dir_ / "empty.bmp"));
  session_.Key("Return");
  auto box = FindBox("^VLMR QLE$", 10s);
  ASSERT_TRUE(box) << "no error box titled VLMR QLE";
  session_.Xdotool({"windowactivate", "--sync", *box});
  session_.Key("Return");
  e2e::Sleep(1000ms);

  // The program carries on and the figure kept its picture.
  EXPECT_TRUE(program_.Running());
  exported = Export();
  EXPECT_EQ(Differences(exported, Compose(scene_, {{replacement, {80, 120}}})), 0);
}

#ifdef VLMR_WINE_RUN
// The picture dialog opens over the window, centred on it and on the screen, at every DPI
// (its size in proportion is measured by the Win32 backend's tests).
TEST_F(ProgramE2E, PictureDialogIsCentredOnTheWindow) {
  session_.MoveTo(PanelPt(300, 10));
  session_.DoubleClick(1);
  const auto dialog = FindBox("^Open$", 10s);
  ASSERT_TRUE(dialog) << "no picture dialog";
  const auto box = session_.WindowGeometry(*dialog);
  const auto window = session_.WindowGeometry(window_);
  ASSERT_TRUE(box && window);
  session_.Key("Escape");
  const vcl::TRect& d = box->client;
  const vcl::TRect& w = window->client;
  RecordProperty("dialog", std::to_string(d.Width()) + " x " + std::to_string(d.Height()));
  // The dialog's frame is not the window's (it can be resized): a few pixels apart.
  EXPECT_NEAR(d.Left + d.Right, w.Left + w.Right, 8);
  EXPECT_NEAR(d.Top + d.Bottom, w.Top + w.Bottom, 8);
  EXPECT_GE(d.Left, 0);
  EXPECT_GE(d.Top, 0);
  EXPECT_LE(d.Right, ToScreen(1280, scale_));
  EXPECT_LE(d.Bottom, ToScreen(1024, scale_));
}
#endif

// A double-click whose dialog is cancelled: its last release goes to the dialog, so the
// program must see from the next move that the button is up, and hover and drag the figure
// under the pointer rather than the one double-clicked.
TEST_F(ProgramE2E, AfterACancelledDialogAnotherFigureIsHoveredAndDragged) {
  ClickAt(Client(kCreate));
  Drag(PanelPt(85, 130), PanelPt(205, 70));  // Obj1 now lies at 200, 60
  ClickAt(Client(kCreate));                  // Obj2 at 80, 120
  const vcl::Surface named1 = HoverLine(PanelPt(205, 70));
  const vcl::Surface named2 = HoverLine(PanelPt(85, 130));
  ASSERT_FALSE(named1.Empty());
  ASSERT_NE(named1, named2);

  session_.MoveTo(PanelPt(85, 130));
  session_.DoubleClick(1);
  e2e::Sleep(1500ms);  // the dialog is up and has the keyboard focus, even on a busy machine
  session_.Key("Escape");
  e2e::Sleep(1200ms);  // dialog closed and the hold over

  EXPECT_EQ(HoverLine(PanelPt(203, 75)), named1) << "the line does not name Obj1";
  Drag(PanelPt(205, 70), PanelPt(255, 150));
  auto exported = Export();
  EXPECT_EQ(Differences(exported, Compose(scene_, {{figure_, {250, 140}}, {figure_, {80, 120}}})),
            0);
}

// The line under the panel names the hovered figure in the window's font, centred, and on a
// scaled display at the display's resolution, as sharp as the buttons' captions, not
// enlarged from the layout's pixels. An enlargement fills the screen pixels of each layout
// pixel with one colour, wherever its grid lies: a layout pixel x starts at screen pixel
// floor(x * scale + offset), the offset in quarters from 0 to 2 (floor, rounding, ceiling,
// and these one pixel over; at scale 2 blocks of 2 x 2 on even or on odd pixels).
TEST_F(ProgramE2E, HoverTextIsDrawnAtTheDisplaysResolution) {
  ClickAt(Client(kCreate));
  // From the button straight onto the figure, in one motion.
  const vcl::Surface line = HoverLine(PanelPt(85, 130));
  ASSERT_FALSE(line.Empty());
  int left = line.Width(), right = -1, top = line.Height(), bottom = -1, ink = 0;
  for (int y = 0; y < line.Height(); ++y)
    for (int x = 0; x < line.Width(); ++x) {
      if (vcl::PixelR(line.At(x, y)) >= 0x80) continue;
      ++ink;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  ASSERT_GT(ink, 30) << "no text on the line";
  EXPECT_NEAR((left + right + 1) / 2.0 / scale_, 321 / 2.0, 4) << "not centred";
  EXPECT_GE(bottom - top + 1, 6 * scale_) << "letters smaller than the window's font";
  if (scale_ == 1.0) return;

  // The line was read from the screen pixel ToScreen gives for its corner; the grids
  // count from the client area's corner.
  const TPoint corner{ToScreen(kHoverLine.X, scale_), ToScreen(kHoverLine.Y, scale_)};
  for (int quarters = 0; quarters < 8; ++quarters) {
    const auto start = [&](int layout) {
      return static_cast<int>(std::floor(layout * scale_ + quarters / 4.0 + 1e-9));
    };
    int mixed = 0;  // layout pixels whose screen pixels are not all of one colour
    for (int ly = kHoverLine.Y; ly < kHoverLine.Y + 13; ++ly)
      for (int lx = kHoverLine.X; lx < kHoverLine.X + 321; ++lx) {
        const int x0 = std::max(0, start(lx) - corner.X), x1 = start(lx + 1) - corner.X;
        const int y0 = std::max(0, start(ly) - corner.Y), y1 = start(ly + 1) - corner.Y;
        bool one = true;
        for (int y = y0; one && y < std::min(y1, line.Height()); ++y)
          for (int x = x0; one && x < std::min(x1, line.Width()); ++x)
            one = line.At(x, y) == line.At(x0, y0);
        mixed += !one;
      }
    EXPECT_GT(mixed, 0) << "the text is the layout's pixels enlarged " << scale_
                        << " times, on the grid offset by " << quarters / 4.0;
  }
}

}  // namespace
