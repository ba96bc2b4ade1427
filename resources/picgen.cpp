// picgen: draws the program's stored pictures and its sample pictures, and writes them as
// Windows BMP files plus C++ sources that embed the two stored ones. Everything is drawn
// from shapes and formulas (no random source), so every run gives the same bytes.
//
// Usage: picgen <output folder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// Colours and the drawing surface

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
  std::uint32_t Key() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
};

constexpr Rgb Hex(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

std::uint8_t Clamp8(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
          Clamp8(a.b + (b.b - a.b) * t)};
}

// Snaps t to one of `bands` steps, so gradients stay flat along rows and few in colours.
double Band(double t, int bands) {
  const double step = std::min(std::floor(std::clamp(t, 0.0, 1.0) * bands), bands - 1.0);
  return bands > 1 ? step / (bands - 1) : 0.0;
}

Rgb Gradient(Rgb a, Rgb b, double t, int bands) {
  return Mix(a, b, Band(t, bands));
}

// A fixed hash in place of random numbers: same input, same output, on every machine.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
double Hash01(int x, int y, std::uint32_t seed) {
  return (Hash(x, y, seed) & 0xFFFFu) / 65535.0;
}

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Rgb(double x, double y)>;

Shape Rect(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
Shape Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
}
Shape Polygon(std::vector<std::pair<double, double>> pts) {
  return [pts = std::move(pts)](double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}
Shape Both(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}

// Three tones lit from the upper left, for round things (heads, tree crowns, clouds).
Paint RoundShade(double cx, double cy, double rx, double ry, Rgb light, Rgb mid, Rgb dark) {
  return [=](double x, double y) {
    const double lit = -((x - cx) / rx * 0.6 + (y - cy) / ry * 0.8);
    return lit > 0.35 ? light : lit < -0.3 ? dark : mid;
  };
}
// Three tones across a vertical part (arm, leg, trunk), lit from the left.
Paint SideShade(double x0, double x1, Rgb light, Rgb mid, Rgb dark) {
  return [=](double x, double) {
    const double t = (x - x0) / (x1 - x0);
    return t < 0.34 ? light : t > 0.67 ? dark : mid;
  };
}

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill)
      : width_(width), height_(height), px_(static_cast<std::size_t>(width * height), fill) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const { return px_[Index(x, y)]; }

  // A figure's ground is its transparent colour: nothing drawn on it may match it exactly,
  // or that pixel would vanish when the figure is shown.
  void ProtectKey(Rgb key) {
    key_ = key;
    hasKey_ = true;
  }

  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (hasKey_ && c == key_) c.b = static_cast<std::uint8_t>(c.b ^ 1);
    px_[Index(x, y)] = c;
  }
  void Draw(const Shape& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (shape(x + 0.5, y + 0.5)) Put(x, y, paint(x + 0.5, y + 0.5));
  }
  void Draw(const Shape& shape, Rgb c) {
    Draw(shape, [c](double, double) { return c; });
  }
  // Fills every row from the height the edge function gives down to y1.
  void Below(const std::function<double(double x)>& edge, double y1, const Paint& paint) {
    Draw([&](double x, double y) { return y >= edge(x) && y < y1; }, paint);
  }
  void Below(const std::function<double(double x)>& edge, double y1, Rgb c) {
    Below(edge, y1, [c](double, double) { return c; });
  }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
  int width_, height_;
  std::vector<Rgb> px_;
  Rgb key_;
  bool hasKey_ = false;
};

// ---------------------------------------------------------------------------------------
// Palette: exact when the picture has 256 colours or fewer, median cut otherwise.

struct Indexed {
  int width = 0, height = 0;
  std::vector<Rgb> palette;           // always 256 entries
  std::vector<std::uint8_t> indices;  // top-down
};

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

// ---------------------------------------------------------------------------------------
// BMP files: 14-byte file header, 40-byte information header, rows bottom-up.

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFFu);
  Put16(b, v >> 16);
}

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1;
constexpr std::uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch

Bytes Headers(int width, int height, int bits, std::uint32_t compression, std::uint32_t imageSize,
              const std::vector<Rgb>& palette) {
  const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + imageSize);
  Put32(b, 0);  // two reserved words
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));  // positive: rows bottom-up
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(bits));
  Put32(b, compression);
  Put32(b, imageSize);
  Put32(b, kPixelsPerMetre);
  Put32(b, kPixelsPerMetre);
  Put32(b, static_cast<std::uint32_t>(palette.size()));
  Put32(b, 0);
  for (const Rgb c : palette) {
    b.push_back(c.b);
    b.push_back(c.g);
    b.push_back(c.r);
    b.push_back(0);
  }
  return b;
}

