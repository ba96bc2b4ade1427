// Every hostile metafile the tests build, loaded and rendered at its own size on the Qt
// device as the program draws it: what the play budget leaves each one to cost. Each runs
// once (some take a second); nothing asserts on time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <string>

#include "HostileMetafiles.h"
#include "vcl/backends/qt/paint/QtPaintDevice.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Graphic.h"

namespace {

void Render(benchmark::State& state, const iconmeta::HostileFile& file,
            const vcl::MetafileDeviceFactory& devices) {
  const std::vector<std::uint8_t> bytes = file.make();
  const bool emf = file.name.ends_with(".emf");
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const vcl::MetafileDeviceFactory qtDevices(&vcl::qt::MakeQtPaintDevice);
  for (const auto& file : iconmeta::HostileSet())
    benchmark::RegisterBenchmark(file.name.c_str(), Render, file, qtDevices)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
