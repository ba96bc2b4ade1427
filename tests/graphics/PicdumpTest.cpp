#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "vcl/graphics/Picture.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string errors;
};

// Runs picdump with stderr captured to a file (the shell quoting suits these test paths).
ToolRun Picdump(const TempDir& dir, const std::string& in, const std::string& out) {
  const std::string err = dir.File("stderr.txt");
  const std::string command =
      std::string("'") + PICDUMP_PATH + "' '" + in + "' '" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ToolRun r;
  if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  std::ifstream e(err);
  r.errors.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  return r;
}

TEST(Picdump, WritesWhatATransparentImageShows) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // 2 x 2: the bottom-left colour (blue) drops out.
  vcl::Surface s(2, 2, 0xFFFF0000u);
  s.Set(0, 1, 0xFF0000FFu);
  vcl::TPicture p;
  p.SetBitmap(vcl::TBitmap::FromPixels(s, vcl::TPixelFormat::pf24bit));
  p.SaveToFile(dir.File("in.bmp"));

  const ToolRun r = Picdump(dir, dir.File("in.bmp"), dir.File("out.pam"));
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  std::ifstream pam(dir.File("out.pam"), std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(pam), std::istreambuf_iterator<char>()};
  const std::string header =
      "P7\nWIDTH 2\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  ASSERT_EQ(all.substr(0, header.size()), header);
  const std::string body = all.substr(header.size());
  const std::string red = {'\xFF', 0, 0, '\xFF'};
  EXPECT_EQ(body, red + red + std::string(4, '\0') + red);
}

TEST(Picdump, DumpsAnEmfThatDrawsNothingAsAPictureOfNoPixels) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // Header (bounds 0, 0, -1, -1, frame 0, 0, -26, -26 as GDI writes them, 96 pixels per
  // inch), then EOF.
  std::string emf;
  for (const std::uint32_t v :
       {1u, 88u, 0u, 0u, ~0u,  ~0u,  0u,   0u,   -26u, -26u, 0x464D4520u, 0x10000u, 108u, 2u,
        1u, 0u,  0u, 0u, 960u, 960u, 254u, 254u, 14u,  20u,  0u,          16u,      20u})
    for (int i = 0; i < 4; ++i) emf += static_cast<char>(v >> (8 * i));
  std::ofstream(dir.File("nothing.emf"), std::ios::binary) << emf;

  const ToolRun r = Picdump(dir, dir.File("nothing.emf"), dir.File("out.pam"));
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::ifstream pam(dir.File("out.pam"), std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(pam), std::istreambuf_iterator<char>()};
  EXPECT_EQ(all, "P7\nWIDTH 0\nHEIGHT 0\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n");
}

TEST(Picdump, FailsWithTheLoadersMessage) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::array<std::pair<std::string, std::string>, 2> table = {{
      {dir.File("missing.bmp"), "Cannot open file " + dir.File("missing.bmp") + "\n"},
      {dir.File("x.jpeg"), "Unknown picture file extension (.jpeg)\n"},
  }};
  for (const auto& [in, message] : table) {
    const ToolRun r = Picdump(dir, in, dir.File("out.pam"));
    EXPECT_EQ(r.exitCode, 1) << in;
    EXPECT_EQ(r.errors, message);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.pam")));
}

#if defined(__SANITIZE_ADDRESS__)
#define VLMR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLMR_ASAN 1
#endif
#endif

TEST(Picdump, RunningOutOfMemoryGivesTheProgramsMessage) {
#ifdef VLMR_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap allows";
#else
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // A placeable WMF of 8192 x 8192 with one rectangle: its render alone takes 256 MiB, more
  // than the 200 MB of address space picdump is given.
  std::string wmf;
  auto u16 = [&](unsigned v) {
    wmf.push_back(static_cast<char>(v & 0xFF));
    wmf.push_back(static_cast<char>(v >> 8));
  };
  for (unsigned v : {0xCDD7u, 0x9AC6u, 0u, 0u, 0u, 8192u, 8192u, 96u, 0u, 0u, 0u}) u16(v);
  for (unsigned v : {1u, 9u, 0x300u, 23u, 0u, 1u, 0u, 0u, 0u}) u16(v);
  for (unsigned v : {7u, 0u, 0x041Bu, 8192u, 8192u, 0u, 0u}) u16(v);  // RECTANGLE
  for (unsigned v : {3u, 0u, 0u}) u16(v);                             // end of file
  std::ofstream(dir.File("big.wmf"), std::ios::binary) << wmf;
  const std::string err = dir.File("stderr.txt");
  const std::string command = std::string("ulimit -v 200000; '") + PICDUMP_PATH + "' '" +
                              dir.File("big.wmf") + "' '" + dir.File("out.pam") + "' 2>'" + err +
                              "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(status != -1 && WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream e(err);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>()),
            "Metafile is not valid\n");
#endif
}

TEST(Picdump, DumpsASharedTestPicture) {
  const std::string in = std::string(VLMR_TESTDATA_DIR) + "/bmpsuite/g/pal8.bmp";
  if (!std::filesystem::exists(in)) GTEST_SKIP() << "shared test pictures not present";
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const ToolRun r = Picdump(dir, in, dir.File("out.pam"));
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  std::ifstream pam(dir.File("out.pam"), std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(pam), std::istreambuf_iterator<char>()};
  const std::string header =
      "P7\nWIDTH 127\nHEIGHT 64\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  EXPECT_EQ(all.substr(0, header.size()), header);
  EXPECT_EQ(all.size(), header.size() + 127u * 64u * 4u);
}

}  // namespace