// One row of RLE8: runs of two or more as encoded runs, stretches of three or more
// unrepeated pixels as absolute runs (padded to a word), then an end-of-line.
void EncodeRle8Row(const std::uint8_t* p, int width, Bytes& out) {
  int i = 0;
  while (i < width) {
    int run = 1;
    while (i + run < width && run < 255 && p[i + run] == p[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(p[i]);
      i += run;
      continue;
    }
    int j = i;
    while (j < width && j - i < 255 && !(j + 2 < width && p[j] == p[j + 1] && p[j] == p[j + 2]))
      ++j;
    const int n = j - i;
    if (n < 3) {  // absolute mode needs three or more; single runs cost the same here
      for (int k = 0; k < n; ++k) {
        out.push_back(1);
        out.push_back(p[i + k]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), p + i, p + j);
      if (n % 2) out.push_back(0);
    }
    i = j;
  }
  out.push_back(0);
  out.push_back(0);
}

Bytes Bmp8(const Indexed& img, bool rle) {
  Bytes bits;
  const int stride = (img.width + 3) / 4 * 4;
  for (int y = img.height - 1; y >= 0; --y) {
    const std::uint8_t* row = img.indices.data() + static_cast<std::size_t>(y * img.width);
    if (rle) {
      EncodeRle8Row(row, img.width, bits);
    } else {
      bits.insert(bits.end(), row, row + img.width);
      bits.resize(bits.size() + static_cast<std::size_t>(stride - img.width), 0);
    }
  }
  if (rle) {
    bits.push_back(0);
    bits.push_back(1);
  }
  Bytes file = Headers(img.width, img.height, 8, rle ? kBiRle8 : kBiRgb,
                       static_cast<std::uint32_t>(bits.size()), img.palette);
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

Bytes Bmp24(const Canvas& c) {
  Bytes bits;
  const int stride = (c.Width() * 3 + 3) / 4 * 4;
  for (int y = c.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < c.Width(); ++x) {
      const Rgb p = c.At(x, y);
      bits.push_back(p.b);
      bits.push_back(p.g);
      bits.push_back(p.r);
    }
    bits.resize(bits.size() + static_cast<std::size_t>(stride - c.Width() * 3), 0);
  }
  Bytes file =
      Headers(c.Width(), c.Height(), 24, kBiRgb, static_cast<std::uint32_t>(bits.size()), {});
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

// ---------------------------------------------------------------------------------------
// People, 17 x 46: the stored template figure and a sample one in a dress.

struct Tones {
  Rgb light, mid, dark;
};

struct Outfit {
  Tones top, legs, hair;
  Rgb shoe, shoeLight;
  bool dress = false;  // a skirt to the knees and bare legs instead of trousers
};

void Person(Canvas& c, const Outfit& o) {
  const Tones skin{Hex(0xFADCC0), Hex(0xF2C9A4), Hex(0xD9A27E)};
  const auto across = [](double x0, double x1, const Tones& t) {
    return SideShade(x0, x1, t.light, t.mid, t.dark);
  };
  const auto round = [](double cx, double cy, double rx, double ry, const Tones& t) {
    return RoundShade(cx, cy, rx, ry, t.light, t.mid, t.dark);
  };
  const Tones& legs = o.dress ? skin : o.legs;

  // Shoes, toes turned slightly outwards.
  c.Draw(Both(Rect(3, 42, 8, 45), Ellipse(5.6, 44.2, 3.0, 2.6)), o.shoe);
  c.Draw(Both(Rect(9, 42, 14, 45), Ellipse(11.4, 44.2, 3.0, 2.6)), o.shoe);
  c.Draw(Rect(4, 42, 7, 43), o.shoeLight);
  c.Draw(Rect(10, 42, 13, 43), o.shoeLight);

  // Legs and hips.
  c.Draw(Rect(5, 27, 12, 30), across(5, 12, legs));
  c.Draw(Rect(o.dress ? 6 : 5, 30, 8, 42), across(5, 8, legs));
  c.Draw(Rect(9, 30, o.dress ? 11 : 12, 42), across(9, 12, legs));
  if (!o.dress) {
    c.Draw(Rect(5, 41, 8, 42), legs.dark);  // turn-ups
    c.Draw(Rect(9, 41, 12, 42), legs.dark);
  }

  // Body, shoulders and arms; a belt with a buckle, or a flared skirt.
  c.Draw(Both(Rect(3, 13, 14, 17), Ellipse(8.5, 17.5, 5.6, 5.0)), across(3, 14, o.top));
  c.Draw(Rect(5, 15, 12, 26), across(5, 12, o.top));
  c.Draw(Rect(2, 16, 4, 26), across(2, 4.6, o.top));
  c.Draw(Rect(13, 16, 15, 26), across(12.4, 15, o.top));
  c.Draw(Rect(2, 25, 4, 26), o.top.dark);  // cuffs
  c.Draw(Rect(13, 25, 15, 26), o.top.dark);
  c.Draw(Rect(7, 13, 10, 14), o.top.dark);  // collar
  if (o.dress) {
    c.Draw(Polygon({{5, 24}, {12, 24}, {14, 36}, {3, 36}}), across(3, 14, o.legs));
    c.Draw(Rect(4, 35, 13, 36), o.legs.dark);  // hem
  } else {
    c.Draw(Rect(5, 26, 12, 27), Hex(0x3B2A1C));
    c.Draw(Rect(8, 26, 9, 27), Hex(0xE0B040));
  }

  // Hands.
  c.Draw(Ellipse(3.0, 27.3, 1.1, 1.5), round(3, 27, 1.1, 1.5, skin));
  c.Draw(Ellipse(14.0, 27.3, 1.1, 1.5), round(14, 27, 1.1, 1.5, skin));

  // Long hair falls behind the shoulders, so it goes under the head.
  if (o.dress) c.Draw(Both(Ellipse(8.5, 9, 5.0, 7.5), Rect(3, 4, 14, 15)), o.hair.dark);

  // Neck, head and face.
  c.Draw(Rect(7, 10, 10, 13), skin.dark);
  c.Draw(Ellipse(8.5, 6.6, 3.6, 4.6), round(8.5, 6.6, 3.6, 4.6, skin));
  c.Draw(Rect(7, 6, 8, 7), Hex(0x2A2438));
  c.Draw(Rect(9, 6, 10, 7), Hex(0x2A2438));
  c.Draw(Rect(8, 9, 9, 10), Hex(0xB8635A));

  // Hair: a cap over the crown and locks over the ears.
  c.Draw(Both(Ellipse(8.5, 6.0, 5.0, 5.0), Rect(0, 0, 17, 5)), round(8.5, 3.2, 4.5, 2.5, o.hair));
  c.Draw(Rect(4, 4, 5, o.dress ? 11 : 8), o.hair.dark);
  c.Draw(Rect(12, 4, 13, o.dress ? 11 : 8), o.hair.dark);
  c.Draw(Rect(5, 5, 6, 6), o.hair.mid);
  c.Draw(Rect(11, 5, 12, 6), o.hair.mid);
}

// The stored template figure: a person in a red jumper and jeans.
constexpr Rgb kFigureGround = Hex(0x8787E9);

Canvas TemplateFigure() {
  Canvas c(17, 46, kFigureGround);
  c.ProtectKey(kFigureGround);
  Person(c, {.top = {Hex(0xE2585C), Hex(0xC8363C), Hex(0x8E2028)},
             .legs = {Hex(0x5677B4), Hex(0x3A5A96), Hex(0x24396A)},
             .hair = {Hex(0x94663A), Hex(0x6B4323), Hex(0x45291A)},
             .shoe = Hex(0x2E2622),
             .shoeLight = Hex(0x5A4C44)});
  return c;
}

// ---------------------------------------------------------------------------------------
// Scenery shared by the scenes and sample figures

// A cloud of overlapping puffs, white on top and shaded underneath.
void Cloud(Canvas& c, double cx, double cy, double s, Rgb top, Rgb under) {
  const std::array<std::array<double, 4>, 4> puffs{
      {{-15, 2, 12, 7}, {0, -4, 14, 10}, {14, 1, 12, 7.5}, {2, 4, 24, 6}}};
  for (const auto& p : puffs)
    c.Draw(Ellipse(cx + p[0] * s, cy + p[1] * s, p[2] * s, p[3] * s),
           [=](double, double y) { return y > cy + 3.5 * s ? under : top; });
}

// A broad-leaved tree standing on (x, baseY), about 80 * s pixels tall.
void Tree(Canvas& c, double x, double baseY, double s) {
  const Rgb bark = Hex(0x7A5232), barkLight = Hex(0x9A6C44), barkDark = Hex(0x553822);
  const Rgb leaf = Hex(0x4E9A3E), leafLight = Hex(0x7CC052), leafDark = Hex(0x2F6A2E);
  c.Draw(Polygon({{x - 4 * s, baseY},
                  {x - 2.6 * s, baseY - 40 * s},
                  {x + 2.6 * s, baseY - 40 * s},
                  {x + 4 * s, baseY}}),
         SideShade(x - 4 * s, x + 4 * s, barkLight, bark, barkDark));
  // Back puffs first; each puff is lit on its own so the crown reads as clumps of leaves.
  const std::array<std::array<double, 3>, 6> crowns{
      {{-14, -40, 13}, {14, -39, 14}, {0, -48, 18}, {-8, -60, 13}, {9, -60, 12}, {-2, -70, 9}}};
  for (const auto& k : crowns) {
    const double cx = x + k[0] * s, cy = baseY + k[1] * s, r = k[2] * s;
    c.Draw(Ellipse(cx, cy, r, r * 0.9), RoundShade(cx, cy, r, r * 0.9, leafLight, leaf, leafDark));
  }
}

// A fir tree: stacked triangles, optionally with snow on each tier.
void Fir(Canvas& c, double x, double baseY, double h, Rgb dark, Rgb light, bool snow) {
  c.Draw(Rect(x - h * 0.04, baseY - h * 0.15, x + h * 0.04 + 1, baseY), Hex(0x5A3E2A));
  for (int tier = 0; tier < 3; ++tier) {
    const double top = baseY - h + tier * h * 0.22,
                 bottom = baseY - h * 0.12 - (2 - tier) * h * 0.2;
    const double half = h * (0.18 + tier * 0.07);
    c.Draw(Polygon({{x, top}, {x - half, bottom}, {x + half, bottom}}), [=](double px, double py) {
      if (snow && py < top + (bottom - top) * 0.35) return Hex(0xF4F8FC);
      if (snow && py > bottom - 1.5) return Hex(0xE2EAF4);
      return px < x ? light : dark;
    });
  }
}

// A rolling horizon: the sum of two waves.
std::function<double(double)> Hills(double base, double a1, double f1, double p1, double a2,
                                    double f2) {
  return
      [=](double x) { return base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p1 * 2); };
}

// ---------------------------------------------------------------------------------------
// The stored default scene: a summer meadow with a path, trees, sun and clouds.

Canvas DefaultScene() {
  Canvas c(320, 190, Rgb{});
  const auto sky = [](double, double y) {
    return Gradient(Hex(0x3F7FCF), Hex(0xD2E8F6), y / 115.0, 18);
  };
  c.Draw(Rect(0, 0, 320, 190), sky);
  const std::array<double, 3> glow{30, 24, 19};
  for (std::size_t i = 0; i < glow.size(); ++i)
    c.Draw(Ellipse(262, 34, glow[i], glow[i]), [&, i](double x, double y) {
      return Mix(sky(x, y), Hex(0xFFF4C8), 0.22 * static_cast<double>(i + 1));
    });
  c.Draw(Ellipse(262, 34, 14, 14), Hex(0xFFE27A));
  c.Draw(Ellipse(260, 32, 10, 10), Hex(0xFFF2B8));
  Cloud(c, 70, 30, 1.2, Hex(0xFBFCFF), Hex(0xD6E0EE));
  Cloud(c, 170, 52, 0.8, Hex(0xFBFCFF), Hex(0xD6E0EE));
  Cloud(c, 300, 70, 0.6, Hex(0xFBFCFF), Hex(0xD6E0EE));

  const auto far = Hills(102, 9, 0.021, 1.3, 5, 0.057);
  c.Below(far, 190, [](double, double y) {
    return Gradient(Hex(0x8DB4B0), Hex(0x7AA88E), (y - 90) / 30, 3);
  });
  for (int i = 0; i < 14; ++i) {
    const double x = 8 + i * 23 + Hash01(i, 0, 7) * 12;
    Fir(c, x, far(x) + 6, 12 + Hash01(i, 1, 7) * 8, Hex(0x4F7F6A), Hex(0x66937C), false);
  }
  const auto near = Hills(124, 8, 0.017, 2.2, 4, 0.047);
  c.Below(near, 190, [](double, double y) {
    return Gradient(Hex(0x86C05A), Hex(0x5E9E44), (y - 112) / 40, 5);
  });
  const auto meadow = [](double x) { return 150 + 3 * std::sin(x * 0.03); };
  c.Below(meadow, 190, [](double, double y) {
    return Gradient(Hex(0x6CB04A), Hex(0x3F8A36), (y - 147) / 43, 6);
  });

  // The path winds from the foot of the hills to the bottom edge, widening as it nears.
  const auto pathCentre = [](double y) {
    return 150 + 30 * std::sin((y - 126) * 0.05) + (y - 126) * 0.2;
  };
  const auto pathHalf = [](double y) { return 1.0 + (y - 126) * 0.36; };
  c.Draw([&](double x, double y) { return y >= 126 && std::abs(x - pathCentre(y)) < pathHalf(y); },
         [&](double x, double y) {
           const double edge = pathHalf(y) - std::abs(x - pathCentre(y));
           if (edge < 1 + (y - 126) * 0.04) return Hex(0xB89A6A);
           return Gradient(Hex(0xE4CFA0), Hex(0xD2B684), (y - 126) / 64, 3);
         });

  // Grass tufts and flowers, scattered by a fixed hash and kept off the path.
  for (int i = 0; i < 260; ++i) {
    const int x = static_cast<int>(Hash(i, 1, 11) % 320);
    const int y = 132 + static_cast<int>(Hash(i, 2, 11) % 58);
    if (y < near(x) + 4 || std::abs(x - pathCentre(y)) < pathHalf(y) + 2) continue;
    const std::array<Rgb, 4> flowers{Hex(0xF4E04A), Hex(0xFFFFFF), Hex(0xE2504A), Hex(0xC080E0)};
    if (i % 3 == 0) {
      c.Put(x, y, flowers[Hash(i, 3, 11) % flowers.size()]);
      c.Put(x, y + 1, Hex(0x2F7A2E));
    } else {
      c.Put(x, y, Hex(0x2F7A2E));
      c.Put(x, y + 1, Hex(0x2F7A2E));
      c.Put(x + 1, y + 1, Hex(0x2F7A2E));
    }
  }

  c.Draw(Ellipse(66, 166, 34, 6), Hex(0x3A7A32));  // the big tree's shadow
  Tree(c, 64, 167, 1.3);
  c.Draw(Ellipse(250, 138, 20, 3.5), Hex(0x4E8E3E));
  Tree(c, 250, 139, 0.75);
  Tree(c, 212, 128, 0.42);
  c.Draw(Ellipse(118, 150, 12, 7),
         RoundShade(118, 150, 12, 7, Hex(0x7CC052), Hex(0x4E9A3E), Hex(0x2F6A2E)));
  c.Draw(Ellipse(290, 178, 16, 9),
         RoundShade(290, 178, 16, 9, Hex(0x7CC052), Hex(0x4E9A3E), Hex(0x2F6A2E)));
  return c;
}

// ---------------------------------------------------------------------------------------
// Sample figures, each on a flat ground of its own that fills the bottom-left pixel.

Canvas Girl() {
  const Rgb ground = Hex(0xFFFFFF);
  Canvas c(17, 46, ground);
  c.ProtectKey(ground);
  Person(c, {.top = {Hex(0xFFE07A), Hex(0xF2C237), Hex(0xC09020)},
             .legs = {Hex(0x6FC0A8), Hex(0x3E9C84), Hex(0x2A6E5E)},
             .hair = {Hex(0xF0D080), Hex(0xD4AC50), Hex(0xA87C30)},
             .shoe = Hex(0xA02838),
             .shoeLight = Hex(0xD05060),
             .dress = true});
  return c;
}

Canvas SampleTree() {
  const Rgb ground = Hex(0xFF00FF);
  Canvas c(40, 60, ground);
  c.ProtectKey(ground);
  Tree(c, 20, 59, 0.72);
  return c;
}

Canvas House() {
  const Rgb ground = Hex(0x00FFFF);
  Canvas c(40, 36, ground);
  c.ProtectKey(ground);
  c.Draw(Rect(28, 3, 33, 12), SideShade(28, 33, Hex(0xB05A48), Hex(0x94483A), Hex(0x6E3428)));
  c.Draw(Rect(5, 16, 35, 35), SideShade(5, 35, Hex(0xF6EAD0), Hex(0xE8D6B0), Hex(0xC8B08A)));
  c.Draw(Polygon({{1, 18}, {20, 2}, {39, 18}}), [](double, double y) {
    return static_cast<int>(y) % 3 == 0 ? Hex(0x8A2E24) : Hex(0xB8443A);
  });
  c.Draw(Rect(17, 23, 24, 35), Hex(0x7A4A2A));  // door
  c.Draw(Rect(22, 29, 23, 30), Hex(0xE8C040));
  for (const double x : {8.0, 27.0}) {
    c.Draw(Rect(x, 21, x + 6, 28), Hex(0xFFFFFF));
    c.Draw(Rect(x + 1, 22, x + 5, 27), Hex(0x6AA8E0));
    c.Draw(Rect(x + 3, 22, x + 3.5, 27), Hex(0xFFFFFF));
    c.Draw(Rect(x + 1, 24, x + 5, 25), Hex(0xFFFFFF));
  }
  c.Draw(Rect(4, 34, 36, 35), Hex(0x8A7A68));  // footing
  return c;
}

Canvas Dog() {
  const Rgb ground = Hex(0xFFFFFF);
  Canvas c(32, 24, ground);
  c.ProtectKey(ground);
  const Rgb fur = Hex(0xC88A4A), furLight = Hex(0xE4B07A), furDark = Hex(0x8E5A2C);
  c.Draw(Polygon({{6, 11}, {1, 3}, {3, 3}, {8, 10}}), furDark);  // tail
  for (const double x : {7.0, 11.0, 19.0, 23.0}) {
    c.Draw(Rect(x, 14, x + 2.6, 22), SideShade(x, x + 2.6, furLight, fur, furDark));
    c.Draw(Rect(x - 0.4, 21, x + 3.2, 23), furDark);
  }
  c.Draw(Ellipse(15, 12.5, 10, 5), RoundShade(15, 12.5, 10, 5, furLight, fur, furDark));
  c.Draw(Ellipse(25, 8, 4.6, 4.2), RoundShade(25, 8, 4.6, 4.2, furLight, fur, furDark));
  c.Draw(Ellipse(29, 10, 2.6, 1.9), furLight);     // muzzle
  c.Draw(Ellipse(22.5, 8.5, 1.6, 3.2), furDark);   // ear
  c.Draw(Rect(30, 8.5, 31.6, 10), Hex(0x201818));  // nose
  c.Draw(Rect(26, 6, 27, 7), Hex(0x201818));       // eye
  c.Draw(Rect(21, 11, 24, 13), Hex(0xD02828));     // collar
  return c;
}

Canvas Flower() {
  const Rgb ground = Hex(0xC0C0C0);
  Canvas c(24, 40, ground);
  c.ProtectKey(ground);
  const Rgb stem = Hex(0x3E8E38), leaf = Hex(0x5CB048);
  c.Draw([](double x,
            double y) { return y > 12 && y < 31 && std::abs(x - 12 - std::sin(y * 0.3)) < 0.8; },
         stem);
  c.Draw(Ellipse(8, 23, 4, 1.6), leaf);
  c.Draw(Ellipse(16, 19, 4, 1.6), leaf);
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3;
    c.Draw(Ellipse(12 + 4.2 * std::cos(a), 10 + 4.2 * std::sin(a), 2.9, 2.9),
           RoundShade(12, 10, 7, 7, Hex(0xFF8AB0), Hex(0xE8507E), Hex(0xB02E5A)));
  }
  c.Draw(Ellipse(12, 10, 2.4, 2.4), Hex(0xF8D040));
  c.Draw(Polygon({{5, 30}, {19, 30}, {17, 39}, {7, 39}}),
         SideShade(5, 19, Hex(0xE0885A), Hex(0xC86A3C), Hex(0x9A4C28)));
  c.Draw(Rect(4, 29, 20, 31), Hex(0xB05A30));
  return c;
}

