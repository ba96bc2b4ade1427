#pragma once

#include <string>
#include <utility>

#include "vcl/graphics/Graphic.h"
#include "vcl/graphics/Surface.h"

// Text played the way the font tests read it: one run on a device, then where its ink lies.
namespace iconmeta {

// How the run is put: in black over its cell painted white (the starting state) or grey
// (128), or in white over the untouched picture.
enum class TextPut { BlackOnWhite, BlackOnGrey, WhiteOnNothing };

// One EXTTEXTOUTW of text at 10, 10 in a font of that face, height (negative: the em;
// positive: the character cell), average width and charset, played at 1000 x 200.
vcl::Surface PlayTextRun(const vcl::MetafileDeviceFactory& devices, const char* face, int height,
                         int width, int charset, const std::u16string& text, TextPut put);

// Ink: a dark pixel (text cells are painted white below it: the background mode starts
// opaque).
bool Ink(const vcl::Surface& s, int x, int y);
// The first and last columns (or rows) with ink; -1, -1 when none.
std::pair<int, int> InkExtent(const vcl::Surface& s, bool rows);
inline std::pair<int, int> InkColumns(const vcl::Surface& s) {
  return InkExtent(s, false);
}
inline std::pair<int, int> InkRows(const vcl::Surface& s) {
  return InkExtent(s, true);
}

}  // namespace iconmeta
