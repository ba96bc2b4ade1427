/*
 * Supplies the window tests with ways to reach native handles, pump messages, run backend timers,
 * write picture files and set up an application with one form. FormFixture ties several of these
 * together: its constructor creates the form and then starts a watchdog timer, whose tick cancels
 * the dialog that FindDialog returns and terminates the application. Dialogs are searched for on
 * the calling thread alone, so tests must open them there.
 */
#include "tests/win32/Win32TestSupport.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace vcl::win32::test {

namespace {

constexpr int kWatchdogMs = 30000;

// L"#32770" is the class name Windows gives its standard dialogs. FALSE ends the enumeration at
// the first match; without one the caller's handle keeps its initial nullptr.
BOOL CALLBACK FindDialogProc(HWND hwnd, LPARAM found) {
  wchar_t name[16] = {};
  if (IsWindowVisible(hwnd) && GetClassNameW(hwnd, name, 16) && lstrcmpW(name, L"#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// A form without a peer, or with one that is not a WindowPeer, gives nullptr, since dynamic_cast
// passes a null pointer through.
HWND WindowOf(const TForm& form) {
  auto* peer = dynamic_cast<WindowPeer*>(form.Peer());
  return peer ? peer->Handle() : nullptr;
}

// A failed ASSERT_NE leaves this function only; the calling test runs on.
void ExpectPlaced(const TForm& form, TPoint outer, int clientWidth, int clientHeight) {
  const HWND hwnd = WindowOf(form);
  ASSERT_NE(hwnd, nullptr);
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int dpi = WindowDpi(hwnd);
  EXPECT_EQ(window.left, ToDevice(outer.X, dpi));
  EXPECT_EQ(window.top, ToDevice(outer.Y, dpi));
  EXPECT_EQ(client.right, ToDevice(clientWidth, dpi));
  EXPECT_EQ(client.bottom, ToDevice(clientHeight, dpi));
  EXPECT_EQ(form.Left(), outer.X);
  EXPECT_EQ(form.Top(), outer.Y);
}

HWND FindDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool PumpUntil(const std::function<bool()>& done) {
  // A bounded number of waits, each cut short by the next message: no clock is read.
  for (int round = 0; round < 2000 && !done(); ++round) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    // Empties the queue before the next wait, because MsgWaitForMultipleObjects wakes only for
    // input that arrived since the queue was last looked at.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return done();
}

std::unique_ptr<ITimerPeer> StartTimer(int intervalMs, std::function<void()> onTick) {
  auto timer = Backend().CreateTimer(std::move(onTick));
  timer->Start(intervalMs);
  return timer;
}

TempDir::TempDir(const std::wstring& name) {
  wchar_t base[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, base);
  // The process ID keeps test programs running at the same time apart.
  path_ = std::filesystem::path(base) / (name + L"." + std::to_wstring(GetCurrentProcessId()));
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload reports file errors without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteBmp(const std::filesystem::path& file, int w, int h, Pixel color) {
  // BMP rows are padded to a multiple of 4 bytes: 17 pixels take 51 bytes and (51 + 3) & ~3 gives
  // 52, so one padding byte follows each row.
  const int stride = (w * 3 + 3) & ~3;
  const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * h);
  std::vector<std::uint8_t> bytes;
  auto u16 = [&](unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  bytes.push_back('B');
  bytes.push_back('M');
  // The pixels start after 14 bytes of file header and 40 of info header. For 17 × 46 the image
  // takes 52 × 46 = 2392 bytes and the file 2446.
  u32(54 + imageSize);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(w));
  u32(static_cast<std::uint32_t>(h));
  u16(1);
  u16(24);
  u32(0);
  u32(imageSize);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bytes.push_back(PixelB(color));
      bytes.push_back(PixelG(color));
      bytes.push_back(PixelR(color));
    }
    for (int pad = w * 3; pad < stride; ++pad) bytes.push_back(0);
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

FormFixture::FormFixture() : app_(Backend()) {
  app_.CreateForm(form_);
  form_->SetBounds(224, 200, 476, 314);
  // A dialog runs a modal loop inside the call that opened it, so it has to be cancelled as well
  // as the application's own loop being ended.
  watchdog_ = StartTimer(kWatchdogMs, [this] {
    ADD_FAILURE() << "still waiting for a dialog or the event loop to end";
    if (const HWND dialog = FindDialog()) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    app_.Terminate();
  });
}

// Members are destroyed in reverse order of declaration, so the watchdog, whose callback uses
// app_, goes before app_ does.
FormFixture::~FormFixture() = default;

}  // namespace vcl::win32::test