// ---------------------------------------------------------------------------------------
// Sample scenes, 320 x 190

Canvas Winter() {
  Canvas c(320, 190, Rgb{});
  c.Draw(Rect(0, 0, 320, 190),
         [](double, double y) { return Gradient(Hex(0x9AB8D8), Hex(0xE6EEF6), y / 110, 12); });
  c.Draw(Ellipse(70, 40, 13, 13), Hex(0xFBF6E4));
  const auto far = Hills(104, 10, 0.02, 0.4, 5, 0.05);
  c.Below(far, 190, [](double, double y) {
    return Gradient(Hex(0xCAD6E6), Hex(0xDCE6F0), (y - 92) / 30, 3);
  });
  for (int i = 0; i < 16; ++i) {
    const double x = 5 + i * 20 + Hash01(i, 0, 3) * 10;
    Fir(c, x, far(x) + 8, 16 + Hash01(i, 1, 3) * 10, Hex(0x3E6458), Hex(0x547C6C), true);
  }
  const auto near = Hills(138, 7, 0.015, 2.0, 3, 0.04);
  c.Below(near, 190, [](double x, double y) {
    const double lit = 0.5 + 0.5 * std::sin(x * 0.015 + 2.6);
    return Gradient(Hex(0xFFFFFF), Hex(0xC8D6EA), (y - 130) / 60 + (1 - lit) * 0.3, 5);
  });
  Fir(c, 40, 168, 64, Hex(0x2E5446), Hex(0x426C5A), true);
  Fir(c, 282, 160, 52, Hex(0x2E5446), Hex(0x426C5A), true);
  // A snowman.
  c.Draw(Ellipse(200, 162, 13, 11),
         RoundShade(200, 162, 13, 11, Hex(0xFFFFFF), Hex(0xEEF2F8), Hex(0xC8D4E6)));
  c.Draw(Ellipse(200, 144, 9, 8),
         RoundShade(200, 144, 9, 8, Hex(0xFFFFFF), Hex(0xEEF2F8), Hex(0xC8D4E6)));
  c.Draw(Ellipse(200, 130, 6.5, 6),
         RoundShade(200, 130, 6.5, 6, Hex(0xFFFFFF), Hex(0xEEF2F8), Hex(0xC8D4E6)));
  c.Draw(Rect(193, 120, 207, 123), Hex(0x282830));
  c.Draw(Rect(195, 112, 205, 121), Hex(0x282830));
  c.Draw(Polygon({{201, 130}, {208, 132}, {201, 132}}), Hex(0xF08030));
  for (const double y : {141.0, 146.0, 151.0}) c.Draw(Rect(199.5, y, 201, y + 1.5), Hex(0x282830));
  c.Draw(Rect(197, 128, 198.5, 129.5), Hex(0x282830));
  c.Draw(Rect(202, 128, 203.5, 129.5), Hex(0x282830));
  for (int i = 0; i < 140; ++i)  // falling snow
    c.Put(static_cast<int>(Hash(i, 0, 5) % 320), static_cast<int>(Hash(i, 1, 5) % 190),
          Hex(0xFFFFFF));
  return c;
}

