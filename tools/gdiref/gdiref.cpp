// gdiref LIST: draws pictures with Windows' own GDI (see Reference.h), as the judge our
// drawing is compared against. Each line of LIST (UTF-8) is
//   WIDTH <tab> HEIGHT <tab> PICTURE <tab> OUT
// and gives OUT.black.ppm and OUT.white.ppm: the picture drawn at WIDTH x HEIGHT over black,
// and over white. One line of output per picture ("ok", "fail" or "skip" with the path),
// flushed at once, so a caller can tell where a crash happened and go on after it.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gdiref/Reference.h"

namespace {

using gdiref::Bytes;

std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::optional<Bytes> ReadAll(const std::string& path) {
  std::ifstream in(Wide(path).c_str(), std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WritePpm(const std::string& path, const std::vector<std::uint32_t>& px, int w, int h) {
  std::ofstream out(Wide(path).c_str(), std::ios::binary);
  out << "P6\n" << w << " " << h << "\n255\n";
  std::string row(static_cast<std::size_t>(w) * 3, '\0');
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = px[static_cast<std::size_t>(y) * w + x];
      row[3 * x] = static_cast<char>((p >> 16) & 0xFF);
      row[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<char>(p & 0xFF);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out.flush());
}

// Pictures larger than this are left out: the comparison has no use for them.
constexpr long long kMaxPixels = 1 << 26;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gdiref LIST\n");
    return 2;
  }
  std::ifstream list(Wide(argv[1]).c_str());
  if (!list) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  // A crashing picture must not open an error dialog that waits for a click.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  std::string line;
  int failed = 0;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> field;
    std::stringstream fields(line);
    for (std::string f; std::getline(fields, f, '\t');) field.push_back(f);
    if (field.size() != 4) {
      std::printf("fail\t%s\tnot WIDTH, HEIGHT, PICTURE, OUT\n", line.c_str());
      ++failed;
      continue;
    }
    const int w = std::atoi(field[0].c_str()), h = std::atoi(field[1].c_str());
    const std::string& path = field[2];
    const std::optional<Bytes> file = ReadAll(path);
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels) {
      std::printf("skip\t%s\tsize %d x %d\n", path.c_str(), w, h);
    } else if (!file || !gdiref::Known(*file)) {
      std::printf("fail\t%s\t%s\n", path.c_str(), file ? "unknown kind" : "unreadable");
      ++failed;
    } else if (const auto why = gdiref::Unjudged(*file)) {
      std::printf("skip\t%s\t%s\n", path.c_str(), why->c_str());
    } else if (const auto black = gdiref::Draw(*file, w, h, 0x000000),
               white = gdiref::Draw(*file, w, h, 0xFFFFFF);
               black && white && WritePpm(field[3] + ".black.ppm", *black, w, h) &&
               WritePpm(field[3] + ".white.ppm", *white, w, h)) {
      std::printf("ok\t%s\n", path.c_str());
    } else {
      std::printf("fail\t%s\tGDI refused it\n", path.c_str());
      ++failed;
    }
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
