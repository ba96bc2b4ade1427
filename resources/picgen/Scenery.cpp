/*
 * Paints clouds, trees and firs onto a caller's canvas and builds the wavy horizon functions that
 * `Canvas::Below` fills under. Each painter layers simple shapes from back to front, so the order
 * of its draws decides what stays visible. Dimensions scale from one factor or height, and
 * whatever falls beyond the canvas edge is dropped by `Put`.
 */
#include "resources/picgen/Scenery.h"

#include <array>
#include <cmath>

namespace picgen {

void Cloud(Canvas& c, double cx, double cy, double s, Rgb top, Rgb under) {
  const std::array<std::array<double, 4>, 4> puffs{
      {{-15, 2, 12, 7}, {0, -4, 14, 10}, {14, 1, 12, 7.5}, {2, 4, 24, 6}}};
  // The shade line is measured from the cloud's centre, not the puff's, so overlapping puffs join
  // without a seam.
  for (const auto& p : puffs)
    c.Draw(Ellipse(cx + p[0] * s, cy + p[1] * s, p[2] * s, p[3] * s),
           [=](double, double y) { return y > cy + 3.5 * s ? under : top; });
}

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

void Fir(Canvas& c, double x, double baseY, double h, Rgb dark, Rgb light, bool snow) {
  c.Draw(Rect(x - h * 0.04, baseY - h * 0.15, x + h * 0.04 + 1, baseY), Hex(0x5A3E2A));
  for (int tier = 0; tier < 3; ++tier) {
    // Tiers overlap: with h = 100 they span 100 to 52, 78 to 32 and 56 to 12 pixels above the
    // base, each painted over the foot of the one before.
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

std::function<double(double)> Hills(double base, double a1, double f1, double p1, double a2,
                                    double f2) {
  // Captured by value, because the function outlives this call.
  return
      [=](double x) { return base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p1 * 2); };
}

}  // namespace picgen