Canvas Night() {
  Canvas c(320, 190, Rgb{});
  c.Draw(Rect(0, 0, 320, 190),
         [](double, double y) { return Gradient(Hex(0x070C24), Hex(0x2C3C70), y / 130, 14); });
  for (int i = 0; i < 90; ++i) {
    const int x = static_cast<int>(Hash(i, 0, 9) % 320), y = static_cast<int>(Hash(i, 1, 9) % 110);
    c.Put(x, y, i % 4 ? Hex(0xC8D0F0) : Hex(0xFFFFFF));
    if (i % 9 == 0) {
      c.Put(x - 1, y, Hex(0x8890C0));
      c.Put(x + 1, y, Hex(0x8890C0));
      c.Put(x, y - 1, Hex(0x8890C0));
      c.Put(x, y + 1, Hex(0x8890C0));
    }
  }
  c.Draw(Ellipse(240, 42, 24, 24), [](double, double y) {
    return Mix(Gradient(Hex(0x070C24), Hex(0x2C3C70), y / 130, 14), Hex(0x8090C0), 0.25);
  });
  c.Draw([](double x,
            double y) { return Ellipse(240, 42, 15, 15)(x, y) && !Ellipse(247, 37, 13, 13)(x, y); },
         Hex(0xF6EEB8));
  c.Below(Hills(128, 10, 0.018, 1.0, 5, 0.05), 190, Hex(0x16203A));
  for (int i = 0; i < 12; ++i) {
    const double x = 10 + i * 28 + Hash01(i, 0, 4) * 14;
    Fir(c, x, 150, 24 + Hash01(i, 1, 4) * 14, Hex(0x0E1628), Hex(0x121C30), false);
  }
  c.Below(
      [](double) { return 150.0; }, 190,
      [](double, double y) { return Gradient(Hex(0x1A2A3E), Hex(0x0E1826), (y - 150) / 40, 3); });
  // A cottage with lit windows.
  c.Draw(Rect(120, 126, 176, 160), Hex(0x3A3040));
  c.Draw(Polygon({{114, 128}, {148, 104}, {182, 128}}), Hex(0x2A2030));
  c.Draw(Rect(162, 104, 168, 118), Hex(0x2A2030));
  for (const double x : {128.0, 158.0}) {
    c.Draw(Rect(x - 3, 131, x + 13, 147), Hex(0x4A4050));
    c.Draw(Rect(x, 134, x + 10, 144), Hex(0xFFD070));
    c.Draw(Rect(x + 4.5, 134, x + 5.5, 144), Hex(0x3A3040));
    c.Draw(Rect(x, 138.5, x + 10, 139.5), Hex(0x3A3040));
  }
  c.Draw(Rect(144, 140, 152, 160), Hex(0x5A4030));
  c.Draw(Polygon({{128, 160}, {138, 160}, {132, 190}, {112, 190}}),
         Hex(0x3A3428));  // light on the path
  return c;
}

