// "Сделать фон" as a whole (compose the panel, encode 320 x 190, write a temporary file,
// flush it to the disk, rename it over ready.bmp) beside the floor of the same file written
// with plain stdio: fwrite, fflush, fsync and rename of the very bytes the export wrote.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "mainwindow/Unit1.h"
#include "vcl/backends/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

// The program started on the headless backend in a folder of its own, with a few figures on
// the scene so the composition has transparent pictures to draw.
class Program {
 public:
  Program()
      : dir_(fs::temp_directory_path() / ("vlmr-export-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    backend_.SetExecutablePath((dir_ / "vlmrqle").string());
    app_ = std::make_unique<vcl::TApplication>(backend_);
    StartUp(*app_);
    app_->ShowMainForm();
    vcl::TButton& create = *Form1->Button1;
    for (int i = 0; i < 3; ++i) {
      backend_.MoveTo(create.ClientToScreen({create.Width() / 2, create.Height() / 2}));
      backend_.Click(vcl::TMouseButton::mbLeft);
    }
  }
  ~Program() {
    app_.reset();
    fs::remove_all(dir_);
  }
  fs::path Ready() const { return dir_ / "ready.bmp"; }
  fs::path Floor() const { return dir_ / "floor.bmp"; }

 private:
  fs::path dir_;
  vcl::headless::HeadlessBackend backend_;
  std::unique_ptr<vcl::TApplication> app_;
};

Program& TheProgram() {
  static Program program;
  return program;
}

void Export(benchmark::State& state) {
  TheProgram();
  for (auto _ : state) Form1->Button2Click(Form1);
  if (!fs::exists(TheProgram().Ready())) state.SkipWithError("the export wrote no ready.bmp");
}

bool WriteFlushRename(const std::vector<char>& bytes, const fs::path& target) {
  const std::string temp = target.string() + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(temp.c_str(), target.c_str()) == 0;
}

void StdioFloor(benchmark::State& state) {
  Program& program = TheProgram();
  Form1->Button2Click(Form1);
  std::ifstream in(program.Ready(), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  if (bytes.empty()) {
    state.SkipWithError("the export wrote no ready.bmp");
    return;
  }
  for (auto _ : state) {
    if (!WriteFlushRename(bytes, program.Floor())) state.SkipWithError("cannot write");
  }
}

BENCHMARK(Export)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdioFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
