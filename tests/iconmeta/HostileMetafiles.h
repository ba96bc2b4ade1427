#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Metafiles built to cost as much as a file of their kind can: each aims at one way a
// player can be made to stall (size, embedded bitmaps, clipping, far-away geometry).
namespace iconmeta {

struct HostileFile {
  std::string name;  // with its extension, for loading by name
  std::vector<std::uint8_t> bytes;
};

// A placeable WMF that claims side x side pixels and draws one rectangle over all of it.
std::vector<std::uint8_t> HugeWmf(int side);
// A 100 x 100 EMF whose records each decode an RLE bitmap of the largest size the bitmap
// reader accepts from its bytes; patternBrushes of them are made brushes instead.
std::vector<std::uint8_t> BitmapFloodEmf(int records, bool patternBrushes);
// The same as DIBSTRETCHBLT records of a WMF.
std::vector<std::uint8_t> BitmapFloodWmf(int records);
// A 100 x 100 EMF with kClipChurnStates saved states each holding another excluded small
// rectangle, then rounds of save, one more clip change and restore, then a white rectangle
// over all of it.
inline constexpr int kClipChurnStates = 255;
std::vector<std::uint8_t> ClipChurnEmf(int rounds);
bool InClipChurnHole(int x, int y);
// A 100 x 100 EMF filling (and stroking) a polygon of points scattered between -reach and
// +reach pixels on both axes.
std::vector<std::uint8_t> FarPolygonEmf(int points, int reach);

// One of each, at sizes that stalled the player before it had bounds.
std::vector<HostileFile> HostileSet();

}  // namespace iconmeta
