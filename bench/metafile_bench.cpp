// Metafiles rendered at their own size as the program draws them, on the Qt device and on
// the library's own GDI raster in the same run: every hostile metafile the tests build (what
// the play budget leaves each one to cost) and the public metafiles of the test pictures.
// Each hostile file runs once (some take a second); nothing asserts on time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HostileMetafiles.h"
#include "vcl/backends/qt/paint/QtPaintDevice.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

namespace {

void Render(benchmark::State& state, const std::vector<std::uint8_t>& bytes, bool emf,
            const vcl::MetafileDeviceFactory& devices) {
  for (auto _ : state) {
    try {
      const vcl::TMetafile m =
          emf ? vcl::TMetafile::FromEmf(bytes) : vcl::TMetafile::FromWmf(bytes);
      benchmark::DoNotOptimize(m.Render(m.Width(), m.Height(), devices).Data().data());
    } catch (const vcl::Exception&) {
      // Refused on loading: that is its cost.
    }
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const struct {
    const char* name;
    vcl::MetafileDeviceFactory devices;
  } devices[] = {{"qt", vcl::MetafileDeviceFactory(&vcl::qt::MakeQtPaintDevice)},
                 {"raster", vcl::MetafileDeviceFactory(&vcl::raster::MakeRasterPaintDevice)}};
  for (const auto& file : iconmeta::HostileSet()) {
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>(file.make());
    const bool emf = file.name.ends_with(".emf");
    for (const auto& d : devices)
      benchmark::RegisterBenchmark(
          (std::string(d.name) + "/hostile/" + file.name).c_str(),
          [bytes, emf, &d](benchmark::State& state) { Render(state, *bytes, emf, d.devices); })
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [name, path] : PublicMetafiles()) {
    std::ifstream in(path, std::ios::binary);
    const auto bytes = std::make_shared<std::vector<std::uint8_t>>(
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const bool emf = path.extension() == ".emf" || path.extension() == ".EMF";
    for (const auto& d : devices)
      benchmark::RegisterBenchmark(
          (std::string(d.name) + "/" + name).c_str(),
          [bytes, emf, &d](benchmark::State& state) { Render(state, *bytes, emf, d.devices); })
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
