// Runs the Qt backend's tests on the offscreen platform: no X server needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/qt/QtTestSupport.h"

namespace vcl::qt::test {
namespace {
QtBackend* backend = nullptr;
}
QtBackend& Backend() {
  return *backend;
}
}  // namespace vcl::qt::test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  testing::InitGoogleTest(&argc, argv);

  std::string dirTemplate = (fs::temp_directory_path() / "qt_tests.XXXXXX").string();
  if (!mkdtemp(dirTemplate.data())) return 2;
  const fs::path dir = dirTemplate;
  // Without this the offscreen screen adds a fake 2-pixel frame around every window.
  const fs::path config = dir / "offscreen.json";
  std::ofstream(config) << R"({"windowFrameMargins": false, "screens": [{"name": "test",
      "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,
      "logicalBaseDpi": 96, "dpr": 1},
      {"name": "small", "x": 1280, "y": 0, "width": 800, "height": 600, "logicalDpi": 96,
      "logicalBaseDpi": 96, "dpr": 1}]})";
  const std::string platform = "offscreen:configfile=" + config.string();
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    fs::create_directory(dir / "runtime");
    fs::permissions(dir / "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
  }

  int result = 0;
  {
    vcl::qt::QtBackend backend(argc, argv);
    vcl::qt::test::backend = &backend;
    result = RUN_ALL_TESTS();
    vcl::qt::test::backend = nullptr;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return result;
}
