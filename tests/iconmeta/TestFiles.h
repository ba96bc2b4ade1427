#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vcl/graphics/Surface.h"

namespace iconmeta {

// The shared conformance pictures, or nothing when that folder is absent.
std::optional<std::filesystem::path> TestData();
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);
// A PNG read by the test's own copy of stb_image (not by the code under test), as
// straight-alpha pixels.
vcl::Surface LoadPng(const std::filesystem::path& path);

// Little-endian builders for hand-made fixtures.
struct Writer {
  std::vector<std::uint8_t> bytes;
  Writer& U8(unsigned v);
  Writer& U16(unsigned v);
  Writer& U32(std::uint32_t v);
  Writer& S16(int v) { return U16(static_cast<std::uint16_t>(v)); }
  Writer& S32(int v) { return U32(static_cast<std::uint32_t>(v)); }
  Writer& F32(float v);
  Writer& Put(const std::vector<std::uint8_t>& more);
  void Patch32(std::size_t at, std::uint32_t v);
};

// A WMF with a placeable header: bbox 0,0 to width,height at 96 units per inch.
struct WmfBuilder {
  Writer records;
  WmfBuilder& Record(unsigned function, const std::vector<int>& words);
  std::vector<std::uint8_t> Finish(int width, int height, int objects = 8) const;
};

// An EMF whose frame is width x height pixels at 96 per inch, reference device at 96 too,
// so one logical unit is one pixel at the natural size.
struct EmfBuilder {
  Writer records;
  int count = 0;
  EmfBuilder& Record(std::uint32_t type, const Writer& params);
  std::vector<std::uint8_t> Finish(int width, int height) const;
};

// The parameters of an EMF StretchDIBits record drawing, with SRCCOPY onto x, y by w x h,
// part of a 2 x 2 24-bit DIB: top row red, white; bottom row blue, green.
struct DibSource {
  int x = 0, y = 0, w = 2, h = 2;  // counted from the last stored row when bottom-up
  bool topDown = false;            // rows stored top row first
};
Writer StretchedDib(int x, int y, int w, int h, const DibSource& source = {});

// Mean absolute difference per channel (0-255) after composing a over white.
double MeanDifferenceOverWhite(const vcl::Surface& a, const vcl::Surface& reference);

}  // namespace iconmeta

#define REQUIRE_TESTDATA(dir)                                                            \
  const auto dir##Opt = ::iconmeta::TestData();                                          \
  if (!dir##Opt) GTEST_SKIP() << "shared test pictures not found at " VLMR_TESTDATA_DIR; \
  const std::filesystem::path& dir = *dir##Opt
