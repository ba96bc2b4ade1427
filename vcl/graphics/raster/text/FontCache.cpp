#include "vcl/graphics/raster/text/FontCache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <optional>

#include "vcl/graphics/raster/text/Face.h"

namespace vcl::raster::text {

namespace {

std::string Lowered(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// fontconfig's own configuration, loaded once per process (reading it takes about 0.1 s):
// the plays share it, each keeping its own matches.
FcConfig* Config() {
  static std::once_flag once;
  static FcConfig* config = nullptr;
  std::call_once(once, [] {
    if (FcInit()) config = FcConfigReference(nullptr);
  });
  return config;
}

// GDI's weights to fontconfig's.
int FcWeightOf(int weight) {
  return FcWeightFromOpenType(std::clamp(weight, 100, 900));
}

}  // namespace

Face::Face(FT_Face face, std::uint64_t id, std::string family)
    : face_(face), id_(id), family_(std::move(family)) {
  unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
    averageWidth = os2->xAvgCharWidth;
    strikeoutPosition = os2->yStrikeoutPosition;
    strikeoutSize = os2->yStrikeoutSize;
    if (os2->usWeightClass > 0) weight = os2->usWeightClass;
  } else if (face->style_flags & FT_STYLE_FLAG_BOLD) {
    weight = 700;
  }
  underlinePosition = face->underline_position;
  underlineThickness = face->underline_thickness;
  if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    underlinePosition = post->underlinePosition;
    underlineThickness = post->underlineThickness;
  }
  italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  FT_ULong length = 0;
  hasGasp = FT_Load_Sfnt_Table(face, TTAG_gasp, 0, nullptr, &length) == 0 && length >= 4;
  for (int i = 0; i < face->num_charmaps; ++i) {
    const FT_Encoding e = face->charmaps[i]->encoding;
    if (e == FT_ENCODING_MS_SYMBOL || e == FT_ENCODING_ADOBE_CUSTOM) {
      symbolMap = face->charmaps[i];
      if (e == FT_ENCODING_MS_SYMBOL) break;
    }
  }
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  const FT_BBox& b = face->bbox;
  const long far = std::max({std::labs(b.xMin), std::labs(b.xMax), std::labs(b.yMin),
                             std::labs(b.yMax), static_cast<long>(unitsPerEm)});
  reach = std::min(8.0, static_cast<double>(far) / unitsPerEm);
}

Face::~Face() = default;  // the pool below ends the FreeType face

bool Face::SetEm(int em) {
  if (em == em_) return true;
  if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em)) != 0) return false;
  em_ = em;
  return true;
}

namespace {

// Open font files, shared by the plays of the process: opening one and setting up its
// hinting costs more than a small picture's text. A play takes each face it uses for
// itself and gives it back at its end, so no face is used by two threads at once; opening
// and closing, which touch the one FreeType library, hold the pool's lock.
class FacePool {
 public:
  static FacePool& Get() {
    static FacePool pool;
    return pool;
  }

  std::shared_ptr<Face> Take(const std::string& key, const std::string& file, int index) {
    Face* face = nullptr;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (const auto found = idle_.find(key); found != idle_.end()) {
        face = found->second.release();
        idle_.erase(found);
      } else if (library_) {
        FT_Face ft = nullptr;
        if (FT_New_Face(library_, file.c_str(), index, &ft) != 0) return nullptr;
        if (!FT_IS_SCALABLE(ft)) {
          FT_Done_Face(ft);
          return nullptr;
        }
        face = new Face(ft, ++faces_, ft->family_name ? ft->family_name : "");
      }
    }
    if (!face) return nullptr;
    return std::shared_ptr<Face>(face, [this, key](Face* f) { Give(key, f); });
  }

 private:
  // Idle faces kept for later plays; more are closed.
  static constexpr std::size_t kIdle = 32;

  FacePool() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FacePool() {
    for (auto& [key, face] : idle_) Close(face.release());
    if (library_) FT_Done_FreeType(library_);
  }

  void Give(const std::string& key, Face* face) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (idle_.size() < kIdle) {
      idle_.emplace(key, std::unique_ptr<Face>(face));
      return;
    }
    Close(face);
  }
  static void Close(Face* face) {
    const FT_Face ft = face->Ft();
    delete face;
    FT_Done_Face(ft);
  }

  std::mutex lock_;
  FT_Library library_ = nullptr;
  std::unordered_multimap<std::string, std::unique_ptr<Face>> idle_;
  std::uint64_t faces_ = 0;
};

}  // namespace

