// Decoding BMP: ours beside stb_image and Qt's reader. Each row says how many bytes a pixel
// its decoder writes: here every one ends with 32-bit pixels (ours 0xAARRGGBB, the peers
// asked for four channels), whatever the file's depth. The memcpy row moves exactly the
// bytes every decoder must move: it reads the file's pixel data once and writes as many
// bytes as the decoders' output holds (memcpy, then memset for the rest). It shows the
// memory's speed rather than a bound: glibc's large copies leave less in the caches for the
// next iteration than plain stores do, so a decoder that streams its rows can come out a
// little under it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stb/stb_image.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BmpInputs.h"
#include "vcl/graphics/codecs/Bmp.h"

namespace {

using bmpbench::Input;

std::string PerPixel(std::size_t bytes, const Input& in) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f B/px",
                static_cast<double>(bytes) / (static_cast<double>(in.width) * in.height));
  return text;
}

// What a decoder's output held, asked for once before the timing.
struct Written {
  std::size_t bytes = 0;
  std::string note;
};

// Each decoder turns the file into its output once; false when it refuses the input.
bool Ours(const Input& in, Written* written) {
  auto result = vcl::codec::DecodeBmpFile(in.file);
  const auto* image = std::get_if<vcl::codec::DecodedImage>(&result);
  if (image == nullptr) return false;
  benchmark::DoNotOptimize(image->pixels.Data().data());
  if (written) written->bytes = image->pixels.Data().size() * sizeof(vcl::Pixel);
  return true;
}

bool Stb(const Input& in, Written* written) {
  int w = 0;
  int h = 0;
  int channels = 0;
  constexpr int kChannels = 4;
  stbi_uc* pixels = stbi_load_from_memory(in.file.data(), static_cast<int>(in.file.size()), &w, &h,
                                          &channels, kChannels);
  if (pixels == nullptr) return false;
  benchmark::DoNotOptimize(pixels);
  stbi_image_free(pixels);
  if (written) written->bytes = std::size_t{kChannels} * w * h;
  return true;
}

// Qt reads into a format of its own (8-bit indices for paletted files), then converts.
bool QtReader(const Input& in, Written* written) {
  QImage image;
  if (!image.loadFromData(in.file.data(), static_cast<int>(in.file.size()), "BMP")) return false;
  QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  benchmark::DoNotOptimize(argb.constBits());
  if (written) {
    written->bytes = static_cast<std::size_t>(argb.sizeInBytes());
    if (image.format() != QImage::Format_ARGB32) {
      written->note = ", after " + PerPixel(static_cast<std::size_t>(image.sizeInBytes()), in) +
                      " in its own format";
    }
  }
  return true;
}

using Decoder = bool (*)(const Input&, Written*);

// One untimed decode first, so no decoder is charged for growing the heap or warming caches.
void Run(benchmark::State& state, const Input& in, const char* decoder, Decoder decode) {
  Written written;
  if (!decode(in, &written)) {
    state.SkipWithError((std::string(decoder) + " refused the input" +
                         (in.rle && decoder == std::string("stb") ? " (it does not read RLE)" : ""))
                            .c_str());
    return;
  }
  for (auto _ : state) decode(in, nullptr);
  state.SetLabel("writes " + PerPixel(written.bytes, in) + written.note);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(written.bytes));
}

// The file's pixel data (from the offset its header gives) copied into an output as large
// as ours, the rest of which is set: every byte a decoder must read, read once, and every
// byte it writes, written once.
void Copy(benchmark::State& state, const Input& in, const char*, Decoder) {
  Written ours;
  if (!Ours(in, &ours)) {
    state.SkipWithError("ours refused the input: no output size to write");
    return;
  }
  std::uint32_t offset = 0;
  std::memcpy(&offset, in.file.data() + 10, 4);
  const std::uint8_t* data = in.file.data() + offset;
  const std::size_t read = std::min(in.file.size() - offset, ours.bytes);
  std::vector<std::uint8_t> to(ours.bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), data, read);
    // Not zeros: opaque pixels never are, and some machines store zeros twice as fast.
    std::memset(to.data() + read, 0xFF, ours.bytes - read);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel("reads " + PerPixel(in.file.size() - offset, in) + ", writes " +
                 PerPixel(ours.bytes, in));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(ours.bytes));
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
    const auto add = [&](const char* decoder, Decoder decode) {
      auto* b =
          benchmark::RegisterBenchmark(("decode/" + std::string(decoder) + "/" + in.name).c_str(),
                                       decode ? Run : Copy, in, decoder, decode);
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
