#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A private folder for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
      auto candidate =
          std::filesystem::temp_directory_path() / ("vlmr-graphics-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) path_ = candidate;
    }
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The library's names are UTF-8 on every system; path::string() is not on Windows.
  std::string Utf8(const std::string& name) const {
    const std::u8string folder = path_.u8string();
    return std::string(folder.begin(), folder.end()) + "/" + name;
  }

 private:
  std::filesystem::path path_;
};
