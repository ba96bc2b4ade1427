// Decoding BMP into 32-bit pixels: ours beside stb_image and Qt's reader, with a memcpy of
// the output size as the floor no decoder can beat.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stb/stb_image.h>

#include <QImage>
#include <cstdlib>
#include <cstring>

#include "BmpInputs.h"
#include "vcl/graphics/codecs/Bmp.h"

namespace {

using bmpbench::Input;

// Each decoder turns the file into 32-bit pixels once; false when it refuses the input.
bool Ours(const Input& in) {
  auto result = vcl::codec::DecodeBmpFile(in.file);
  const auto* image = std::get_if<vcl::codec::DecodedImage>(&result);
  if (image == nullptr) return false;
  benchmark::DoNotOptimize(image->pixels.Data().data());
  return true;
}

bool Stb(const Input& in) {
  int w = 0;
  int h = 0;
  int channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(in.file.data(), static_cast<int>(in.file.size()), &w, &h, &channels, 4);
  if (pixels == nullptr) return false;
  benchmark::DoNotOptimize(pixels);
  stbi_image_free(pixels);
  return true;
}

bool QtReader(const Input& in) {
  QImage image;
  if (!image.loadFromData(in.file.data(), static_cast<int>(in.file.size()), "BMP")) return false;
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  benchmark::DoNotOptimize(argb.constBits());
  return true;
}

// One untimed decode first, so no decoder is charged for growing the heap or warming caches.
void Run(benchmark::State& state, const Input& in, const char* decoder,
         bool (*decode)(const Input&)) {
  if (!decode(in)) {
    state.SkipWithError((std::string(decoder) + " refused the input" +
                         (in.rle && decoder == std::string("stb") ? " (it does not read RLE)" : ""))
                            .c_str());
    return;
  }
  for (auto _ : state) decode(in);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 * in.width * in.height);
}

void Memcpy(benchmark::State& state, const Input& in, const char*, bool (*)(const Input&)) {
  const std::size_t bytes = std::size_t{4} * in.width * in.height;
  std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  // Big outputs would otherwise be fresh mmaps each iteration, and every decoder would be
  // timed on page faults (costly on virtual machines); keep freed memory in the heap, as a
  // long-running program would, and touch it once so the first decoder timed does not pay
  // for growing it.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  {
    const std::size_t warm = std::size_t{512} << 20;
    void* block = std::malloc(warm);
    std::memset(block, 1, warm);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }

  static const std::vector<Input> inputs = bmpbench::MakeInputs();
  for (const Input& in : inputs) {
    const auto add = [&](const char* decoder, bool (*decode)(const Input&)) {
      auto* b =
          benchmark::RegisterBenchmark(("decode/" + std::string(decoder) + "/" + in.name).c_str(),
                                       decode ? Run : Memcpy, in, decoder, decode);
      b->Unit(benchmark::kMicrosecond);
    };
    add("ours", Ours);
    add("stb", Stb);
    add("qt", QtReader);
    add("memcpy", nullptr);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
