// The bounds of Limits.h at their edges: accepted at the limit, refused one past it, and
// refused before anything of the asked-for size is allocated.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "BmpBuilder.h"
#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/codecs/BmpHeader.h"

#if defined(__unix__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The largest single allocation since the last Reset, counted by the operator new below.
std::size_t gLargestAllocation = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (size > gLargestAllocation) gLargestAllocation = size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;
using vcl::codec::DecodeBmpFile;
using vcl::codec::DecodeError;
using Bytes = std::vector<std::uint8_t>;
namespace limits = vcl::limits;

constexpr std::uint32_t kRle8 = 1;

// A 1-bit picture with all its rows (the cheapest data that is really decoded).
BmpFields OneBit(std::int64_t width, std::int64_t height) {
  BmpFields f;
  f.width = static_cast<std::int32_t>(width);
  f.height = static_cast<std::int32_t>(height);
  f.bitsPerPixel = 1;
  f.palette = {0xFF000000, 0xFFFFFFFF};
  f.bits.assign(static_cast<std::size_t>((width + 31) / 32 * 4 * height), 0xFF);
  return f;
}

// An RLE8 picture with `bytes` bytes of data: end-of-line marks, then end of bitmap.
BmpFields Rle8(std::int64_t width, std::int64_t height, std::size_t bytes) {
  BmpFields f;
  f.width = static_cast<std::int32_t>(width);
  f.height = static_cast<std::int32_t>(height);
  f.bitsPerPixel = 8;
  f.compression = kRle8;
  f.palette = {0xFF112233};
  f.bits.assign(bytes, 0);
  f.bits[bytes - 1] = 1;
  return f;
}

// Only the header is checked for the case at the pixel limit: decoding it would allocate
// the full 256 MiB, which the load-time measurement does instead.
bool HeaderAccepted(const Bytes& file) {
  return vcl::codec::bmp::ParseDibHeader(std::span(file).subspan(14), {}).Ok();
}

TEST(BmpBounds, AcceptedAtTheLimitRefusedOnePast) {
  constexpr std::int64_t kSide = limits::kMaxSide;
  constexpr std::int64_t kRleFloorSide = 1024;  // 1024 x 1024 = kRleFloorPixels
  // The RLE budget: 512 pixels per data byte, here for 1024 x 1025 pixels.
  constexpr std::size_t kRleBytes = 1024 * 1025 / limits::kRlePixelsPerByte;
  static_assert(kRleFloorSide * kRleFloorSide == limits::kRleFloorPixels);
  static_assert(8192 * 8192 == limits::kMaxPixels);

  struct Case {
    const char* name;
    BmpFields fields;
    bool accepted;
    bool headerOnly;
  } cases[] = {
      {"width at the largest side", OneBit(kSide, 1), true, false},
      {"width one past", OneBit(kSide + 1, 1), false, false},
      {"height at the largest side", OneBit(1, kSide), true, false},
      {"height one past", OneBit(1, kSide + 1), false, false},
      {"pixels at the limit", Rle8(8192, 8192, limits::kMaxPixels / 512), true, true},
      {"pixels one row past", Rle8(8192, 8193, limits::kMaxPixels / 512 + 16), false, false},
      {"RLE at the floor from 2 bytes", Rle8(kRleFloorSide, kRleFloorSide, 2), true, false},
      {"RLE one row past the floor", Rle8(kRleFloorSide, kRleFloorSide + 1, 2), false, false},
      {"RLE at 512 pixels per byte", Rle8(1024, 1025, kRleBytes), true, false},
      {"RLE one byte short of it", Rle8(1024, 1025, kRleBytes - 1), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = BuildBmp(c.fields);
    if (c.headerOnly) {
      EXPECT_EQ(HeaderAccepted(file), c.accepted);
      continue;
    }
    gLargestAllocation = 0;
    const auto result = DecodeBmpFile(file);
    ASSERT_EQ(result.Ok(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(result->pixels.Width(), c.fields.width);
      EXPECT_EQ(result->pixels.Height(), c.fields.height);
    } else {
      EXPECT_EQ(result.Error(), DecodeError::Invalid);
      EXPECT_LT(gLargestAllocation, std::size_t{4096}) << "allocated before refusing";
    }
  }
}

// The file size limit holds for bytes handed over and for files, which are refused before
// they are read. The bytes live in untouched anonymous memory, so 256 MiB costs nothing.
TEST(BmpBounds, FileSizeAcceptedAtTheLimitRefusedOnePast) {
#if defined(__unix__)
  constexpr std::size_t kLimit = limits::kMaxFileSize;
  const std::size_t mapped = kLimit + 4096;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* bytes = static_cast<std::uint8_t*>(memory);
  BmpFields f;
  f.bits = {1, 2, 3, 0};
  const Bytes small = BuildBmp(f);  // 1 x 1; the rest of the file is trailing zeros
  std::copy(small.begin(), small.end(), bytes);

  vcl::TPicture picture;
  picture.LoadFromBytes(std::span(bytes, kLimit), "at-limit.bmp");
  EXPECT_EQ(picture.Width(), 1);
  gLargestAllocation = 0;
  try {
    picture.LoadFromBytes(std::span(bytes, kLimit + 1), "one-past.bmp");
    ADD_FAILURE() << "accepted";
  } catch (const vcl::EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  EXPECT_LT(gLargestAllocation, std::size_t{4096});
  munmap(memory, mapped);

  // A sparse file one byte past the limit: refused from its size alone.
  const auto path = std::filesystem::temp_directory_path() /
                    ("vlmr-bounds-" + std::to_string(::getpid()) + ".bmp");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(small.data()),
              static_cast<std::streamsize>(small.size()));
  }
  std::filesystem::resize_file(path, kLimit + 1);
  gLargestAllocation = 0;
  EXPECT_THROW(picture.LoadFromFile(path.string()), vcl::EInvalidGraphic);
  EXPECT_LT(gLargestAllocation, std::size_t{1} << 20);
  std::filesystem::remove(path);
#else
  GTEST_SKIP() << "needs memory that is reserved without being committed";
#endif
}

}  // namespace
