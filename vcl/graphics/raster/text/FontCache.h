#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// What the text of one play costs, counted as it happens so the work budget can charge it.
namespace vcl::raster::text {

struct TextWork {
  std::uint64_t fontMatches = 0;     // fontconfig searches (the costly part of a new face name)
  std::uint64_t facesOpened = 0;     // font files opened by FreeType
  std::uint64_t glyphLoads = 0;      // outlines loaded and hinted (advances included)
  std::uint64_t glyphRenders = 0;    // outlines turned into coverage
  std::uint64_t renderedPixels = 0;  // the coverage those made, in pixels
  std::uint64_t glyphsDrawn = 0;     // glyphs handed to a sink
  std::uint64_t coveragePixels = 0;  // their coverage's area
};

class Face;

// A face name matched to a font file, and what GDI makes up where the file lacks the style:
// a bold or italic asked of a family that has no such face is drawn emboldened or slanted.
struct FontMatch {
  std::shared_ptr<Face> face;
  std::string family;  // the file's own family name
  bool emboldened = false;
  bool slanted = false;
  // The file's family is not the one asked for (Liberation Sans for Arial): the tables'
  // figures that differ between a font and its stand-in are worked out again.
  bool standIn = false;
};

// The fonts of one play: each face name matched once through fontconfig, each file opened
// once, each glyph rasterised once per size and turn. Everything is bounded: past its limits
// the cache starts over, so a file naming thousands of fonts costs its matches and no more.
class FontCache {
 public:
  struct Limits {
    std::size_t names = 1024;                        // face name, weight and slant to match
    std::size_t faces = 64;                          // open font files
    std::size_t glyphBytes = std::size_t{32} << 20;  // kept coverage
    // Names are matched in full (fontconfig's substitutions and scoring, about 0.1 ms) this
    // many times a play; past that, a name that is no installed family takes the default
    // face at once, as GDI gives a name it does not know its default font.
    std::size_t fullMatches = 512;
  };

  FontCache();
  explicit FontCache(const Limits& limits);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font for a face name (UTF-8), weight (100-900) and slant; null when no font at all
  // is installed. The match stays valid until the next Find.
  const FontMatch* Find(const std::string& family, int weight, bool italic);

  // What the play's text has cost so far; the difference across a run is that run's cost.
  const TextWork& Work() const { return work_; }
  TextWork& MutableWork() { return work_; }

  // One glyph's coverage, in 17 levels, with its top-left corner relative to the glyph's
  // origin pixel (y down).
  struct Coverage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> levels;
  };
  struct GlyphKey {
    std::uint64_t face;
    int em;
    std::uint32_t glyph;
    std::int32_t xx, xy, yx, yy;  // the turn, stretch and slant (16.16)
    bool mono, bold;
    bool operator==(const GlyphKey&) const = default;
  };
  struct AdvanceKey {
    std::uint64_t face;
    int em;
    std::uint32_t glyph;
    bool mono, bold;
    bool operator==(const AdvanceKey&) const = default;
  };
  // Kept coverage and advances (26.6 pixels, hinted), for the text renderer. What an earlier
  // play of the process worked out is taken from there, and counted as this play's work.
  const Coverage* FindCoverage(const GlyphKey& key);
  const Coverage* KeepCoverage(const GlyphKey& key, Coverage coverage);
  const int* FindAdvance(const AdvanceKey& key);
  void KeepAdvance(const AdvanceKey& key, int advance);

  struct KeyHash {
    std::size_t operator()(const GlyphKey& k) const;
    std::size_t operator()(const AdvanceKey& k) const;
  };

 private:
  FontMatch Match(const std::string& family, int weight, bool italic);
  std::shared_ptr<Face> Open(const std::string& file, int index);
  void StartOver();
  bool InstalledFamily(const std::string& lowered);

  Limits limits_;
  std::unordered_map<std::string, FontMatch> names_;
  std::unordered_map<std::string, FontMatch> anonymous_;  // by weight and slant
  std::unordered_map<std::string, std::shared_ptr<Face>> faces_;
  std::unordered_map<GlyphKey, std::shared_ptr<const Coverage>, KeyHash> coverage_;
  std::unordered_map<AdvanceKey, int, KeyHash> advances_;
  std::size_t coverageBytes_ = 0;
  std::size_t fullMatches_ = 0;
  std::vector<std::string> families_;  // installed, lower case, sorted; listed when first needed
  bool familiesListed_ = false;
  TextWork work_;
};

}  // namespace vcl::raster::text
