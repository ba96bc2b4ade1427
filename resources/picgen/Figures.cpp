/*
 * Paints small figures in code, back to front, so that later shapes cover earlier ones and the
 * order of the Draw calls matters. Each public function makes a canvas filled with its ground
 * colour, passes that colour to ProtectKey before drawing, paints and returns the canvas. The two
 * people share Person and differ in the Outfit they pass, while SampleTree leaves its drawing to
 * Tree.
 */
#include "resources/picgen/Figures.h"

#include <cmath>
#include <numbers>

#include "resources/picgen/Scenery.h"

namespace picgen {
namespace {

// People, 17 x 46: the stored template figure and a sample one in a dress.

struct Tones {
  // One material in three shades, handed to SideShade or RoundShade in this order; the dark one
  // also serves alone for edges such as cuffs and hems.
  Rgb light, mid, dark;
};

struct Outfit {
  // With a dress, legs colours the skirt, and the legs themselves take the skin tones.
  Tones top, legs, hair;
  Rgb shoe, shoeLight;
  bool dress = false;  // a skirt to the knees and bare legs instead of trousers
};

// Coordinates are fixed for a 17 x 46 canvas, with the body centred on x = 8.5. Both outfits share
// the pose; the dress flag changes the legs, waist and hair.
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
  // Bare legs are one unit narrower on the outside but keep the trouser shading span. The space
  // from x = 8 to 9 is left undrawn here, which keeps the legs apart.
  c.Draw(Rect(o.dress ? 6 : 5, 30, 8, 42), across(5, 8, legs));
  c.Draw(Rect(9, 30, o.dress ? 11 : 12, 42), across(9, 12, legs));
  if (!o.dress) {
    c.Draw(Rect(5, 41, 8, 42), legs.dark);  // turn-ups
    c.Draw(Rect(9, 41, 12, 42), legs.dark);
  }

  // Body, shoulders and arms; a belt with a buckle, or a flared skirt.
  c.Draw(Both(Rect(3, 13, 14, 17), Ellipse(8.5, 17.5, 5.6, 5.0)), across(3, 14, o.top));
  c.Draw(Rect(5, 15, 12, 26), across(5, 12, o.top));
  // Each sleeve's shading span reaches 0.6 past its inner edge, so the ramp is not completed
  // within the sleeve.
  c.Draw(Rect(2, 16, 4, 26), across(2, 4.6, o.top));
  c.Draw(Rect(13, 16, 15, 26), across(12.4, 15, o.top));
  c.Draw(Rect(2, 25, 4, 26), o.top.dark);  // cuffs
  c.Draw(Rect(13, 25, 15, 26), o.top.dark);
  c.Draw(Rect(7, 13, 10, 14), o.top.dark);  // collar
  if (o.dress) {
    // The skirt is drawn over the hips and upper legs down to y = 36, leaving bare leg from there
    // to the shoes at 42.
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

}  // namespace

Canvas TemplateFigure() {
  Canvas c(17, 46, kFigureGround);
  c.ProtectKey(kFigureGround);
  // dress is left out here and keeps its default of false, which selects trousers and a belt.
  Person(c, {.top = {Hex(0xE2585C), Hex(0xC8363C), Hex(0x8E2028)},
             .legs = {Hex(0x5677B4), Hex(0x3A5A96), Hex(0x24396A)},
             .hair = {Hex(0x94663A), Hex(0x6B4323), Hex(0x45291A)},
             .shoe = Hex(0x2E2622),
             .shoeLight = Hex(0x5A4C44)});
  return c;
}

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
  // 20 is half the canvas width and 59 its last row.
  Tree(c, 20, 59, 0.72);
  return c;
}

Canvas House() {
  const Rgb ground = Hex(0x00FFFF);
  Canvas c(40, 36, ground);
  c.ProtectKey(ground);
  // The chimney comes before the roof, whose slope then cuts across it: at x = 28 the roof edge is
  // near y = 8.7, above the chimney's lower end at 12.
  c.Draw(Rect(28, 3, 33, 12), SideShade(28, 33, Hex(0xB05A48), Hex(0x94483A), Hex(0x6E3428)));
  c.Draw(Rect(5, 16, 35, 35), SideShade(5, 35, Hex(0xF6EAD0), Hex(0xE8D6B0), Hex(0xC8B08A)));
  // Truncating y gives bands one unit high, every third one dark: y from 3 to 4 is dark, 4 to 6
  // light, 6 to 7 dark again.
  c.Draw(Polygon({{1, 18}, {20, 2}, {39, 18}}), [](double, double y) {
    return static_cast<int>(y) % 3 == 0 ? Hex(0x8A2E24) : Hex(0xB8443A);
  });
  c.Draw(Rect(17, 23, 24, 35), Hex(0x7A4A2A));  // door
  c.Draw(Rect(22, 29, 23, 30), Hex(0xE8C040));
  for (const double x : {8.0, 27.0}) {
    // A white block, then a pane inset by one unit, leaves the frame; the bars go on top of the
    // pane.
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
  // Tail and legs precede the body so that it hides their joins: at x = 7 the body reaches down to
  // y = 15.5, past the leg top at 14.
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
  // The shape is a test on a point: within 0.8 of a centre line that sways one unit either side of
  // x = 12. Over the stem's height that is nearly one full wave.
  c.Draw([](double x,
            double y) { return y > 12 && y < 31 && std::abs(x - 12 - std::sin(y * 0.3)) < 0.8; },
         stem);
  c.Draw(Ellipse(8, 23, 4, 1.6), leaf);
  c.Draw(Ellipse(16, 19, 4, 1.6), leaf);
  for (int i = 0; i < 6; ++i) {
    // Petals sit 60 degrees apart on a circle of radius 4.2, so the first is centred at (16.2, 10)
    // and the fourth at (7.8, 10). They share one shading centre, which makes them read as a
    // single bloom.
    const double a = i * std::numbers::pi / 3;
    c.Draw(Ellipse(12 + 4.2 * std::cos(a), 10 + 4.2 * std::sin(a), 2.9, 2.9),
           RoundShade(12, 10, 7, 7, Hex(0xFF8AB0), Hex(0xE8507E), Hex(0xB02E5A)));
  }
  // The petals stop 1.3 short of the centre; this disc of radius 2.4 covers the hole.
  c.Draw(Ellipse(12, 10, 2.4, 2.4), Hex(0xF8D040));
  c.Draw(Polygon({{5, 30}, {19, 30}, {17, 39}, {7, 39}}),
         SideShade(5, 19, Hex(0xE0885A), Hex(0xC86A3C), Hex(0x9A4C28)));
  // The rim comes last and hides both the stem's foot and the top edge of the pot.
  c.Draw(Rect(4, 29, 20, 31), Hex(0xB05A30));
  return c;
}

}  // namespace picgen
