#pragma once

// Colours, shapes and the drawing surface the generator paints with.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace picgen {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
  std::uint32_t Key() const { return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b; }
};

constexpr Rgb Hex(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline std::uint8_t Clamp8(double v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

inline Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
          Clamp8(a.b + (b.b - a.b) * t)};
}

// Snaps t to one of `bands` steps, so gradients stay flat along rows and few in colours.
inline double Band(double t, int bands) {
  const double step = std::min(std::floor(std::clamp(t, 0.0, 1.0) * bands), bands - 1.0);
  return bands > 1 ? step / (bands - 1) : 0.0;
}

inline Rgb Gradient(Rgb a, Rgb b, double t, int bands) {
  return Mix(a, b, Band(t, bands));
}

// A fixed hash in place of random numbers: same input, same output, on every machine.
inline std::uint32_t Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
inline double Hash01(int x, int y, std::uint32_t seed) {
  return (Hash(x, y, seed) & 0xFFFFu) / 65535.0;
}

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Rgb(double x, double y)>;

inline Shape Rect(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
inline Shape Ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
}
inline Shape Polygon(std::vector<std::pair<double, double>> pts) {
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
inline Shape Both(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}

// Three tones lit from the upper left, for round things (heads, tree crowns, clouds).
inline Paint RoundShade(double cx, double cy, double rx, double ry, Rgb light, Rgb mid, Rgb dark) {
  return [=](double x, double y) {
    const double lit = -((x - cx) / rx * 0.6 + (y - cy) / ry * 0.8);
    return lit > 0.35 ? light : lit < -0.3 ? dark : mid;
  };
}
// Three tones across a vertical part (arm, leg, trunk), lit from the left.
inline Paint SideShade(double x0, double x1, Rgb light, Rgb mid, Rgb dark) {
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

}  // namespace picgen