std::size_t FontCache::KeyHash::operator()(const GlyphKey& k) const {
  std::uint64_t h = k.face * 0x9E3779B97F4A7C15ull;
  for (const std::uint64_t v :
       {static_cast<std::uint64_t>(k.em), static_cast<std::uint64_t>(k.glyph),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.xx)),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.xy)),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.yx)),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.yy)),
        static_cast<std::uint64_t>(k.mono * 2 + k.bold)})
    h = (h ^ v) * 0x100000001B3ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t FontCache::KeyHash::operator()(const AdvanceKey& k) const {
  std::uint64_t h = k.face * 0x9E3779B97F4A7C15ull;
  for (const std::uint64_t v :
       {static_cast<std::uint64_t>(k.em), static_cast<std::uint64_t>(k.glyph),
        static_cast<std::uint64_t>(k.mono * 2 + k.bold)})
    h = (h ^ v) * 0x100000001B3ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

FontCache::FontCache() : FontCache(Limits{}) {}

FontCache::FontCache(const Limits& limits) : limits_(limits) {}

FontCache::~FontCache() = default;

void FontCache::StartOver() {
  names_.clear();
  anonymous_.clear();
  faces_.clear();
  coverage_.clear();
  advances_.clear();
  coverageBytes_ = 0;
}

std::shared_ptr<Face> FontCache::Open(const std::string& file, int index) {
  const std::string key = file + '\n' + std::to_string(index);
  if (const auto found = faces_.find(key); found != faces_.end()) return found->second;
  if (faces_.size() >= limits_.faces) StartOver();
  ++work_.facesOpened;
  std::shared_ptr<Face> face = FacePool::Get().Take(key, file, index);
  if (face) faces_.emplace(key, face);
  return face;
}

bool FontCache::InstalledFamily(const std::string& lowered) {
  if (!familiesListed_) {
    familiesListed_ = true;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = Config() ? FcFontList(Config(), all, fields) : nullptr) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
             ++n)
          families_.push_back(Lowered(reinterpret_cast<const char*>(name)));
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(fields);
    FcPatternDestroy(all);
    std::sort(families_.begin(), families_.end());
  }
  return std::binary_search(families_.begin(), families_.end(), lowered);
}

namespace {

struct FontFile {
  std::string path;  // empty: nothing matched
  int index = 0;
};

// fontconfig's answer for a name and style, memoised for the process: the answer depends
// only on the configuration, which a process reads once, and a search costs about 0.1 ms.
// Bounded; every play still counts each name it matches as a match of its own.
FontFile Search(const std::string& family, int weight, bool italic) {
  static std::mutex lock;
  static std::unordered_map<std::string, FontFile> known;
  constexpr std::size_t kKnown = 4096;
  const std::string key = family + '\n' + std::to_string(weight) + (italic ? 'i' : 'r');
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto found = known.find(key); found != known.end()) return found->second;
  }
  FontFile file;
  FcConfig* config = Config();
  if (!config) return file;
  FcPattern* pattern = FcPatternCreate();
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightOf(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (found) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
      file.path = reinterpret_cast<const char*>(path);
      FcPatternGetInteger(found, FC_INDEX, 0, &file.index);
    }
    FcPatternDestroy(found);
  }
  const std::lock_guard<std::mutex> hold(lock);
  if (known.size() >= kKnown) known.clear();
  known.emplace(key, file);
  return file;
}

}  // namespace

FontMatch FontCache::Match(const std::string& family, int weight, bool italic) {
  FontMatch match;
  ++work_.fontMatches;
  const FontFile file = Search(family, weight, italic);
  if (file.path.empty()) return match;
  match.face = Open(file.path, file.index);
  // GDI makes a bold face up from 600 on, an italic one whenever the family has none
  // (fontconfig's own synthesis of them is left aside: the face's tables say what it is).
  if (match.face) {
    match.family = match.face->Family();
    match.emboldened = weight >= 600 && match.face->weight < 600;
    match.slanted = italic && !match.face->italic;
    match.standIn = family.empty() || Lowered(match.family) != Lowered(family);
  }
  return match;
}

const FontMatch* FontCache::Find(const std::string& family, int weight, bool italic) {
  // GDI matches face names regardless of case; fontconfig's weights are coarser than GDI's.
  const std::string style = '\n' + std::to_string(FcWeightOf(weight)) + (italic ? 'i' : 'r');
  const std::string key = Lowered(family) + style;
  if (const auto found = names_.find(key); found != names_.end())
    return found->second.face ? &found->second : nullptr;
  if (names_.size() >= limits_.names) names_.clear();

  // Past the play's share of full matches, a name that is no installed family is matched
  // as no name at all, once.
  if (!family.empty() && fullMatches_ >= limits_.fullMatches && !InstalledFamily(Lowered(family))) {
    auto plain = anonymous_.find(style);
    if (plain == anonymous_.end())
      plain = anonymous_.emplace(style, Match("", weight, italic)).first;
    const FontMatch& kept = names_.emplace(key, plain->second).first->second;
    return kept.face ? &kept : nullptr;
  }
  ++fullMatches_;
  const FontMatch& kept = names_.emplace(key, Match(family, weight, italic)).first->second;
  return kept.face ? &kept : nullptr;
}

