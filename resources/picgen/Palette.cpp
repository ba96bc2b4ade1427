#include "resources/picgen/Palette.h"

#include <algorithm>
#include <map>

namespace picgen {
namespace {

std::vector<Rgb> MedianCut(const std::map<std::uint32_t, int>& histogram, std::size_t count) {
  struct Entry {
    Rgb c;
    int n;
  };
  std::vector<std::vector<Entry>> boxes(1);
  for (const auto& [key, n] : histogram) boxes[0].push_back({Hex(key), n});
  auto channel = [](Rgb c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; };
  while (boxes.size() < count) {
    int best = -1, bestChannel = 0, bestRange = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].size() < 2) continue;
      for (int ch = 0; ch < 3; ++ch) {
        const auto [lo, hi] = std::minmax_element(
            boxes[i].begin(), boxes[i].end(),
            [&](const Entry& a, const Entry& b) { return channel(a.c, ch) < channel(b.c, ch); });
        const int range = channel(hi->c, ch) - channel(lo->c, ch);
        if (range > bestRange) best = static_cast<int>(i), bestChannel = ch, bestRange = range;
      }
    }
    if (best < 0) break;
    auto& box = boxes[static_cast<std::size_t>(best)];
    std::stable_sort(box.begin(), box.end(), [&](const Entry& a, const Entry& b) {
      return channel(a.c, bestChannel) < channel(b.c, bestChannel);
    });
    long total = 0, half = 0;
    for (const auto& e : box) total += e.n;
    std::size_t cut = 1;
    for (; cut < box.size() - 1; ++cut) {
      half += box[cut - 1].n;
      if (half * 2 >= total) break;
    }
    std::vector<Entry> upper(box.begin() + static_cast<long>(cut), box.end());
    box.resize(cut);
    boxes.push_back(std::move(upper));
  }
  std::vector<Rgb> palette;
  for (const auto& box : boxes) {
    double r = 0, g = 0, b = 0, n = 0;
    for (const auto& e : box) r += e.c.r * e.n, g += e.c.g * e.n, b += e.c.b * e.n, n += e.n;
    palette.push_back({Clamp8(r / n), Clamp8(g / n), Clamp8(b / n)});
  }
  return palette;
}

}  // namespace

Indexed Quantise(const Canvas& canvas) {
  std::map<std::uint32_t, int> histogram;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) ++histogram[canvas.At(x, y).Key()];
  std::vector<Rgb> palette;
  if (histogram.size() <= 256) {
    for (const auto& [key, n] : histogram) palette.push_back(Hex(key));
  } else {
    palette = MedianCut(histogram, 256);
  }
  std::map<std::uint32_t, std::uint8_t> lookup;
  for (const auto& [key, n] : histogram) {
    const Rgb c = Hex(key);
    std::size_t best = 0;
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const int dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
      const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
      if (d < bestDistance) best = i, bestDistance = d;
    }
    lookup[key] = static_cast<std::uint8_t>(best);
  }
  Indexed out{canvas.Width(), canvas.Height(), palette, {}};
  // Unused entries stay black; the files always carry a full 256-entry table.
  out.palette.resize(256, Rgb{});
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) out.indices.push_back(lookup[canvas.At(x, y).Key()]);
  return out;
}

}  // namespace picgen
