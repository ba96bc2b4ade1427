// Metafiles rendered at their own size on the library's GDI raster, as the program draws
// them: every hostile metafile the tests build (what the play budget leaves each one to
// cost), a synthetic set of ordinary drawing at 1, 4 and 16 times the work, and the public
// metafiles of the test pictures. Compare a run with one of an earlier commit, row by row.
// Each hostile file runs once (some take a second); nothing asserts on time. --touched adds
// what the raster touched to each row, --plays=N fixes every other row's plays at N, and
// metafiles named on the command line are rows too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HostileMetafiles.h"
#include "TestFiles.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

namespace {

// Passes the drawing to the raster and keeps what it touched when the result is taken.
class Counted final : public vcl::meta::RasterDevice {
 public:
  Counted(int width, int height, vcl::raster::Touched* out) : raster_(width, height), out_(out) {}
  void SetClip(const vcl::meta::Region* clip) override { raster_.SetClip(clip); }
  void Fill(const vcl::meta::Path& path, const vcl::meta::DevBrush& brush, bool winding) override {
    raster_.Fill(path, brush, winding);
  }
  void Stroke(const vcl::meta::Path& path, const vcl::meta::DevPen& pen) override {
    raster_.Stroke(path, pen);
  }
  void Text(const vcl::meta::TextRun& run) override { raster_.Text(run); }
  void Image(const vcl::Surface& image, const vcl::meta::Affine& srcToDevice, vcl::meta::BlitOp op,
             int constantAlpha) override {
    raster_.Image(image, srcToDevice, op, constantAlpha);
  }
  double DrawCost() const override { return raster_.DrawCost(); }
  double WorkDone() const override { return raster_.WorkDone(); }
  void FloodFill(int x, int y, vcl::Pixel color, bool surface,
                 const vcl::meta::DevBrush& brush) override {
    raster_.FloodFill(x, y, color, surface, brush);
  }
  vcl::Surface TakeResult() override {
    *out_ = raster_.Cost();
    return raster_.TakeResult();
  }

