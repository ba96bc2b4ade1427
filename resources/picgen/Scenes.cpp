/*
 * Composes five 320 x 190 pictures, each on a fresh canvas that it returns. Paint goes on from
 * back to front: sky, distant shapes, nearer ground, then objects and details. Later draws
 * overwrite earlier ones, so moving a step changes what is hidden. Scattered items take their
 * places from `Hash` with fixed seeds, which makes the output repeat exactly. Gradients run in few
 * bands to hold down the number of colours, as `Quantise` accepts at most 256.
 */
#include "resources/picgen/Scenes.h"

#include <array>
#include <cmath>
#include <numbers>

#include "resources/picgen/Scenery.h"

namespace picgen {

Canvas DefaultScene() {
  Canvas c(320, 190, Rgb{});
  // Kept as a named paint because the sun's glow mixes into these same colours.
  const auto sky = [](double, double y) {
    return Gradient(Hex(0x3F7FCF), Hex(0xD2E8F6), y / 115.0, 18);
  };
  c.Draw(Rect(0, 0, 320, 190), sky);
  const std::array<double, 3> glow{30, 24, 19};
  // The rings shrink from 30 to 19 pixels while their tint rises from 0.2 to 0.6. Each mixes from
  // the plain sky, not from the ring under it, so tints don't add up and the widest must go first.
  for (std::size_t i = 0; i < glow.size(); ++i)
    c.Draw(Ellipse(262, 34, glow[i], glow[i]), [&, i](double x, double y) {
      return Mix(sky(x, y), Hex(0xFFFCEC), 0.2 * static_cast<double>(i + 1));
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
  // Each fir has a 23-pixel slot plus up to 12 pixels of jitter, and its foot sits 6 below the
  // ridge line so that it stands on the slope. The near hills go on afterwards and hide whatever
  // reaches below their edge.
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
    // At y = 126 the centre is x = 150. At y = 190 the sine is back near zero and the drift of 0.2
    // per row leaves it near x = 161.
    return 150 + 30 * std::sin((y - 126) * 0.05) + (y - 126) * 0.2;
  };
  // Half the width: 1 pixel at the top, about 24 at the bottom edge.
  const auto pathHalf = [](double y) { return 1.0 + (y - 126) * 0.36; };
  c.Draw([&](double x, double y) { return y >= 126 && std::abs(x - pathCentre(y)) < pathHalf(y); },
         [&](double x, double y) {
           const double edge = pathHalf(y) - std::abs(x - pathCentre(y));
           // `edge` is the distance in from the path's border. The darker rim widens from 1 pixel
           // to about 3.5, in keeping with the perspective.
           if (edge < 1 + (y - 126) * 0.04) return Hex(0xB89A6A);
           return Gradient(Hex(0xE4CFA0), Hex(0xD2B684), (y - 126) / 64, 3);
         });

  // Grass tufts and flowers, scattered by a fixed hash and kept off the path.
  for (int i = 0; i < 260; ++i) {
    const int x = static_cast<int>(Hash(i, 1, 11) % 320);
    const int y = 132 + static_cast<int>(Hash(i, 2, 11) % 58);
    // `y` starts at 132, but the near ridge can dip to 136, so spots above or just under its line
    // are dropped along with those on the path. Fewer than 260 plants may remain.
    if (y < near(x) + 4 || std::abs(x - pathCentre(y)) < pathHalf(y) + 2) continue;
    const std::array<Rgb, 4> flowers{Hex(0xF4E04A), Hex(0xFFFFFF), Hex(0xE2504A), Hex(0xC080E0)};
    if (i % 3 == 0) {
      c.Put(x, y, flowers[Hash(i, 3, 11) % flowers.size()]);
      c.Put(x, y + 1, Hex(0x2F7A2E));
    } else {
      c.Put(x, y, Hex(0x2F7A2E));
      // `y` can be 189 and `x` 319; `Put` ignores the pixels that then land outside.
      c.Put(x, y + 1, Hex(0x2F7A2E));
      c.Put(x + 1, y + 1, Hex(0x2F7A2E));
    }
  }

  c.Draw(Ellipse(66, 166, 34, 6), Hex(0x3A7A32));  // the big tree's shadow
  Tree(c, 64, 167, 1.3);
  // A shadow goes down before its tree, or it would cover the foot of the trunk.
  c.Draw(Ellipse(250, 138, 20, 3.5), Hex(0x4E8E3E));
  Tree(c, 250, 139, 0.75);
  Tree(c, 212, 128, 0.42);
  c.Draw(Ellipse(118, 150, 12, 7),
         RoundShade(118, 150, 12, 7, Hex(0x7CC052), Hex(0x4E9A3E), Hex(0x2F6A2E)));
  c.Draw(Ellipse(290, 178, 16, 9),
         RoundShade(290, 178, 16, 9, Hex(0x7CC052), Hex(0x4E9A3E), Hex(0x2F6A2E)));
  return c;
}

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
    // This has the frequency of the ridge's longer wave, with its phase moved by 0.6, or 0.6 /
    // 0.015 = 40 pixels. The shading thus rolls along with the hill; the dimmest columns start 0.3
    // further down the gradient.
    const double lit = 0.5 + 0.5 * std::sin(x * 0.015 + 2.6);
    return Gradient(Hex(0xFFFFFF), Hex(0xC8D6EA), (y - 130) / 60 + (1 - lit) * 0.3, 5);
  });
  Fir(c, 40, 168, 64, Hex(0x2E5446), Hex(0x426C5A), true);
  Fir(c, 282, 160, 52, Hex(0x2E5446), Hex(0x426C5A), true);
  // A snowman with stick arms and a scarf; a grey rim keeps white apart from white.
  const Rgb stick = Hex(0x6A4A30);
  // The arms come before the balls, whose rims then cover the inner ends.
  c.Draw(Polygon({{191, 141}, {178, 132}, {177, 133}, {190, 143}}), stick);
  c.Draw(Polygon({{209, 141}, {222, 131}, {223, 132}, {210, 143}}), stick);
  const std::array<std::array<double, 3>, 3> balls{{{162, 13, 11}, {144, 9, 8}, {130, 6.5, 6}}};
  // Bottom ball first: the rim of the next one up overwrites its top and draws the grey line
  // between them.
  for (const auto& [cy, rx, ry] : balls) {
    c.Draw(Ellipse(200, cy, rx + 1, ry + 1), Hex(0xA8B6CC));
    c.Draw(Ellipse(200, cy, rx, ry),
           RoundShade(200, cy, rx, ry, Hex(0xFFFFFF), Hex(0xF0F4FA), Hex(0xD6E0EE)));
  }
  c.Draw(Rect(193, 135, 207, 138), Hex(0xD03A3A));
  c.Draw(Rect(203, 135, 206, 143), Hex(0xB02C2C));
  c.Draw(Rect(193, 120, 207, 123), Hex(0x282830));
  c.Draw(Rect(195, 112, 205, 121), Hex(0x282830));
  c.Draw(Polygon({{201, 130}, {208, 132}, {201, 132}}), Hex(0xF08030));
  // `Rect` takes a pixel when its centre is inside, with the far edge excluded. From 199.5 to 201
  // that is columns 199 and 200, and 1.5 down is one row, so a button is 2 x 1 pixels.
  for (const double y : {141.0, 146.0, 151.0}) c.Draw(Rect(199.5, y, 201, y + 1.5), Hex(0x282830));
  // By the same rule each eye is a single pixel: 197.5 is inside, 198.5 is not.
  c.Draw(Rect(197, 128, 198.5, 129.5), Hex(0x282830));
  c.Draw(Rect(202, 128, 203.5, 129.5), Hex(0x282830));
  // Last, so flakes also fall in front of the trees and the snowman.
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
    // Stars stay in rows 0 to 109, above the highest point the hills can reach, 128 - 15 = 113.
    const int x = static_cast<int>(Hash(i, 0, 9) % 320), y = static_cast<int>(Hash(i, 1, 9) % 110);
    c.Put(x, y, i % 4 ? Hex(0xC8D0F0) : Hex(0xFFFFFF));
    // Every ninth star gets four dim neighbours and looks like a small cross.
    if (i % 9 == 0) {
      c.Put(x - 1, y, Hex(0x8890C0));
      c.Put(x + 1, y, Hex(0x8890C0));
      c.Put(x, y - 1, Hex(0x8890C0));
      c.Put(x, y + 1, Hex(0x8890C0));
    }
  }
  // The halo works out the sky colour again instead of reading the canvas, so it also wipes out
  // stars behind the moon. Its gradient must match the sky's above, or the disc would show a wrong
  // tint.
  c.Draw(Ellipse(240, 42, 24, 24), [](double, double y) {
    return Mix(Gradient(Hex(0x070C24), Hex(0x2C3C70), y / 130, 14), Hex(0x8090C0), 0.25);
  });
  // A crescent: the disc minus a smaller one shifted up and to the right. The cut-out part is left
  // unpainted and keeps the halo's colour.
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
    // Half-pixel bounds make the bars one pixel wide: only the centre at x + 4.5 lies in this
    // range.
    c.Draw(Rect(x + 4.5, 134, x + 5.5, 144), Hex(0x3A3040));
    c.Draw(Rect(x, 138.5, x + 10, 139.5), Hex(0x3A3040));
  }
  c.Draw(Rect(144, 140, 152, 160), Hex(0x5A4030));
  c.Draw(Polygon({{128, 160}, {138, 160}, {132, 190}, {112, 190}}),
         Hex(0x4A4232));  // light on the path
  return c;
}

