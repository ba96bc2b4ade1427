#pragma once

#include <cstdint>
#include <vector>

#include "TestFiles.h"

// Clip regions of many rectangles, as EMF files: the kind that once overran the heap inside
// the toolkit's rasteriser when a shape was filled through them.
namespace iconmeta {

struct ClipRect {
  int left, top, right, bottom;
};

// A comb of n teeth on a side x side picture: tooth i is the one-pixel column x = 2i from row
// i down to the bottom. Banded, it takes about n * n / 2 rectangles over side rows.
std::vector<ClipRect> CombRects(int n, int side);

// How the rectangles are written into the file; every layout covers the same pixels.
enum class ClipLayout {
  Sorted,       // as listed
  Shuffled,     // in a fixed pseudo-random order
  Overlapping,  // each tooth also as two overlapping halves, the list reversed
};
std::vector<ClipRect> Laid(std::vector<ClipRect> rects, ClipLayout layout);

// A side x side EMF: EXTSELECTCLIPRGN (RGN_COPY) with the rectangles, then the records of
// drawing.
std::vector<std::uint8_t> ClipRegionEmf(const std::vector<ClipRect>& rects, int side,
                                        const EmfBuilder& drawing);
// The same followed by one black rectangle over the whole picture, without a pen.
std::vector<std::uint8_t> ClipFillEmf(const std::vector<ClipRect>& rects, int side);

}  // namespace iconmeta
