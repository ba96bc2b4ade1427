/*
 * Finds the directory of conformance pictures, reads files whole and describes how two surfaces
 * differ. Absence is reported through empty results rather than exceptions: an empty path for a
 * missing directory, an empty vector for a file that cannot be opened, an empty string for
 * surfaces that match.
 */
#include "SuiteFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace bmptest {

std::filesystem::path SuiteDir() {
  const std::filesystem::path dir = std::filesystem::path(VLMR_TESTDATA_DIR) / "bmpsuite";
  return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Compares the four bytes of a pixel one by one, alpha included. The subtraction is signed so that
// a difference in either direction counts.
bool Near(vcl::Pixel a, vcl::Pixel b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

}  // namespace

// Sizes are settled first, because the loop reads both surfaces at the same coordinates.
std::string Difference(const vcl::Surface& actual, const vcl::Surface& expected, int tolerance) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) +
           ", expected " + std::to_string(expected.Width()) + "x" +
           std::to_string(expected.Height());
  }
  std::string first;
  int count = 0;
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      if (Near(actual.At(x, y), expected.At(x, y), tolerance)) continue;
      // Counting goes on after the first mismatch, but just that one is formatted.
      if (count++ == 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "at %d,%d got %08X expected %08X", x, y, actual.At(x, y),
                      expected.At(x, y));
        first = buf;
      }
    }
  }
  return count == 0 ? std::string() : first + " (" + std::to_string(count) + " pixels differ)";
}

}  // namespace bmptest
