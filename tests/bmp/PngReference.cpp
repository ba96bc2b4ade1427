#include "PngReference.h"

// The reference reader gets its own private copy of the header-only decoder, so the tests
// need no PNG library on any system.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace bmptest {

namespace {

// 16-bit references (the wide bit-field files) are brought to 8 bits with exact rounding,
// the same scaling the decoder applies; no gamma or colour conversion on the way.
std::uint8_t To8(std::uint16_t v) {
  return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
}

}  // namespace

std::optional<vcl::Surface> LoadPng(const std::filesystem::path& path) {
  // Read here rather than by name: stb's file functions take narrow names, which Windows
  // does not give for every path.
  std::ifstream in(path, std::ios::binary);
  const std::vector<stbi_uc> file{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (file.empty()) return std::nullopt;
  const auto* bytes = file.data();
  const int size = static_cast<int>(file.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  vcl::Surface out;
  if (stbi_is_16_bit_from_memory(bytes, size)) {
    std::unique_ptr<stbi_us, void (*)(void*)> data(
        stbi_load_16_from_memory(bytes, size, &w, &h, &channels, 4), stbi_image_free);
    if (!data) return std::nullopt;
    out = vcl::Surface(w, h);
    const stbi_us* p = data.get();
    for (vcl::Pixel& px : out.Data()) {
      px = vcl::MakePixel(To8(p[0]), To8(p[1]), To8(p[2]), To8(p[3]));
      p += 4;
    }
    return out;
  }
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes, size, &w, &h, &channels, 4), stbi_image_free);
  if (!data) return std::nullopt;
  out = vcl::Surface(w, h);
  const stbi_uc* p = data.get();
  for (vcl::Pixel& px : out.Data()) {
    px = vcl::MakePixel(p[0], p[1], p[2], p[3]);
    p += 4;
  }
  return out;
}

}  // namespace bmptest