Canvas Beach() {
  Canvas c(320, 190, Rgb{});
  c.Draw(Rect(0, 0, 320, 190),
         [](double, double y) { return Gradient(Hex(0x4C9CDC), Hex(0xCDEAF8), y / 100, 14); });
  c.Draw(Ellipse(80, 44, 16, 16), Hex(0xFFF0A0));
  Cloud(c, 200, 30, 1.0, Hex(0xFFFFFF), Hex(0xDCE6F2));
  c.Draw(Rect(0, 100, 320, 190), [](double x, double y) {
    const double wave = std::sin(x * 0.08 + y * 1.7) > 0.93 ? 0.35 : 0;
    return Mix(Gradient(Hex(0x2A78B4), Hex(0x4EB0D0), (y - 100) / 40, 6), Hex(0xFFFFFF), wave);
  });
  const auto shore = [](double x) {
    return 140 - 10 * std::sin(x * 0.012 + 0.5) + 2 * std::sin(x * 0.07);
  };
  c.Below([&](double x) { return shore(x) - 2; }, 190, Hex(0xF4F8F8));  // surf
  c.Below(shore, 190, [](double, double y) {
    return Gradient(Hex(0xF2DCA6), Hex(0xDCBE80), (y - 130) / 60, 5);
  });
  // A palm leaning over the sand.
  for (int i = 0; i < 12; ++i) {
    const double t = i / 11.0, x = 250 + 26 * t * t, y = 176 - 90 * t;
    c.Draw(Ellipse(x, y, 4.2 - t * 1.2, 5), i % 2 ? Hex(0x8A6238) : Hex(0xA47A48));
  }
  // Fronds droop from the crown: thick at the stem, thin at the tip.
  const double tx = 276, ty = 86;
  const std::array<std::array<double, 3>, 7> fronds{{{3.3, 40, 0.5},
                                                     {2.7, 36, 0.6},
                                                     {-0.2, 40, 0.5},
                                                     {0.5, 34, 0.7},
                                                     {3.9, 30, 0.3},
                                                     {-0.8, 28, 0.3},
                                                     {1.6, 24, 0.2}}};
  for (std::size_t i = 0; i < fronds.size(); ++i) {
    const auto [angle, length, droop] = fronds[i];
    for (double t = 0; t <= 1.0; t += 0.03) {
      const double fx = tx + std::cos(angle) * length * t;
      const double fy = ty + std::sin(angle) * length * t * 0.4 + droop * length * t * t - 4 * t;
      c.Draw(Ellipse(fx, fy, 3.2 * (1 - t) + 0.7, 2.2 * (1 - t) + 0.7),
             i % 2 ? Hex(0x3E9A3A) : Hex(0x2E7A30));
    }
  }
  c.Draw(Ellipse(276, 88, 3, 3), Hex(0x6A4A2A));
  c.Draw(Ellipse(271, 90, 3, 3), Hex(0x7A5432));
  // A striped umbrella and a ball.
  c.Draw(Rect(120, 130, 122, 170), Hex(0x8A7A68));
  c.Draw(Both(Ellipse(121, 134, 26, 14), Rect(90, 118, 150, 134)), [](double x, double) {
    return static_cast<int>((x - 95) / 8) % 2 ? Hex(0xFFFFFF) : Hex(0xE04848);
  });
  c.Draw(Ellipse(170, 172, 7, 7), [](double x, double y) {
    return x < 170 ? (y < 172 ? Hex(0xF04040) : Hex(0x4070E0))
                   : (y < 172 ? Hex(0xF8D040) : Hex(0xFFFFFF));
  });
  return c;
}