Canvas Beach() {
  Canvas c(320, 190, Rgb{});
  c.Draw(Rect(0, 0, 320, 190),
         [](double, double y) { return Gradient(Hex(0x4C9CDC), Hex(0xCDEAF8), y / 100, 14); });
  c.Draw(Ellipse(80, 44, 16, 16), Hex(0xFFF0A0));
  Cloud(c, 200, 30, 1.0, Hex(0xFFFFFF), Hex(0xDCE6F2));
  c.Draw(Rect(0, 100, 320, 190), [](double x, double y) {
    // The sine passes 0.93 on roughly an eighth of the water. A fixed tint there, not a smooth
    // one, gives each of the six bands just one extra colour.
    const double wave = std::sin(x * 0.08 + y * 1.7) > 0.93 ? 0.35 : 0;
    return Mix(Gradient(Hex(0x2A78B4), Hex(0x4EB0D0), (y - 100) / 40, 6), Hex(0xFFFFFF), wave);
  });
  const auto shore = [](double x) {
    return 140 - 10 * std::sin(x * 0.012 + 0.5) + 2 * std::sin(x * 0.07);
  };
  // The surf starts 2 pixels above the sand's edge, and the sand then covers all but that strip.
  c.Below([&](double x) { return shore(x) - 2; }, 190, Hex(0xF4F8F8));  // surf
  c.Below(shore, 190, [](double, double y) {
    return Gradient(Hex(0xF2DCA6), Hex(0xDCBE80), (y - 130) / 60, 5);
  });
  // A palm leaning over the sand.
  for (int i = 0; i < 12; ++i) {
    // The trunk runs from (250, 176) to (276, 86), bending more towards the top. That end must
    // agree with `tx` and `ty` below, where the fronds start. Segments are about 8 pixels apart
    // and 10 tall, so they overlap.
    const double t = i / 11.0, x = 250 + 26 * t * t, y = 176 - 90 * t;
    c.Draw(Ellipse(x, y, 4.2 - t * 1.2, 5), i % 2 ? Hex(0x8A6238) : Hex(0xA47A48));
  }
  // Fronds droop from the crown: thick at the stem, thin at the tip.
  const double tx = 276, ty = 86;
  // Angle in radians, length in pixels, and droop as a share of the length.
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
      // The lift of 4 * t wins near the stem and the squared droop wins further out. The first
      // frond is slightly above the crown at t = 0.25 and about 13 pixels below it near the tip.
      const double fy = ty + std::sin(angle) * length * t * 0.4 + droop * length * t * t - 4 * t;
      c.Draw(Ellipse(fx, fy, 3.2 * (1 - t) + 0.7, 2.2 * (1 - t) + 0.7),
             i % 2 ? Hex(0x3E9A3A) : Hex(0x2E7A30));
    }
  }
  c.Draw(Ellipse(276, 88, 3, 3), Hex(0x6A4A2A));
  c.Draw(Ellipse(271, 90, 3, 3), Hex(0x7A5432));
  // A striped umbrella and a ball.
  c.Draw(Rect(120, 130, 122, 170), Hex(0x8A7A68));
  // The rectangle keeps the upper half of the ellipse, which makes the dome. It also hides the top
  // of the pole drawn before it.
  c.Draw(Both(Ellipse(121, 134, 26, 14), Rect(90, 118, 150, 134)), [](double x, double) {
    // Stripes are 8 pixels wide, counted from 95, the dome's left end; starting there keeps the
    // number from going negative.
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
  // Layer 0 is the distant row in one flat tone with roofs at 40 to 89. Layer 1 stands in front,
  // 40 pixels lower and shifted by half a 28-pixel slot, so the distant row shows over and between
  // its roofs.
  for (int layer = 0; layer < 2; ++layer) {
    for (int i = 0; i < 12; ++i) {
      // A separate seed for width, offset and roof keeps the three from varying together.
      const int w = 20 + static_cast<int>(Hash(i, layer, 21) % 22);
      const int x = i * 28 - 10 + layer * 14 + static_cast<int>(Hash(i, layer, 22) % 8);
      const int top = (layer ? 80 : 40) + static_cast<int>(Hash(i, layer, 23) % 50);
      const Rgb wall = layer ? walls[static_cast<std::size_t>(i) % 4] : Hex(0x8088A8);
      c.Draw(Rect(x, top, x + w, 160), wall);
      c.Draw(Rect(x + w - 3, top, x + w, 160), Mix(wall, Hex(0x202030), 0.3));
      // Windows stop short of the 3-pixel shaded side. A wall 20 wide fits two per row, at x + 3
      // and x + 9; a third would end at x + 18, past the limit of x + 17. About one in three is
      // lit, picked by its position.
      for (int wy = top + 5; wy < 150; wy += 8)
        for (int wx = x + 3; wx + 3 < x + w - 3; wx += 6)
          c.Draw(Rect(wx, wy, wx + 3, wy + 4),
                 Hash(wx, wy, 24) % 3 ? Mix(wall, Hex(0x101020), 0.4) : Hex(0xFFE08A));
    }
  }
  c.Draw(Rect(0, 160, 320, 166), Hex(0xA8A8B0));  // pavement
  c.Draw(Rect(0, 166, 320, 190), Hex(0x44464E));  // road
  // The last dash starts at 314 and is cut off by the canvas edge.
  for (int x = 6; x < 320; x += 28) c.Draw(Rect(x, 177, x + 14, 179), Hex(0xF0F0E8));
  for (const double x : {40.0, 150.0, 260.0}) {  // street lamps
    c.Draw(Rect(x, 128, x + 2, 162), Hex(0x2A2C34));
    c.Draw(Ellipse(x + 1, 128, 3.5, 3), Hex(0xFFF0B0));
  }
  return c;
}

}  // namespace picgen
