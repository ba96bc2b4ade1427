#include "TestFiles.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "fuzz/SeedDump.h"

// A PNG reader for the reference pictures, private to this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace iconmeta {

std::optional<std::filesystem::path> TestData() {
  const std::filesystem::path dir(VLMR_TESTDATA_DIR);
  if (!std::filesystem::is_directory(dir / "ico")) return std::nullopt;
  return dir;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

vcl::Surface LoadPng(const std::filesystem::path& path) {
  // The references are read by a decoder of their own, not by the library under test.
  const std::vector<std::uint8_t> file = ReadFile(path);
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba =
      stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!rgba) return {};
  vcl::Surface out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = rgba + (static_cast<std::size_t>(y) * w + x) * 4;
      out.Set(x, y, vcl::MakePixel(p[0], p[1], p[2], p[3]));
    }
  stbi_image_free(rgba);
  return out;
}

Writer& Writer::U8(unsigned v) {
  bytes.push_back(static_cast<std::uint8_t>(v));
  return *this;
}
Writer& Writer::U16(unsigned v) {
  return U8(v & 0xFF).U8((v >> 8) & 0xFF);
}
Writer& Writer::U32(std::uint32_t v) {
  return U16(v & 0xFFFF).U16(v >> 16);
}
Writer& Writer::F32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return U32(bits);
}
Writer& Writer::Put(const std::vector<std::uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return *this;
}
void Writer::Patch32(std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

WmfBuilder& WmfBuilder::Record(unsigned function, const std::vector<int>& words) {
  records.U32(static_cast<std::uint32_t>(3 + words.size())).U16(function);
  for (int w : words) records.S16(w);
  return *this;
}

std::vector<std::uint8_t> WmfBuilder::Finish(int width, int height, int objects) const {
  Writer w;
  w.U32(0x9AC6CDD7).U16(0).S16(0).S16(0).S16(width).S16(height).U16(96).U32(0).U16(0);
  const auto words = static_cast<std::uint32_t>((18 + records.bytes.size() + 6) / 2);
  w.U16(1).U16(9).U16(0x300).U32(words).U16(static_cast<unsigned>(objects)).U32(0).U16(0);
  w.Put(records.bytes);
  w.U32(3).U16(0);
  fuzzseed::Dump(w.bytes, "wmf");
  return w.bytes;
}

EmfBuilder& EmfBuilder::Record(std::uint32_t type, const Writer& params) {
  records.U32(type).U32(static_cast<std::uint32_t>(8 + params.bytes.size())).Put(params.bytes);
  ++count;
  return *this;
}

std::vector<std::uint8_t> EmfBuilder::Finish(int width, int height) const {
  Writer w;
  const auto hundredthsMm = [](int px) { return static_cast<int>(px * 2540 / 96); };
  w.U32(1).U32(88).S32(0).S32(0).S32(width - 1).S32(height - 1);
  w.S32(0).S32(0).S32(hundredthsMm(width)).S32(hundredthsMm(height));
  w.U32(0x464D4520).U32(0x10000).U32(0).U32(static_cast<std::uint32_t>(count + 2));
  w.U16(16).U16(0).U32(0).U32(0).U32(0);
  w.S32(960).S32(960).S32(254).S32(254);  // 96 pixels per inch
  w.Put(records.bytes);
  w.U32(14).U32(20).U32(0).U32(16).U32(20);
  w.Patch32(48, static_cast<std::uint32_t>(w.bytes.size()));
  fuzzseed::Dump(w.bytes, "emf");
  return w.bytes;
}

Writer StretchedDib(int x, int y, int w, int h, const DibSource& source) {
  Writer dib;
  dib.U32(40).S32(2).S32(source.topDown ? -2 : 2).U16(1).U16(24).U32(0).U32(16);
  dib.S32(0).S32(0).U32(0).U32(0);
  Writer top, bottom;  // blue, green, red, white as BGR, each row padded to 4 bytes
  top.U8(0).U8(0).U8(255).U8(255).U8(255).U8(255).U16(0);
  bottom.U8(255).U8(0).U8(0).U8(0).U8(255).U8(0).U16(0);
  Writer bits;
  bits.Put(source.topDown ? top.bytes : bottom.bytes)
      .Put(source.topDown ? bottom.bytes : top.bytes);
  const std::uint32_t offBmi = 8 + 72, offBits = offBmi + 40;
  Writer blit;
  blit.S32(0).S32(0).S32(0).S32(0);  // bounds, unread
  blit.S32(x).S32(y).S32(source.x).S32(source.y).S32(source.w).S32(source.h);
  blit.U32(offBmi).U32(40).U32(offBits).U32(16).U32(0).U32(0x00CC0020).S32(w).S32(h);
  blit.Put(dib.bytes).Put(bits.bytes);
  return blit;
}

double MeanDifferenceOverWhite(const vcl::Surface& a, const vcl::Surface& reference) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const vcl::Pixel p = a.At(x, y), r = reference.At(x, y);
      const double alpha = vcl::PixelA(p) / 255.0;
      auto over = [&](int c) { return c * alpha + 255 * (1 - alpha); };
      sum += std::abs(over(vcl::PixelR(p)) - vcl::PixelR(r)) +
             std::abs(over(vcl::PixelG(p)) - vcl::PixelG(r)) +
             std::abs(over(vcl::PixelB(p)) - vcl::PixelB(r));
    }
  }
  return sum / (3.0 * a.Width() * a.Height());
}

}  // namespace iconmeta
