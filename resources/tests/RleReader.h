#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace resources::testing {

inline std::uint32_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8);
}
inline std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

// A deliberately strict RLE8 reader, independent of the library's codec: every row must be
// filled exactly and closed by an end-of-line, absolute runs must be three or more long and
// word-aligned, deltas are refused, and the data must end with end-of-bitmap and nothing
// after it. Returns the palette indices top-down, or the first fault found.
struct RleResult {
  std::vector<std::uint8_t> indices;
  std::string fault;
};

inline RleResult ReadStrictRle8(std::span<const std::uint8_t> data, int width, int height) {
  RleResult r;
  std::vector<std::uint8_t> bottomUp;
  std::vector<std::uint8_t> row;
  std::size_t i = 0;
  auto fail = [&](std::string why) {
    r.fault = why + " at byte " + std::to_string(i);
    return r;
  };
  while (true) {
    if (i + 2 > data.size()) return fail("data ends without end-of-bitmap");
    const std::uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      if (row.size() + count > static_cast<std::size_t>(width)) return fail("run overflows row");
      row.insert(row.end(), count, value);
    } else if (value == 0) {
      if (row.size() != static_cast<std::size_t>(width)) return fail("row ends short");
      if (bottomUp.size() / width == static_cast<std::size_t>(height))
        return fail("more rows than the height");
      bottomUp.insert(bottomUp.end(), row.begin(), row.end());
      row.clear();
    } else if (value == 1) {
      if (!row.empty()) return fail("end-of-bitmap without end-of-line");
      if (bottomUp.size() != static_cast<std::size_t>(width) * height)
        return fail("end-of-bitmap before the last row");
      if (i != data.size()) return fail("bytes after end-of-bitmap");
      break;
    } else if (value == 2) {
      return fail("delta escape");
    } else {
      if (value < 3) return fail("absolute run shorter than three");
      const std::size_t padded = value + (value & 1u);
      if (i + padded > data.size()) return fail("absolute run cut short");
      if (row.size() + value > static_cast<std::size_t>(width))
        return fail("absolute overflows row");
      row.insert(row.end(), data.begin() + static_cast<long>(i),
                 data.begin() + static_cast<long>(i + value));
      i += padded;
    }
  }
  for (int y = height - 1; y >= 0; --y) {
    const auto start = bottomUp.begin() + static_cast<long>(y) * width;
    r.indices.insert(r.indices.end(), start, start + width);
  }
  return r;
}

}  // namespace resources::testing