namespace {

// The glyphs and advances the process's plays have worked out, for the plays after them:
// hinting a glyph costs more than drawing it. Faces are told apart by their id, which no two
// faces of the process share. Bounded: past its limits it starts over.
class GlyphStore {
 public:
  using Coverage = FontCache::Coverage;
  static GlyphStore& Get() {
    static GlyphStore store;
    return store;
  }
  std::shared_ptr<const Coverage> Find(const FontCache::GlyphKey& key) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto found = coverage_.find(key);
    return found == coverage_.end() ? nullptr : found->second;
  }
  void Keep(const FontCache::GlyphKey& key, std::shared_ptr<const Coverage> coverage) {
    const std::size_t bytes = coverage->levels.size() + sizeof(Coverage) + sizeof(key);
    const std::lock_guard<std::mutex> hold(lock_);
    if (bytes_ + bytes > kBytes) {
      coverage_.clear();
      bytes_ = 0;
    }
    bytes_ += bytes;
    coverage_.insert_or_assign(key, std::move(coverage));
  }
  std::optional<int> Find(const FontCache::AdvanceKey& key) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto found = advances_.find(key);
    if (found == advances_.end()) return std::nullopt;
    return found->second;
  }
  void Keep(const FontCache::AdvanceKey& key, int advance) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (advances_.size() >= kAdvances) advances_.clear();
    advances_.insert_or_assign(key, advance);
  }

 private:
  static constexpr std::size_t kBytes = std::size_t{64} << 20;
  static constexpr std::size_t kAdvances = std::size_t{1} << 20;
  std::mutex lock_;
  std::unordered_map<FontCache::GlyphKey, std::shared_ptr<const Coverage>, FontCache::KeyHash>
      coverage_;
  std::unordered_map<FontCache::AdvanceKey, int, FontCache::KeyHash> advances_;
  std::size_t bytes_ = 0;
};

}  // namespace

const FontCache::Coverage* FontCache::FindCoverage(const GlyphKey& key) {
  if (const auto found = coverage_.find(key); found != coverage_.end()) return found->second.get();
  std::shared_ptr<const Coverage> known = GlyphStore::Get().Find(key);
  if (!known) return nullptr;
  // Counted as rendered, so that a play costs the same whatever plays came before it.
  ++work_.glyphRenders;
  work_.renderedPixels += known->levels.size();
  const std::size_t bytes = known->levels.size() + sizeof(Coverage) + sizeof(GlyphKey);
  if (coverageBytes_ + bytes > limits_.glyphBytes) {
    coverage_.clear();
    coverageBytes_ = 0;
  }
  coverageBytes_ += bytes;
  return coverage_.insert_or_assign(key, std::move(known)).first->second.get();
}

const FontCache::Coverage* FontCache::KeepCoverage(const GlyphKey& key, Coverage coverage) {
  const std::size_t bytes = coverage.levels.size() + sizeof(Coverage) + sizeof(GlyphKey);
  if (coverageBytes_ + bytes > limits_.glyphBytes) {
    coverage_.clear();
    coverageBytes_ = 0;
  }
  coverageBytes_ += bytes;
  auto kept = std::make_shared<const Coverage>(std::move(coverage));
  GlyphStore::Get().Keep(key, kept);
  return coverage_.insert_or_assign(key, std::move(kept)).first->second.get();
}

const int* FontCache::FindAdvance(const AdvanceKey& key) {
  if (const auto found = advances_.find(key); found != advances_.end()) return &found->second;
  const std::optional<int> known = GlyphStore::Get().Find(key);
  if (!known) return nullptr;
  ++work_.glyphLoads;
  if (advances_.size() >= limits_.glyphBytes / 64) advances_.clear();
  return &(advances_[key] = *known);
}

void FontCache::KeepAdvance(const AdvanceKey& key, int advance) {
  if (advances_.size() >= limits_.glyphBytes / 64) advances_.clear();
  advances_[key] = advance;
  GlyphStore::Get().Keep(key, advance);
}

}  // namespace vcl::raster::text
