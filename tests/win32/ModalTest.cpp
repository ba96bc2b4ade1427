// Timers tick inside the error box and the picture dialog, whose modal loops are Windows'
// own; the ticks here also drive those boxes, as a user would.
#include "tests/win32/Win32TestSupport.h"
// The common dialog headers need windows.h first.
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "vcl/backends/win32/Dpi.h"
#include "vcl/backends/win32/PictureDialog.h"
#include "vcl/backends/win32/Utf.h"

namespace vcl::win32::test {
namespace {

using ModalTest = FormFixture;

std::string TextOf(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return Narrow(text);
}

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchChildId(HWND child, LPARAM p) {
  auto* search = reinterpret_cast<ChildSearch*>(p);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

HWND ChildWithId(HWND parent, int id) {
  ChildSearch search{id, nullptr};
  EnumChildWindows(parent, MatchChildId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(ModalTest, ErrorBoxShowsExactlyTheTitleAndTextWhileTimersTick) {
  form_->Show();
  int ticks = 0;
  std::string title, text;
  bool hasOnlyOk = false;
  auto timer = StartTimer(50, [&] {
    ++ticks;
    const HWND box = FindDialog();
    if (!box || ticks < 3) return;  // a few ticks while the box is up
    title = TextOf(box);
    // The message box's text control has the ID 0xFFFF on Windows and under Wine.
    text = TextOf(GetDlgItem(box, 0xFFFF));
    hasOnlyOk = GetDlgItem(box, IDOK) && !GetDlgItem(box, IDCANCEL);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  Backend().ShowErrorBox("VLMR QLE", "Cannot open file C:\\Фоны\\зима.bmp.");
  timer->Stop();

  EXPECT_GE(ticks, 3);
  EXPECT_EQ(title, "VLMR QLE");
  EXPECT_EQ(text, "Cannot open file C:\\Фоны\\зима.bmp.");
  EXPECT_TRUE(hasOnlyOk);
}

class PictureDialogTest : public FormFixture {
 protected:
  PictureDialogTest() : dir_(L"Фоны") {
    WriteBmp(dir_.Path() / L"зима.bmp", 40, 60, MakePixel(0, 0x80, 0xFF));
    form_->Show();
  }

  // Opens the dialog with request; step(dialog, tick) runs at each timer tick while it is
  // up and returns true once it has sent the dialog its answer.
  OpenDialogResult Run(const OpenDialogRequest& request,
                       const std::function<bool(HWND, int)>& step) {
    int ticks = 0;
    bool answered = false;
    auto timer = StartTimer(50, [&] {
      const HWND dialog = FindDialog();
      if (!dialog || answered) return;
      answered = step(dialog, ++ticks);
    });
    const OpenDialogResult result = Backend().RunOpenPictureDialog(request);
    timer->Stop();
    EXPECT_TRUE(answered);
    return result;
  }

  std::string Utf8(const std::filesystem::path& p) const { return Narrow(p.wstring()); }

  TempDir dir_;
};

TEST_F(PictureDialogTest, ATypedFullPathComesBackAsChosen) {
  const std::string typed = Utf8(dir_.Path() / L"зима.bmp");
  bool previewShown = false;
  const OpenDialogResult result =
      Run({"Bitmaps (*.bmp)|*.bmp", Utf8(dir_.Path()), ""}, [&](HWND dialog, int tick) {
        if (tick == 1) {
          previewShown = ChildWithId(dialog, kPreviewId) != nullptr;
          HWND name = GetDlgItem(dialog, cmb13);
          if (!name) name = GetDlgItem(dialog, edt1);
          SetWindowTextW(name, Widen(typed).c_str());
          return false;
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return true;
      });
  EXPECT_TRUE(previewShown);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.fileName, typed);
}

TEST_F(PictureDialogTest, CancelChoosesNothingAfterTheTimersTicked) {
  int ticksSeen = 0;
  const OpenDialogResult result =
      Run({"Bitmaps (*.bmp)|*.bmp", Utf8(dir_.Path()), Utf8(dir_.Path() / L"зима.bmp")},
          [&](HWND dialog, int tick) {
            ticksSeen = tick;
            if (tick < 3) return false;
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
          });
  EXPECT_EQ(ticksSeen, 3);
  EXPECT_FALSE(result.accepted);
}

// The folder handed over is the one shown; the full path chosen last is preselected only
// when it is in that folder, and decides the folder only when that folder is missing.
TEST_F(PictureDialogTest, ShowsTheFolderHandedOverAndPreselectsOnlyWhatIsInIt) {
  const std::filesystem::path scenes = dir_.Path() / L"_fon_";
  std::filesystem::create_directory(scenes);
  const std::string last = Utf8(dir_.Path() / L"зима.bmp");
  struct Case {
    const char* what;
    std::filesystem::path initialDir, folder;
    std::string typedName, sizeLine;
  } const cases[] = {
      {"in its own folder", dir_.Path(), dir_.Path(), "зима.bmp", "40 × 60"},
      {"from another folder", scenes, scenes, "", ""},
      {"when the folder is missing", L"C:\\nowhere", dir_.Path(), "зима.bmp", "40 × 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string typedName, folder, sizeLine;
    Run({"Bitmaps (*.bmp)|*.bmp", Utf8(c.initialDir), last}, [&](HWND dialog, int) {
      wchar_t buffer[MAX_PATH] = {};
      // The size line under the preview names the preselected picture's size.
      if (const HWND line = ChildWithId(dialog, kSizeLineId)) {
        GetWindowTextW(line, buffer, MAX_PATH);
        sizeLine = Narrow(buffer);
      }
      buffer[0] = L'\0';
      CommDlg_OpenSave_GetSpecW(dialog, buffer, MAX_PATH);
      typedName = Narrow(buffer);
      CommDlg_OpenSave_GetFolderPathW(dialog, buffer, MAX_PATH);
      folder = Narrow(buffer);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return true;
    });
    EXPECT_EQ(typedName, c.typedName);
    EXPECT_EQ(sizeLine, c.sizeLine);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(Widen(folder)), c.folder))
        << folder;
  }
}

struct DialogLook {
  int dpi;
  SIZE client, preview;
  RECT outer, owner, work;
};

RECT WindowRectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// The dialog next to the window it belongs to, wherever that window is: the same size at
// every place, centred on the window as far as the work area allows.
TEST_F(PictureDialogTest, InProportionWithTheWindowCentredOnItAndOnTheScreen) {
  WriteBmp(dir_.Path() / L"пейзаж.bmp", 320, 190, MakePixel(0x20, 0x80, 0x40));
  const HWND window = WindowOf(*form_);
  const int dpi = WindowDpi(window);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT normal = WindowRectOf(window);
  const LONG width = normal.right - normal.left, height = normal.bottom - normal.top;
  struct Place {
    const char* name;
    POINT corner;
  };
  const Place places[] = {
      {"at the program's place", {normal.left, normal.top}},
      {"in the work area's bottom-right corner", {work.right - width, work.bottom - height}},
      {"in its top-left corner", {work.left, work.top}}};
  std::vector<DialogLook> looks;
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    SetWindowPos(window, nullptr, place.corner.x, place.corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DialogLook look{dpi, {}, {}, {}, WindowRectOf(window), work};
    Run({"Bitmaps (*.bmp)|*.bmp", Utf8(dir_.Path()), Utf8(dir_.Path() / L"пейзаж.bmp")},
        [&](HWND dialog, int tick) {
          if (tick < 2) return false;  // after the preview has been drawn once
          RECT client{};
          GetClientRect(dialog, &client);
          look.client = {client.right, client.bottom};
          const RECT preview = WindowRectOf(ChildWithId(dialog, kPreviewId));
          look.preview = {preview.right - preview.left, preview.bottom - preview.top};
          look.outer = WindowRectOf(dialog);
          PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
          return true;
        });
    const RECT& o = look.outer;
    EXPECT_TRUE(o.left >= work.left && o.top >= work.top && o.right <= work.right &&
                o.bottom <= work.bottom)
        << "dialog " << o.left << ", " << o.top << " - " << o.right << ", " << o.bottom;
    // Centred, unless that would put it off the work area.
    const LONG centreX = (look.owner.left + look.owner.right - (o.right - o.left)) / 2;
    const LONG centreY = (look.owner.top + look.owner.bottom - (o.bottom - o.top)) / 2;
    EXPECT_NEAR(o.left, std::clamp(centreX, work.left, work.right - (o.right - o.left)), 1);
    EXPECT_NEAR(o.top, std::clamp(centreY, work.top, work.bottom - (o.bottom - o.top)), 1);
    looks.push_back(look);
  }
  for (const DialogLook& look : looks) {
    EXPECT_EQ(look.client.cx, looks[0].client.cx);
    EXPECT_EQ(look.client.cy, looks[0].client.cy);
  }
  const DialogLook& look = looks[0];
  RecordProperty("dialog", std::to_string(look.client.cx) + " x " + std::to_string(look.client.cy));
  RecordProperty("preview",
                 std::to_string(look.preview.cx) + " x " + std::to_string(look.preview.cy));

  // The sizes at 96 DPI come from the run at 96 DPI, which writes them down.
  const char* reference = std::getenv("VLMR_DIALOG_AT_96");
  if (!reference) GTEST_SKIP() << "no VLMR_DIALOG_AT_96 to compare the sizes with";
  if (dpi == kLayoutDpi) {
    std::ofstream(reference) << look.client.cx << ' ' << look.client.cy << ' ' << look.preview.cx
                             << ' ' << look.preview.cy << '\n';
    return;
  }
  SIZE client{}, preview{};
  std::ifstream in(reference);
  ASSERT_TRUE(in >> client.cx >> client.cy >> preview.cx >> preview.cy)
      << "the run at 96 DPI wrote no sizes to " << reference;
  const auto scaled = [dpi](LONG at96) { return double(at96) * dpi / kLayoutDpi; };
  // The standard controls' font is rounded to whole pixels at each DPI: a few pixels off.
  EXPECT_NEAR(look.client.cx, scaled(client.cx), 4);
  EXPECT_NEAR(look.client.cy, scaled(client.cy), 4);
  EXPECT_NEAR(look.preview.cx, scaled(preview.cx), 1);
  EXPECT_NEAR(look.preview.cy, scaled(preview.cy), 1);
}

}  // namespace
}  // namespace vcl::win32::test
