#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "CheckedRaster.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/BoundsDevice.h"
#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/Player.h"

// Keeps an input that reached a budget in the folder $VLMR_FUZZ_BUDGET (fuzz/run.sh sets it),
// as <budget>-<record type>: one input per way of reaching a budget, the smallest found, so
// the folder stays small however long the fuzzer runs.
namespace fuzzbudget {

inline void Keep(std::span<const std::uint8_t> input, vcl::meta::Player::Budget budget,
                 std::uint32_t record) {
  static constexpr const char* kNames[] = {"none", "work", "bitmap", "clip", "memory"};
  const char* folder = std::getenv("VLMR_FUZZ_BUDGET");
  if (budget == vcl::meta::Player::Budget::None || folder == nullptr || *folder == '\0') return;
  char name[32];
  std::snprintf(name, sizeof name, "%s-%04x", kNames[static_cast<int>(budget)], record);
  const std::filesystem::path path = std::filesystem::path(folder) / name;
  std::error_code error;
  const auto kept = std::filesystem::file_size(path, error);
  if (!error && kept <= input.size()) return;
  std::filesystem::create_directories(folder, error);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()),
             static_cast<std::streamsize>(input.size()));
}

}  // namespace fuzzbudget

// The metafile fuzzers play each parsed input as a render does, onto the raster at most
// 256 x 256 pixels large, so that each input stays fast. The work budget shrinks as that raster's
// area does against the largest render, so that inputs of a fuzzer's size can run out of it and the
// paths that stop a play are fuzzed too; smaller rasters keep that budget, or every input would run
// out. The memory budget shrinks alike.
inline void PlayForFuzzing(std::span<const std::uint8_t> input, const vcl::TMetafile::Data& data) {
  using vcl::meta::Player;
  constexpr int kSide = 256;
  const int width = std::min(data.width, kSide), height = std::min(data.height, kSide);
  if (width <= 0 || height <= 0) return;
  constexpr double kWork = vcl::limits::kMaxPlayWork * kSide * kSide /
                           static_cast<double>(vcl::limits::kMaxMetafilePixels);
  if (!data.emf) {
    // A WMF is measured first, to fit a drawing that strays outside its box.
    vcl::meta::BoundsDevice bounds;
    Player measure(data, bounds, width, height, {}, Player::Mode::Measure);
    measure.LimitWork(kWork);
    measure.Run();
  }
  constexpr auto kMemory =
      static_cast<std::int64_t>(static_cast<double>(vcl::limits::kMaxPlayMemory) * kSide * kSide /
                                static_cast<double>(vcl::limits::kMaxMetafilePixels));
  CheckedRaster device(width, height);
  Player player(data, device, width, height);
  player.LimitWork(kWork);
  player.LimitMemory(kMemory);
  player.Run();
  fuzzbudget::Keep(input, player.BudgetReached(), player.BudgetRecord());
}
