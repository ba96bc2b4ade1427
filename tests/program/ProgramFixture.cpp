/*
 * Runs a complete application for a test inside a temporary folder, drives it with simulated mouse
 * input and reads the outcome from its controls, its exported file and its error boxes. The
 * executable path has to be set before the application starts, and the application is destroyed
 * before its folder is deleted. Input helpers move the pointer first and then press, so a press
 * lands on whatever control is at that point. The free functions build the pictures and files that
 * tests feed in.
 */
#include "ProgramFixture.h"

#include <unistd.h>

#include <fstream>

#include "app/Startup.h"

namespace program_test {

void ProgramTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized tests have slashes in their names, which would otherwise split the folder name
  // into nested directories.
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = fs::temp_directory_path() / ("vlmr-prog-" + std::to_string(::getpid()) + "-" + name);
  // A folder left by an earlier run with the same process id and test name is cleared, so no old
  // ready.bmp can be read as a new export.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  backend_.SetExecutablePath((dir_ / "vlmrqle").string());
  if (StartInSetUp()) Start();
}

void ProgramTest::Start() {
  // Without this reset, make_unique would construct the new application while the old one was
  // still alive, since the assignment destroys the old one last.
  app_.reset();  // one application at a time
  app_ = std::make_unique<vcl::TApplication>(backend_);
  StartUp(*app_);
  app_->ShowMainForm();
}

void ProgramTest::TearDown() {
  app_.reset();
  fs::remove_all(dir_);
}

vcl::TImage* ProgramTest::Obj(int n) {
  // Gives null both when no component has the name and when it is not a TImage.
  return dynamic_cast<vcl::TImage*>(Form1->FindComponent("Obj" + std::to_string(n)));
}

void ProgramTest::ClickButton(vcl::TButton& b) {
  ClickAt(Screen(b, b.Width() / 2, b.Height() / 2), TMouseButton::mbLeft);
}

void ProgramTest::PressAt(TPoint screen, TMouseButton button) {
  backend_.MoveTo(screen);
  backend_.Press(button);
}

void ProgramTest::ClickAt(TPoint screen, TMouseButton button) {
  backend_.MoveTo(screen);
  backend_.Click(button);
}

vcl::Surface ProgramTest::ExportPixels() {
  ClickButton(*Form1->Button2);
  vcl::TPicture p;
  p.LoadFromFile(ReadyPath().string());
  // A file that loads as something other than a bitmap yields an empty surface.
  return p.Bitmap() ? p.Bitmap()->Pixels() : vcl::Surface{};
}

std::vector<std::string> ProgramTest::ErrorMessages() const {
  std::vector<std::string> out;
  for (const auto& box : backend_.ErrorBoxes()) out.push_back(box.message);
  return out;
}

void WriteBmp(const fs::path& path, const vcl::TBitmap& bitmap) {
  const auto bytes = bitmap.ToBmp();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

vcl::TBitmap Block(int w, int h, vcl::Pixel ground, vcl::Pixel ink, vcl::TRect inkRect) {
  vcl::TBitmap b(w, h, vcl::TPixelFormat::pf24bit, ground);
  b.MutablePixels().FillRect(inkRect, ink);
  return b;
}

std::vector<std::uint8_t> IconFile(int w, int h, int bits, const std::vector<vcl::Pixel>& pixels,
                                   const std::vector<bool>& masked) {
  std::vector<std::uint8_t> b;
  auto put = [&b](std::uint32_t v, int size) {
    // Writes the low byte first: put(0x0128, 2) appends 28 and then 01. A 0xAARRGGBB pixel
    // therefore comes out as blue, green, red and, at 32 bits, alpha.
    for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // Both row lengths are rounded up to a multiple of 4 bytes. With w = 3 and 24 bits, 9 colour
  // bytes become 12, and the 3 mask bits take 4 bytes.
  const int rowBytes = (w * bits / 8 + 3) / 4 * 4, maskRowBytes = (w + 31) / 32 * 4;
  const auto size = static_cast<std::uint32_t>(40 + (rowBytes + maskRowBytes) * h);
  put(0, 2), put(1, 2), put(1, 2);  // directory
  // The image data starts at offset 22, after the 6-byte header and this one 16-byte entry. For a
  // 4 x 4 icon at 32 bits, size is 40 + (16 + 4) * 4 = 120.
  put(w, 1), put(h, 1), put(0, 1), put(0, 1), put(1, 2), put(bits, 2), put(size, 4), put(22, 4);
  // The DIB height is doubled because it counts the colour rows and the mask rows together.
  put(40, 4), put(w, 4), put(2 * h, 4), put(1, 2), put(bits, 2), put(0, 4), put(size - 40, 4);
  put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  for (int y = h - 1; y >= 0; --y) {  // colour rows, bottom-up
    for (int x = 0; x < w; ++x) put(pixels[y * w + x], bits / 8);
    for (int pad = w * bits / 8; pad < rowBytes; ++pad) put(0, 1);
  }
  for (int y = h - 1; y >= 0; --y) {  // AND mask rows
    std::vector<std::uint8_t> row(maskRowBytes, 0);
    // The leftmost pixel is the highest bit of its byte, so x = 9 sets 0x40 in row[1].
    for (int x = 0; x < w; ++x)
      if (masked[y * w + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

fs::path WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace program_test
