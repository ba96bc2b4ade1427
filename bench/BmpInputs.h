#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmpbench {

struct Input {
  std::string name;
  int width;
  int height;
  bool rle;
  std::vector<std::uint8_t> file;
};

// The pictures the decoders race on, built in memory so every run sees the same bytes.
std::vector<Input> MakeInputs();

}  // namespace bmpbench