Canvas City() {
  Canvas c(320, 190, Rgb{});
  c.Draw(Rect(0, 0, 320, 190),
         [](double, double y) { return Gradient(Hex(0x54589C), Hex(0xF4B07A), y / 120, 16); });
  const std::array<Rgb, 4> walls{Hex(0x5A6478), Hex(0x6E6A80), Hex(0x4C5A6A), Hex(0x7A6E74)};
  for (int layer = 0; layer < 2; ++layer) {
    for (int i = 0; i < 12; ++i) {
      const int w = 20 + static_cast<int>(Hash(i, layer, 21) % 22);
      const int x = i * 28 - 10 + layer * 14 + static_cast<int>(Hash(i, layer, 22) % 8);
      const int top = (layer ? 80 : 40) + static_cast<int>(Hash(i, layer, 23) % 50);
      const Rgb wall = layer ? walls[static_cast<std::size_t>(i) % 4] : Hex(0x8088A8);
      c.Draw(Rect(x, top, x + w, 160), wall);
      c.Draw(Rect(x + w - 3, top, x + w, 160), Mix(wall, Hex(0x202030), 0.3));
      for (int wy = top + 5; wy < 150; wy += 8)
        for (int wx = x + 3; wx + 3 < x + w - 3; wx += 6)
          c.Draw(Rect(wx, wy, wx + 3, wy + 4),
                 Hash(wx, wy, 24) % 3 ? Mix(wall, Hex(0x101020), 0.4) : Hex(0xFFE08A));
    }
  }
  c.Draw(Rect(0, 160, 320, 166), Hex(0xA8A8B0));  // pavement
  c.Draw(Rect(0, 166, 320, 190), Hex(0x44464E));  // road
  for (int x = 6; x < 320; x += 28) c.Draw(Rect(x, 177, x + 14, 179), Hex(0xF0F0E8));
  for (const double x : {40.0, 150.0, 260.0}) {  // street lamps
    c.Draw(Rect(x, 128, x + 2, 162), Hex(0x2A2C34));
    c.Draw(Ellipse(x + 1, 128, 3.5, 3), Hex(0xFFF0B0));
  }
  return c;
}

