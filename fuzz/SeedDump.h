#pragma once

// Test fixtures double as fuzzing seeds: when VLMR_DUMP_FIXTURES names a folder, the test
// helpers that build files also write each one to <folder>/<kind>/, named by its content.
// fuzz/run.sh --seed runs the tests so and merges what they wrote into the corpus.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fuzzseed {

inline void Dump(const std::vector<std::uint8_t>& bytes, const char* kind) {
  const char* folder = std::getenv("VLMR_DUMP_FIXTURES");
  if (folder == nullptr || *folder == '\0') return;
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3u;
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  const std::filesystem::path dir = std::filesystem::path(folder) / kind;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzzseed
