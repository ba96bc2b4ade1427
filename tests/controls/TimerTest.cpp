#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Harness.h"
#include "vcl/controls/OpenPictureDialog.h"
#include "vcl/controls/Timer.h"

namespace controls_test {
namespace {

class TimerTest : public AppTest {
 protected:
  // A timer that logs "<name>@<virtual ms>" on each tick; disabled, as the layout makes them.
  vcl::TTimer* MakeTimer(const std::string& name, int interval) {
    auto* t = new vcl::TTimer(form_);
    t->SetEnabled(false);
    t->SetInterval(interval);
    t->SetOnTimer([this, name](vcl::TObject*) { Tick(name); });
    return t;
  }
  void Tick(const std::string& name) {
    backend_.log.push_back(name + "@" + std::to_string(backend_.Now()));
  }
  using Log = std::vector<std::string>;
};

TEST_F(TimerTest, EnabledByDefaultAndTicksEachInterval) {
  vcl::TTimer t(form_);
  EXPECT_TRUE(t.Enabled());
  t.SetInterval(100);
  t.SetOnTimer([this](vcl::TObject* sender) {
    EXPECT_NE(sender, nullptr);
    Tick("t");
  });
  backend_.Advance(250);
  EXPECT_EQ(backend_.log, (Log{"t@100", "t@200"}));
  EXPECT_EQ(backend_.Now(), 250);
}

TEST_F(TimerTest, EnablingARunningTimerChangesNothing) {
  auto* t = MakeTimer("t", 100);
  t->SetEnabled(true);
  backend_.Advance(60);
  t->SetEnabled(true);
  backend_.Advance(40);
  EXPECT_EQ(backend_.log, (Log{"t@100"}));
}

TEST_F(TimerTest, ReEnablingStartsTheIntervalAfresh) {
  auto* t = MakeTimer("t", 100);
  t->SetEnabled(true);
  backend_.Advance(60);
  t->SetEnabled(false);
  t->SetEnabled(true);
  backend_.Advance(99);
  EXPECT_TRUE(backend_.log.empty());
  backend_.Advance(1);
  EXPECT_EQ(backend_.log, (Log{"t@160"}));
}

TEST_F(TimerTest, ChangingTheIntervalRestartsARunningTimer) {
  auto* t = MakeTimer("t", 100);
  t->SetEnabled(true);
  backend_.Advance(60);
  t->SetInterval(50);
  backend_.Advance(60);
  EXPECT_EQ(backend_.log, (Log{"t@110"}));
}

TEST_F(TimerTest, NoHandlerOrZeroIntervalDoesNotRun) {
  vcl::TTimer bare(form_);  // enabled, but nothing to call
  auto* zero = MakeTimer("zero", 0);
  zero->SetEnabled(true);
  backend_.Advance(1000);
  EXPECT_TRUE(backend_.log.empty());
  bare.SetOnTimer([this](vcl::TObject*) { Tick("bare"); });
  backend_.Advance(1000);
  EXPECT_EQ(backend_.log, (Log{"bare@2000"}));
}

TEST_F(TimerTest, DueTimersFireInDeadlineOrderTiesInCreationOrder) {
  auto* slow = MakeTimer("slow", 300);
  auto* fast = MakeTimer("fast", 100);
  auto* other = MakeTimer("other", 150);
  // The backend meets a timer when it first starts, so that order breaks ties.
  fast->SetEnabled(true);
  slow->SetEnabled(true);
  other->SetEnabled(true);
  backend_.Advance(300);
  EXPECT_EQ(backend_.log,
            (Log{"fast@100", "other@150", "fast@200", "fast@300", "slow@300", "other@300"}));
}

TEST_F(TimerTest, HandlersMayStopAndStartTimersDuringAdvance) {
  auto* hold = MakeTimer("hold", 600);
  auto* drag = MakeTimer("drag", 100);
  drag->SetOnTimer([&](vcl::TObject*) {
    Tick("drag");
    if (backend_.Now() == 200) hold->SetEnabled(true);  // due at 800, inside this Advance
  });
  hold->SetOnTimer([&](vcl::TObject*) {
    Tick("hold");
    hold->SetEnabled(false);
    drag->SetEnabled(false);
  });
  drag->SetEnabled(true);
  backend_.Advance(1000);
  EXPECT_EQ(backend_.log, (Log{"drag@100", "drag@200", "drag@300", "drag@400", "drag@500",
                               "drag@600", "drag@700", "drag@800", "hold@800"}));
}

TEST_F(TimerTest, TimersTickWhileTheDialogIsOpen) {
  auto* t = MakeTimer("t", 100);
  t->SetEnabled(true);
  vcl::TOpenPictureDialog dialog(form_);
  backend_.QueueDialogAnswer({true, "/pics/a.bmp", 340});
  backend_.Advance(50);
  EXPECT_TRUE(dialog.Execute());
  backend_.log.push_back("closed@" + std::to_string(backend_.Now()));
  EXPECT_EQ(backend_.log, (Log{"t@100", "t@200", "t@300", "closed@390"}));
}

TEST_F(TimerTest, FailingTickIsReportedAndTheTimerKeepsRunning) {
  auto* t = MakeTimer("t", 100);
  t->SetOnTimer([this](vcl::TObject*) {
    Tick("t");
    throw std::runtime_error("tick failed");
  });
  t->SetEnabled(true);
  backend_.Advance(200);
  EXPECT_EQ(backend_.log, (Log{"t@100", "box tick failed.", "t@200", "box tick failed."}));
}

TEST_F(TimerTest, TimerFreedInsideItsOwnTickStopsCleanly) {
  auto* t = MakeTimer("t", 100);
  t->SetOnTimer([&](vcl::TObject*) {
    Tick("t");
    delete t;
  });
  t->SetEnabled(true);
  backend_.Advance(500);
  EXPECT_EQ(backend_.log, (Log{"t@100"}));
}

TEST_F(AppTest, DialogPassesItsSettingsAndKeepsTheNameOnCancel) {
  vcl::TOpenPictureDialog dialog(form_);
  dialog.SetFilter("Bitmaps (*.bmp)|*.bmp");
  dialog.SetInitialDir("/opt/prog/data");
  backend_.QueueDialogAnswer({true, "/opt/prog/data/man.bmp", 0});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/opt/prog/data/man.bmp");
  dialog.SetInitialDir("/opt/prog/data/_fon_");
  EXPECT_FALSE(dialog.Execute());  // nothing queued: cancelled
  EXPECT_EQ(dialog.FileName(), "/opt/prog/data/man.bmp");
  ASSERT_EQ(backend_.DialogRequests().size(), 2u);
  const auto& second = backend_.DialogRequests()[1];
  EXPECT_EQ(second.filter, "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(second.initialDir, "/opt/prog/data/_fon_");
  EXPECT_EQ(second.fileName, "/opt/prog/data/man.bmp");
}

// Where the dialog opens for what the component hands it, whatever the backend.
TEST(DialogStartTest, TheFolderShownAndTheFilePreselectedInIt) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("vlmr-start-" + std::to_string(::getpid()));
  fs::create_directories(root / "data" / "_fon_");
  const std::string data = (root / "data").string(), scenes = (root / "data" / "_fon_").string();
  const std::string man = data + "/man.bmp", sky = scenes + "/sky.bmp";
  struct Case {
    const char* what;
    std::string initialDir, fileName, folder, preselected;
  } const cases[] = {
      {"nothing chosen yet", data, "", data, ""},
      {"a file in the folder", data, man, data, man},
      {"the folder spelled otherwise", data + "/_fon_/..", man, data + "/_fon_/..", man},
      {"a file of another folder", data, sky, data, ""},
      {"a file in a folder below", data, scenes + "/sky.bmp", data, ""},
      {"a bare name", data, "man.bmp", data, ""},
      {"no such folder", data + "/nowhere", sky, scenes + "/", sky},
      {"no folder at all", "", man, data + "/", man},
  };
  for (const Case& c : cases) {
    const vcl::DialogStart start = vcl::DialogStartOf({"", c.initialDir, c.fileName});
    EXPECT_EQ(start.folder, c.folder) << c.what;
    EXPECT_EQ(start.preselected, c.preselected) << c.what;
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace controls_test
