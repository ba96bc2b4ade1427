#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

namespace vcl::raster::text {

// One open font file, with the figures GDI reads from its tables (font units).
class Face {
 public:
  Face(FT_Face face, std::uint64_t id, std::string family);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Face Ft() const { return face_; }
  std::uint64_t Id() const { return id_; }
  const std::string& Family() const { return family_; }
  // The em in pixels glyphs are loaded at; set only when it changes (a TrueType size change
  // runs the font's hinting set-up).
  bool SetEm(int em);

  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0;  // OS/2; 0 when the font has none
  int averageWidth = 0;               // OS/2 xAvgCharWidth
  int strikeoutPosition = 0, strikeoutSize = 0;
  // The underline's middle below the baseline (negative) and its thickness, as the font's
  // post table gives them (FreeType's own position is moved half a thickness down).
  int underlinePosition = 0, underlineThickness = 0;
  bool hasGasp = false;
  int weight = 400;  // OS/2 usWeightClass, or 700 for a face FreeType calls bold
  bool italic = false;
  FT_CharMap symbolMap = nullptr;  // a symbol or built-in encoding beside Unicode
  double reach = 1;                // farthest ink from the origin, in ems
  // What the face's glyph slot holds as loaded.
  struct Slot {
    std::uint32_t glyph = ~0u;
    int em = 0;
    std::int32_t flags = 0;
  };
  Slot slot;

 private:
  FT_Face face_;
  std::uint64_t id_;
  std::string family_;
  int em_ = 0;
};

}  // namespace vcl::raster::text