 private:
  vcl::raster::RasterPaintDevice raster_;
  vcl::raster::Touched* out_;
};

bool touched_counted = false;  // --touched

void Render(benchmark::State& state, const std::vector<std::uint8_t>& bytes, bool emf,
            const vcl::MetafileDeviceFactory& devices) {
  auto play = [&](const vcl::MetafileDeviceFactory& on) {
    try {
      const vcl::TMetafile m =
          emf ? vcl::TMetafile::FromEmf(bytes) : vcl::TMetafile::FromWmf(bytes);
      benchmark::DoNotOptimize(m.Render(m.Width(), m.Height(), on).Data().data());
    } catch (const vcl::Exception&) {
      // Refused on loading: that is its cost.
    }
  };
  for (auto _ : state) play(devices);
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  // With --touched, what the raster touched, from one more play outside the timing: two
  // commits whose rows touched the same did the same work, and their times compare.
  if (!touched_counted) return;
  vcl::raster::Touched touched;
  play(vcl::MetafileDeviceFactory(
      [&](int w, int h) { return std::make_unique<Counted>(w, h, &touched); }));
  state.counters["spans"] = static_cast<double>(touched.spans);
  state.counters["pixels"] = static_cast<double>(touched.pixels + touched.glyphPixels);
}

// The public metafiles of the test pictures, by corpus and name.
std::vector<std::pair<std::string, std::filesystem::path>> PublicMetafiles() {
  std::vector<std::pair<std::string, std::filesystem::path>> out;
  const std::filesystem::path root(VLMR_TESTDATA_DIR);
  for (const char* folder : {"emf/libemf2svg", "wmf/libwmf"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root / folder, error)) {
      std::string ext = entry.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (ext == ".emf" || ext == ".wmf")
        out.emplace_back(std::string(folder) + "/" + entry.path().filename().string(),
                         entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Ordinary drawing on a 1024 x 1024 picture, n units of it: triangles of a few colours
// without a pen, a walk of short one-pixel segments, one of a three-pixel pen,
// ellipses with a pen, and a small bitmap stretched over squares.
namespace emr = vcl::meta::emr;
using iconmeta::EmfBuilder;
using iconmeta::Writer;

class Scatter {
 public:
  int Next(int range) {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 8) % static_cast<unsigned>(range));
  }

 private:
  unsigned state_ = 1;
};

constexpr int kSide = 1024;
constexpr std::uint32_t kNullPen = 0x80000008;

Writer Points16(const std::vector<std::pair<int, int>>& points) {
  Writer w;
  w.S32(0).S32(0).S32(kSide).S32(kSide).U32(static_cast<std::uint32_t>(points.size()));
  for (const auto& [x, y] : points) w.S16(x).S16(y);
  return w;
}

std::vector<std::uint8_t> Triangles(int n) {
  EmfBuilder b;
  for (std::uint32_t i = 0; i < 4; ++i)
    b.Record(emr::kCreateBrushIndirect, Writer().U32(1 + i).U32(0).U32(0x402000u * (i + 1)).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(kNullPen));
  Scatter r;
  for (int i = 0; i < n; ++i) {
    if (i % 64 == 0) b.Record(emr::kSelectObject, Writer().U32(1 + (i / 64) % 4));
    const int x = r.Next(kSide - 40), y = r.Next(kSide - 40);
    b.Record(emr::kPolygon16, Points16({{x, y},
                                        {x + 10 + r.Next(30), y + r.Next(40)},
                                        {x + r.Next(40), y + 10 + r.Next(30)}}));
  }
  return b.Finish(kSide, kSide);
}

std::vector<std::uint8_t> Polyline(int n, int width) {
  EmfBuilder b;
  b.Record(emr::kCreatePen, Writer().U32(1).U32(0).S32(width).S32(0).U32(0x2040C0));
  b.Record(emr::kSelectObject, Writer().U32(1));
  Scatter r;
  std::vector<std::pair<int, int>> points;
  // A walk of short steps, as a plotted curve goes.
  int x = kSide / 2, y = kSide / 2;
  for (int i = 0; i < n; ++i) {
    x = std::clamp(x + r.Next(17) - 8, 0, kSide - 1);
    y = std::clamp(y + r.Next(17) - 8, 0, kSide - 1);
    points.emplace_back(x, y);
  }
  b.Record(emr::kPolyline16, Points16(points));
  return b.Finish(kSide, kSide);
}

std::vector<std::uint8_t> Ellipses(int n) {
  EmfBuilder b;
  b.Record(emr::kCreateBrushIndirect, Writer().U32(1).U32(0).U32(0x30A050).U32(0));
  b.Record(emr::kSelectObject, Writer().U32(1));
  Scatter r;
  for (int i = 0; i < n; ++i) {
    const int x = r.Next(kSide - 100), y = r.Next(kSide - 100);
    b.Record(emr::kEllipse, Writer().S32(x).S32(y).S32(x + 5 + r.Next(95)).S32(y + 5 + r.Next(95)));
  }
  return b.Finish(kSide, kSide);
}

std::vector<std::uint8_t> Blits(int n) {
  EmfBuilder b;
  Scatter r;
  for (int i = 0; i < n; ++i) {
    const int side = 16 + r.Next(240);
    b.Record(emr::kStretchDiBits,
             iconmeta::StretchedDib(r.Next(kSide - side), r.Next(kSide - side), side, side));
  }
  return b.Finish(kSide, kSide);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> SyntheticSet() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  for (const int times : {1, 4, 16}) {
    const std::string x = "/x" + std::to_string(times);
    out.emplace_back("triangles" + x, Triangles(2500 * times));
    out.emplace_back("polyline" + x, Polyline(25000 * times, 1));
    out.emplace_back("widepolyline" + x, Polyline(2500 * times, 3));
    out.emplace_back("ellipses" + x, Ellipses(250 * times));
    out.emplace_back("blits" + x, Blits(25 * times));
  }
  return out;
}

// --plays=N and --touched are taken out before the library reads the rest. With --plays
// every row that is not played once is played N times, so that the whole process does a
// fixed amount of work and can be timed from outside.
int plays = 0;
std::vector<std::filesystem::path> files;  // more metafiles named on the command line

void TakeOwnFlags(int& argc, char** argv) {
  for (int i = 1; i < argc;) {
    const std::string arg = argv[i];
    if (arg.starts_with("--plays="))
      plays = std::max(0, std::atoi(arg.c_str() + 8));
    else if (arg == "--touched")
      touched_counted = true;
    else if (!arg.starts_with("-"))
      files.emplace_back(arg);
    else {
      ++i;
      continue;
    }
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
  }
}

void Timed(benchmark::internal::Benchmark* b) {
  b->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
  if (plays > 0) b->Iterations(plays);
}

}  // namespace

int main(int argc, char** argv) {
  TakeOwnFlags(argc, argv);
  // Named as in the runs that had a second device beside it, so older figures line up.
  const struct {
    const char* name;
    vcl::MetafileDeviceFactory devices;
  } devices[] = {{"raster", vcl::MetafileDeviceFactory(&vcl::raster::MakeRasterPaintDevice)}};
  // Each hostile file is built when its row runs, outside the timing, so that a run of a few
  // rows timed as a whole process is not mostly the building of the others.
  for (const auto& file : iconmeta::HostileSet()) {
    const bool emf = file.name.ends_with(".emf");
    for (const auto& d : devices)
      benchmark::RegisterBenchmark((std::string(d.name) + "/hostile/" + file.name).c_str(),
                                   [make = file.make, emf, &d](benchmark::State& state) {
                                     Render(state, make(), emf, d.devices);
                                   })
          ->Iterations(1)
          ->MeasureProcessCPUTime()
          ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [name, file] : SyntheticSet()) {
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>(file);
    for (const auto& d : devices)
      benchmark::RegisterBenchmark(
          (std::string(d.name) + "/synthetic/" + name).c_str(),
          [bytes, &d](benchmark::State& state) { Render(state, *bytes, true, d.devices); })
          ->Apply(Timed);
  }
  std::vector<std::pair<std::string, std::filesystem::path>> metafiles = PublicMetafiles();
  for (const auto& f : files) metafiles.emplace_back("file/" + f.filename().string(), f);
  for (const auto& [name, path] : metafiles) {
    std::ifstream in(path, std::ios::binary);
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const bool emf = path.extension() == ".emf" || path.extension() == ".EMF";
    for (const auto& d : devices)
      benchmark::RegisterBenchmark(
          (std::string(d.name) + "/" + name).c_str(),
          [bytes, emf, &d](benchmark::State& state) { Render(state, *bytes, emf, d.devices); })
          ->Apply(Timed);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
