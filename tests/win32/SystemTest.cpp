/*
 * Checks the backend's answers about the program's path, the screen depth and the pointer against
 * what Windows itself reports, and the text and picture helpers against fixed expectations. The
 * path test works through a second process, which leaves its answer in a file for this one to
 * read. Files the tests need live in a TempDir, which removes them when the test ends.
 */
#include <fstream>
#include <iterator>

#include "tests/win32/Win32TestSupport.h"
#include "vcl/backends/win32/PictureDialog.h"
#include "vcl/backends/win32/Utf.h"

namespace vcl::win32::test {
namespace {

// The program finds its data folders from its own path, also in a Cyrillic folder: a copy
// of this test program there reports where it is.
TEST(SystemTest, ExecutablePathIsUtf8InACyrillicFolder) {
  TempDir dir(L"Фоны и Ёлки");
  const std::filesystem::path self = Widen(Backend().ExecutablePath());
  ASSERT_TRUE(std::filesystem::exists(self));
  const std::filesystem::path copy = dir.Path() / L"программа.exe";
  std::filesystem::copy_file(self, copy);
  const std::filesystem::path answer = dir.Path() / L"путь.txt";

  // Both the program and its argument are quoted because the folder's name contains spaces, which
  // would otherwise split them.
  std::wstring command =
      L"\"" + copy.wstring() + L"\" \"--print-exe-path=" + answer.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer, so it gets the string's own mutable
  // storage.
  ASSERT_TRUE(CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  // The answer is complete only once the copy has ended, and Windows would not let TempDir delete
  // an executable that is still running.
  WaitForSingleObject(process.hProcess, INFINITE);
  // Starts as a failure, so a GetExitCodeProcess that fails cannot pass for success.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(code, 0u);

  std::ifstream in(answer, std::ios::binary);
  const std::string reported((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(reported, Narrow(copy.wstring()));
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(Widen(reported)), copy));
}

TEST(SystemTest, ScreenDepthIsTheDisplays) {
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(Backend().ScreenDepth(), GetDeviceCaps(screen, BITSPIXEL));
  ReleaseDC(nullptr, screen);
  EXPECT_GE(Backend().ScreenDepth(), 8);
}

TEST(SystemTest, CursorPosIsTheSystemPointer) {
  SetCursorPos(300, 250);
  // The position is read back rather than taken as 300, 250, since the system may confine the
  // pointer.
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(Backend().CursorPos(), Point(p.x, p.y));
}

TEST(SystemTest, Utf8AndUtf16RoundTrip) {
  // The last text ends in a character of four UTF-8 bytes, which takes a surrogate pair in UTF-16.
  for (const std::string text : {"", "ready.bmp", "C:\\Фоны\\зима.bmp", "ёЁ \xF0\x9F\x99\x82"})
    EXPECT_EQ(Narrow(Widen(text)), text);
  EXPECT_EQ(Widen("Ж"), L"\u0416");
}

TEST(PictureDialogFilterTest, ClassicFiltersBecomeDoubleNulLists) {
  using namespace std::string_literals;
  // The s suffix keeps the NULs inside the literals, where a plain wide string would end at the
  // first one. A description without a pattern, such as Lonely, is dropped, and an empty filter
  // still gives two NULs.
  const struct {
    std::string classic;
    std::wstring list;
  } cases[] = {
      {"Bitmaps (*.bmp)|*.bmp", L"Bitmaps (*.bmp)\0*.bmp\0\0"s},
      {"Bitmaps|*.bmp|Все (*.*)|*.*", L"Bitmaps\0*.bmp\0Все (*.*)\0*.*\0\0"s},
      {"Icons|*.ico;*.cur|Lonely", L"Icons\0*.ico;*.cur\0\0"s},
      {"", L"\0\0"s},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterFromClassic(c.classic), c.list) << c.classic;
}

TEST(PictureDialogPreviewTest, ShowsWhatTheLoaderReadsShrunkToFit) {
  TempDir dir(L"Превью");
  WriteBmp(dir.Path() / L"широкая.bmp", 320, 80, MakePixel(0x10, 0x20, 0x30));
  WriteBmp(dir.Path() / L"малая.bmp", 17, 46, MakePixel(0x87, 0x87, 0xE9));
  // Opening the stream is enough to create the file, which stays at 0 bytes.
  std::ofstream(dir.Path() / L"пусто.bmp").flush();
  std::ofstream(dir.Path() / L"text.txt") << "not a picture";

  // To fit 320 × 80 into 160 × 160 the width needs a factor of 1/2, which takes the height to 40.
  const Surface wide = PicturePreview((dir.Path() / L"широкая.bmp").wstring(), 160, 160,
                                      Backend().MetafileDevices());
  ASSERT_EQ(wide.Width(), 160);
  ASSERT_EQ(wide.Height(), 40);
  EXPECT_EQ(wide.At(80, 20), MakePixel(0x10, 0x20, 0x30));
  const Surface small =
      PicturePreview((dir.Path() / L"малая.bmp").wstring(), 160, 160, Backend().MetafileDevices());
  EXPECT_EQ(small.Width(), 17) << "small pictures are not enlarged";
  EXPECT_EQ(small.Height(), 46);

  // The empty name leaves the path of the folder itself. Like a missing or unreadable file, it
  // must give an empty Surface and not an exception.
  for (const wchar_t* unshowable : {L"пусто.bmp", L"text.txt", L"нет такого.bmp", L""})
    EXPECT_TRUE(
        PicturePreview((dir.Path() / unshowable).wstring(), 160, 160, Backend().MetafileDevices())
            .Empty())
        << Narrow(unshowable);
}

}  // namespace
}  // namespace vcl::win32::test