// ---------------------------------------------------------------------------------------
// Output

void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

template <typename T>
std::string CArray(const std::string& name, const std::vector<T>& values) {
  std::ostringstream s;
  s << "constexpr std::uint" << sizeof(T) * 8 << "_t " << name << "[" << values.size() << "] = {";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % 16 == 0) s << "\n   ";
    s << ' ' << static_cast<unsigned>(values[i]) << (sizeof(T) > 1 ? "u," : ",");
  }
  s << "\n};\n";
  return s.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

// The two stored pictures as whole files, for the program.
std::string StoredSource(const Bytes& figure, const Bytes& scene) {
  return "// Generated by picgen; do not edit.\n#include \"resources/StoredPictures.h\"\n\n"
         "namespace resources {\nnamespace {\n" +
         CArray("kTemplateFigure", figure) + CArray("kDefaultScene", scene) +
         "}  // namespace\n\n"
         "std::span<const std::uint8_t> TemplateFigureBmp() { return kTemplateFigure; }\n"
         "std::span<const std::uint8_t> DefaultSceneBmp() { return kDefaultScene; }\n\n"
         "}  // namespace resources\n";
}

// The same two pictures as drawn, before encoding, so tests can check what decodes.
std::string DrawnSource(const Indexed& figure, const Indexed& scene) {
  auto one = [](const std::string& name, const Indexed& img) {
    std::vector<std::uint32_t> palette;
    for (const Rgb c : img.palette) palette.push_back(c.Key());
    return CArray("k" + name + "Indices", img.indices) + CArray("k" + name + "Palette", palette) +
           "}  // namespace\nDrawnPicture " + name + "() {\n  return {" +
           std::to_string(img.width) + ", " + std::to_string(img.height) + ", k" + name +
           "Indices, k" + name + "Palette};\n}\nnamespace {\n";
  };
  return "// Generated by picgen; do not edit.\n#include \"resources/tests/DrawnPictures.h\"\n\n"
         "namespace resources::drawn {\nnamespace {\n" +
         one("TemplateFigure", figure) + one("DefaultScene", scene) +
         "}  // namespace\n}  // namespace resources::drawn\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: picgen <output folder>\n";
    return 2;
  }
  try {
    const fs::path out = argv[1];
    const Indexed figure = Quantise(TemplateFigure());
    const Indexed scene = Quantise(DefaultScene());
    const Bytes figureBmp = Bmp8(figure, true), sceneBmp = Bmp8(scene, true);
    WriteFile(out / "template_figure.bmp", figureBmp);
    WriteFile(out / "default_scene.bmp", sceneBmp);
    WriteText(out / "StoredPictures.gen.cpp", StoredSource(figureBmp, sceneBmp));
    WriteText(out / "DrawnPictures.gen.cpp", DrawnSource(figure, scene));
    // The samples use several encodings on purpose: they exercise the picture loader.
    WriteFile(out / "data" / "girl.bmp", Bmp8(Quantise(Girl()), true));
    WriteFile(out / "data" / "tree.bmp", Bmp24(SampleTree()));
    WriteFile(out / "data" / "house.bmp", Bmp8(Quantise(House()), false));
    WriteFile(out / "data" / "dog.bmp", Bmp24(Dog()));
    WriteFile(out / "data" / "flower.bmp", Bmp8(Quantise(Flower()), true));
    WriteFile(out / "data" / "_fon_" / "winter.bmp", Bmp8(Quantise(Winter()), true));
    WriteFile(out / "data" / "_fon_" / "night.bmp", Bmp24(Night()));
    WriteFile(out / "data" / "_fon_" / "beach.bmp", Bmp8(Quantise(Beach()), true));
    WriteFile(out / "data" / "_fon_" / "city.bmp", Bmp24(City()));
  } catch (const std::exception& e) {
    std::cerr << "picgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
