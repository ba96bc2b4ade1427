// Metafile text on the FreeType renderer: the runs of the text-heavy public metafiles
// (recorded from a play at their own size) and synthetic sets at 1x, 4x and 16x the work.
// Compare a run with one of an earlier commit, row by row. Each iteration is one play: a new
// surface and font cache, then every run. Nothing asserts on time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/raster/text/DrawText.h"

namespace {

using vcl::meta::TextRun;

struct RunSet {
  std::string name;
  int width, height;
  std::vector<TextRun> runs;
};

class RecordingDevice final : public vcl::meta::RasterDevice {
 public:
  RecordingDevice(std::vector<TextRun>& into, int w, int h) : into_(into), w_(w), h_(h) {}
  void SetClip(const vcl::meta::Region*) override {}
  void Fill(const vcl::meta::Path&, const vcl::meta::DevBrush&, bool) override {}
  void Stroke(const vcl::meta::Path&, const vcl::meta::DevPen&) override {}
  void Text(const TextRun& run) override { into_.push_back(run); }
  void Image(const vcl::Surface&, const vcl::meta::Affine&, vcl::meta::BlitOp, int) override {}
  vcl::Surface TakeResult() override { return vcl::Surface(w_, h_); }

 private:
  std::vector<TextRun>& into_;
  int w_, h_;
};

std::vector<RunSet> FileSets() {
  const std::filesystem::path root(VLMR_TESTDATA_DIR);
  const char* files[] = {
      "wmf/libwmf/Eg.wmf",           "wmf/libwmf/formula1.wmf",     "wmf/libwmf/formula2.wmf",
      "wmf/libwmf/formula3.wmf",     "wmf/libwmf/formula4.wmf",     "emf/libemf2svg/test-024.emf",
      "emf/libemf2svg/test-033.emf", "emf/libemf2svg/test-058.emf", "emf/libemf2svg/test-063.emf",
      "emf/libemf2svg/test-074.emf", "emf/libemf2svg/test-077.emf", "emf/libemf2svg/test-091.emf"};
  std::vector<RunSet> sets;
  for (const char* file : files) {
    std::ifstream in(root / file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (bytes.empty()) continue;
    try {
      const bool emf = std::string(file).ends_with(".emf");
      const vcl::TMetafile m =
          emf ? vcl::TMetafile::FromEmf(bytes) : vcl::TMetafile::FromWmf(bytes);
      RunSet set{std::filesystem::path(file).filename().string(), m.Width(), m.Height(), {}};
      const vcl::MetafileDeviceFactory recorder(
          [&set](int w, int h) { return std::make_unique<RecordingDevice>(set.runs, w, h); });
      m.Render(m.Width(), m.Height(), recorder);
      if (!set.runs.empty()) sets.push_back(std::move(set));
    } catch (const std::exception&) {
    }
  }
  return sets;
}

// count runs of a sentence on a 1024-pixel raster, in the three stand-in families.
RunSet Synthetic(const std::string& name, int count, double em, double angle, bool stretched) {
  RunSet set{name + "/" + std::to_string(count), 1024, 1024, {}};
  const char* families[] = {"Arial", "Times New Roman", "Courier New"};
  for (int i = 0; i < count; ++i) {
    TextRun run;
    run.text = u"The quick brown fox jumps";
    run.font.family = families[i % 3];
    run.font.pixelSize = em;
    run.font.weight = i % 2 ? 700 : 400;
    if (stretched) {
      run.font.width = em * 0.3;
      run.advances.assign(run.text.size(), em * 0.35);
    }
    run.angle = angle;
    run.origin = {static_cast<double>((i * 37) % 700), static_cast<double>((i * 53) % 1000)};
    set.runs.push_back(std::move(run));
  }
  return set;
}

void OnFreeType(benchmark::State& state, const RunSet& set) {
  vcl::raster::text::TextWork work;
  for (auto _ : state) {
    vcl::Surface surface(set.width, set.height);
    vcl::raster::text::SurfaceTextSink sink(surface);
    vcl::raster::text::FontCache fonts;
    for (const TextRun& run : set.runs) vcl::raster::text::DrawTextRun(run, sink, fonts);
    benchmark::DoNotOptimize(surface.Data().data());
    work = fonts.Work();
  }
  state.counters["runs"] = static_cast<double>(set.runs.size());
  state.counters["matches"] = static_cast<double>(work.fontMatches);
  state.counters["renders"] = static_cast<double>(work.glyphRenders);
  state.counters["glyphs"] = static_cast<double>(work.glyphsDrawn);
}

// What the hostile files do to text: a run in each of 20,000 face names, and 2,000 runs of
// 1,000 glyphs turned 45 degrees on an 8192-pixel raster (most of each run off it).
std::vector<RunSet> HostileSets() {
  RunSet names{"hostile/names20000", 400, 400, {}};
  for (int i = 0; i < 20000; ++i) {
    TextRun run;
    run.text = u"A";
    run.font.family = "Face " + std::to_string(i);
    run.font.pixelSize = 20;
    run.origin = {static_cast<double>(i % 380), static_cast<double>(i % 390)};
    names.runs.push_back(std::move(run));
  }
  RunSet turned{"hostile/turned2000x1000", 8192, 8192, {}};
  for (int i = 0; i < 2000; ++i) {
    TextRun run;
    run.text = std::u16string(1000, u'W');
    run.font.family = "Arial";
    run.font.pixelSize = 40;
    run.angle = 45;
    run.origin = {2048, 4096};
    turned.runs.push_back(std::move(run));
  }
  return {names, turned};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<RunSet> sets = FileSets();
  for (const int n : {250, 1000, 4000}) {
    sets.push_back(Synthetic("grey40", n, 40, 0, false));
    sets.push_back(Synthetic("mono12", n, 12, 0, false));
    sets.push_back(Synthetic("turned30", n, 40, 30, false));
    sets.push_back(Synthetic("stretched_placed", n, 40, 0, true));
  }
  for (const RunSet& set : HostileSets()) {
    benchmark::RegisterBenchmark(("freetype/" + set.name).c_str(), OnFreeType, set)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  for (const RunSet& set : sets) {
    benchmark::RegisterBenchmark(("freetype/" + set.name).c_str(), OnFreeType, set)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
