#include "tools/gdiref/Reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "vcl/backends/win32/Win.h"
#include "vcl/graphics/codecs/BmpLayout.h"
#include "vcl/graphics/metafile/AverageWidth.h"

namespace gdiref {

namespace {

namespace fh = vcl::codec::bmp::file_header;
namespace ih = vcl::codec::bmp::info_header;

std::uint32_t U16(const Bytes& b, std::size_t at) {
  return at + 2 <= b.size() ? b[at] | (std::uint32_t{b[at + 1]} << 8) : 0;
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}
std::int32_t S16(const Bytes& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(b, at)));
}

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;

enum class Kind { Emf, Wmf, Icon, Bmp, Unknown };

Kind KindOf(const Bytes& b) {
  if (U32(b, 0) == 1 && U32(b, 40) == 0x464D4520) return Kind::Emf;
  if (U32(b, 0) == kPlaceableKey) return Kind::Wmf;
  if ((U16(b, 0) == 1 || U16(b, 0) == 2) && U16(b, 2) == 9) return Kind::Wmf;
  if (U16(b, 0) == 0 && (U16(b, 2) == 1 || U16(b, 2) == 2) && U16(b, 4) > 0) return Kind::Icon;
  if (b.size() > 2 && b[0] == 'B' && b[1] == 'M') return Kind::Bmp;
  return Kind::Unknown;
}

// Wine draws nothing for an EMF that selects a metric mapping mode (MM_LOMETRIC to
// MM_TWIPS): such files are left out rather than judged against an empty picture.
bool UsesMetricMode(const Bytes& file) {
  for (std::size_t at = 0; at + 12 <= file.size();) {
    const std::uint32_t type = U32(file, at), size = U32(file, at + 4);
    if (type == EMR_SETMAPMODE) {
      const std::uint32_t mode = U32(file, at + 8);
      if (mode >= MM_LOMETRIC && mode <= MM_TWIPS) return true;
    }
    if (type == EMR_EOF || size < 8 || size % 4) break;
    at += size;
  }
  return false;
}

int CALLBACK CountFaces(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return 1;
}

// Wine has no Symbol font of its own, and for that name it takes only a font of the symbol
// charset, whatever charset is asked for. The URW stand-in (metric-compatible with Windows'
// Symbol, its glyphs at the byte codes) is not one, even given that name by a font
// replacement, so Symbol text lands in a Latin font (a delta drawn as D). Asked for by its
// own name in the ANSI charset, the stand-in draws it.
bool WithoutSymbolFont() {
  static const bool without = [] {
    LOGFONTW want{};
    want.lfCharSet = SYMBOL_CHARSET;
    std::wcscpy(want.lfFaceName, L"Symbol");
    HDC dc = CreateCompatibleDC(nullptr);
    int count = 0;
    EnumFontFamiliesExW(dc, &want, CountFaces, reinterpret_cast<LPARAM>(&count), 0);
    DeleteDC(dc);
    return count == 0;
  }();
  return without;
}

// Wine's stand-ins for the Windows fonts (it names them as the fonts they stand for) report
// an average character width of their own (Liberation Sans 1208/2048 em where Arial has
// 904), and Wine stretches a font given a width by it. Windows' figure for its fonts is the
// weighted average of the lowercase letters and the space, which the stand-ins' advances
// give: the width that gives Windows' stretch on Wine's font, or 0 when that cannot be told.
LONG WindowsWidth(const LOGFONTW& font) {
  LOGFONTW probe = font;
  probe.lfHeight = -1000;
  probe.lfWidth = probe.lfEscapement = probe.lfOrientation = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT measured = CreateFontIndirectW(&probe);
  const HGDIOBJ old = SelectObject(dc, measured);
  TEXTMETRICW metrics{};
  INT widths[27] = {};
  const bool measuredOk = GetTextMetricsW(dc, &metrics) &&
                          GetCharWidth32W(dc, L'a', L'z', widths) &&
                          GetCharWidth32W(dc, L' ', L' ', &widths[26]);
  SelectObject(dc, old);
  DeleteObject(measured);
  DeleteDC(dc);
  if (!measuredOk) return 0;
  const double weighted = vcl::meta::WeightedAverageWidth(
      [&](char16_t c) { return widths[c == u' ' ? 26 : c - u'a']; });
  if (weighted <= 0) return 0;
  return static_cast<LONG>(std::lround(font.lfWidth * metrics.tmAveCharWidth / weighted));
}

// The font in slot made again where Wine's fonts would draw it otherwise than Windows' do.
void AsWindowsFont(HGDIOBJ& slot) {
  LOGFONTW font{};
  if (!slot || GetObjectType(slot) != OBJ_FONT || !GetObjectW(slot, sizeof font, &font)) return;
  bool changed = false;
  // Windows gives its Symbol font for the name in the symbol charset and in the default one.
  if ((font.lfCharSet == SYMBOL_CHARSET || font.lfCharSet == DEFAULT_CHARSET) &&
      _wcsicmp(font.lfFaceName, L"Symbol") == 0 && WithoutSymbolFont()) {
    font.lfCharSet = DEFAULT_CHARSET;
    std::wcscpy(font.lfFaceName, L"Standard Symbols PS");
    changed = true;
  }
  if (font.lfWidth != 0) {
    if (const LONG width = WindowsWidth(font)) {
      font.lfWidth = width;
      changed = true;
    }
  }
  if (!changed) return;
  if (HFONT remade = CreateFontIndirectW(&font)) {
    DeleteObject(slot);
    slot = remade;
  }
}

// Wine leaves the handles of EMR_EXTCREATEPEN empty, so everything stroked with such a pen
// would be missing from the reference: the pen is made here from the record's own fields.
int CALLBACK PlayRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* rec, int objects, LPARAM) {
  PlayEnhMetaFileRecord(dc, table, rec, static_cast<UINT>(objects));
  if (rec->iType == EMR_EXTCREATEFONTINDIRECTW && rec->nSize >= 12) {
    DWORD slot;
    std::memcpy(&slot, reinterpret_cast<const std::uint8_t*>(rec) + 8, 4);
    if (slot < static_cast<DWORD>(objects)) AsWindowsFont(table->objectHandle[slot]);
    return 1;
  }
  // The record as stored: ihPen, four bitmap fields, then a 32-bit EXTLOGPEN (the SDK's
  // struct has a pointer-sized hatch field, so it does not fit a 64-bit build).
  constexpr std::size_t kPen = 8, kStyle = 28, kEntries = 52;
  if (rec->iType != EMR_EXTCREATEPEN || rec->nSize < kEntries) return 1;
  const auto* base = reinterpret_cast<const std::uint8_t*>(rec);
  auto field = [&](std::size_t at) {
    DWORD v;
    std::memcpy(&v, base + at, 4);
    return v;
  };
  const DWORD slot = field(kPen);
  if (slot >= static_cast<DWORD>(objects) || table->objectHandle[slot]) return 1;
  const DWORD style = field(kStyle), width = field(kStyle + 4), brushStyle = field(kStyle + 8);
  const DWORD entries =
      std::min<DWORD>(field(kStyle + 20), static_cast<DWORD>((rec->nSize - kEntries) / 4));
  LOGBRUSH brush{brushStyle, field(kStyle + 12), field(kStyle + 16)};
  // A pattern pen's bitmap is the record's DIB, its header and bits packed together here.
  std::vector<std::uint8_t> packed;
  if (brushStyle == BS_PATTERN || brushStyle == BS_DIBPATTERN || brushStyle == BS_DIBPATTERNPT) {
    const DWORD offBmi = field(12), cbBmi = field(16), offBits = field(20), cbBits = field(24);
    if (cbBmi == 0 || offBmi > rec->nSize || cbBmi > rec->nSize - offBmi || offBits > rec->nSize ||
        cbBits > rec->nSize - offBits)
      return 1;
    packed.assign(base + offBmi, base + offBmi + cbBmi);
    packed.insert(packed.end(), base + offBits, base + offBits + cbBits);
    brush = {BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(packed.data())};
  } else if (brushStyle != BS_SOLID && brushStyle != BS_HATCHED && brushStyle != BS_NULL) {
    return 1;
  }
  std::vector<DWORD> dashes;
  const bool userStyle = (style & PS_STYLE_MASK) == PS_USERSTYLE;
  for (DWORD i = 0; userStyle && i < entries; ++i) dashes.push_back(field(kEntries + 4 * i));
  table->objectHandle[slot] = ExtCreatePen(style, width, &brush, static_cast<DWORD>(dashes.size()),
                                           dashes.empty() ? nullptr : dashes.data());
  return 1;
}

bool DrawEmf(HDC dc, const Bytes& file, int w, int h) {
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(file.size()), file.data());
  if (!emf) return false;
  const RECT area{0, 0, w, h};
  EnumEnhMetaFile(dc, emf, PlayRecord, nullptr, &area);
  DeleteEnhMetaFile(emf);
  return true;
}

void MapWmf(HDC dc, const Bytes& file, int vx, int vy, int vw, int vh) {
  SetMapMode(dc, MM_ANISOTROPIC);
  if (U32(file, 0) == kPlaceableKey) {
    const int left = S16(file, 6), top = S16(file, 8);
    SetWindowOrgEx(dc, left, top, nullptr);
    SetWindowExtEx(dc, S16(file, 10) - left, S16(file, 12) - top, nullptr);
  }
  // Without a placeable header the file's own window records set the window.
  SetViewportOrgEx(dc, vx, vy, nullptr);
  SetViewportExtEx(dc, vw, vh, nullptr);
}

// Text is left out of the drawn bounds, as our program leaves it out.
int CALLBACK PlayAllButText(HDC dc, HANDLETABLE* table, METARECORD* rec, int objects, LPARAM) {
  if (rec->rdFunction != META_TEXTOUT && rec->rdFunction != META_EXTTEXTOUT)
    PlayMetaFileRecord(dc, table, rec, static_cast<UINT>(objects));
  return 1;
}

// A font record takes the first free slot; its font is fixed as in an EMF.
int CALLBACK PlayFixingFonts(HDC dc, HANDLETABLE* table, METARECORD* rec, int objects, LPARAM) {
  std::vector<HGDIOBJ> before;
  if (rec->rdFunction == META_CREATEFONTINDIRECT)
    before.assign(table->objectHandle, table->objectHandle + objects);
  PlayMetaFileRecord(dc, table, rec, static_cast<UINT>(objects));
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (table->objectHandle[i] != before[i]) AsWindowsFont(table->objectHandle[i]);
  }
  return 1;
}

// What the file draws, in pixels of the output, as GDI records it into an EMF; nothing when
// that fails.
std::optional<RECT> DrawnBounds(HMETAFILE wmf, const Bytes& file, int w, int h) {
  HDC rec = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  if (!rec) return std::nullopt;
  MapWmf(rec, file, 0, 0, w, h);
  EnumMetaFile(rec, wmf, PlayAllButText, 0);
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  if (!emf) return std::nullopt;
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  DeleteEnhMetaFile(emf);
  const RECTL& b = header.rclBounds;
  if (b.right < b.left || b.bottom < b.top) return std::nullopt;
  return RECT{b.left, b.top, b.right + 1, b.bottom + 1};
}

// Our program shows a WMF that draws outside its own box whole, its drawn bounds fitted to
// the output (a deliberate choice, not GDI's): the reference does the same, so the
// comparison judges the drawing and not that choice.
bool DrawWmf(HDC dc, const Bytes& file, int w, int h) {
  const std::size_t start = U32(file, 0) == kPlaceableKey ? kPlaceableSize : 0;
  if (file.size() < start + 18) return false;
  HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(file.size() - start), file.data() + start);
  if (!wmf) return false;
  int vx = 0, vy = 0, vw = w, vh = h;
  if (const std::optional<RECT> b = DrawnBounds(wmf, file, w, h)) {
    constexpr int kSlack = 1;
    const int bw = b->right - b->left, bh = b->bottom - b->top;
    if ((b->left < -kSlack || b->top < -kSlack || b->right > w + kSlack ||
         b->bottom > h + kSlack) &&
        bw > 0 && bh > 0) {
      vw = MulDiv(w, w, bw);
      vh = MulDiv(h, h, bh);
      vx = -MulDiv(b->left, w, bw);
      vy = -MulDiv(b->top, h, bh);
    }
  }
  MapWmf(dc, file, vx, vy, vw, vh);
  EnumMetaFile(dc, wmf, PlayFixingFonts, 0);
  DeleteMetaFile(wmf);
  return true;
}

struct IconEntry {
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
};

constexpr std::uint32_t kPngSignature = 0x474E5089;

// The entry our loader shows: the largest, then the deepest colour, then the first.
std::optional<IconEntry> ShownEntry(const Bytes& file) {
  const std::size_t count = U16(file, 4);
  std::optional<IconEntry> best;
  std::uint64_t bestKey = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    if (at + 16 > file.size()) break;
    const std::uint32_t side =
        std::max(file[at] ? file[at] : 256u, file[at + 1] ? file[at + 1] : 256u);
    const std::uint32_t offset = U32(file, at + 12), size = U32(file, at + 8);
    if (offset > file.size() || size > file.size() - offset || size < 8) continue;
    // The depth in the image itself: the directory's is often left zero.
    std::uint32_t bits = U16(file, at + 6);
    if (U32(file, offset) == 40) bits = U16(file, offset + 14);
    if (U32(file, offset) == kPngSignature) bits = 32;
    const std::uint64_t key = (std::uint64_t{side} << 16) | bits;
    if (!best || key > bestKey) best = IconEntry{offset, size}, bestKey = key;
  }
  return best;
}

// Wine swaps red and blue in a PNG entry without an alpha channel (colour type 2, RGB, or 3,
// palette), and not always: such icons are left out rather than judged on a coin's toss.
bool ShowsRgbPng(const Bytes& file) {
  const std::optional<IconEntry> entry = ShownEntry(file);
  constexpr std::size_t kColourType = 25;  // signature, IHDR length and type, size, depth
  return entry && U32(file, entry->offset) == kPngSignature && entry->size > kColourType &&
         (file[entry->offset + kColourType] == 2 || file[entry->offset + kColourType] == 3);
}

bool DrawIcon(HDC dc, const Bytes& file, int w, int h) {
  const std::optional<IconEntry> entry = ShownEntry(file);
  if (!entry) return false;
  HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(file.data() + entry->offset), entry->size,
                                        TRUE, 0x00030000, w, h, LR_DEFAULTCOLOR);
  if (!icon) return false;
  DrawIconEx(dc, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
  return true;
}

void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Our loader keeps an RLE picture as the platform keeps a loaded bitmap: decoded into a
// bitmap of the file's own depth whose bits start at zero, so each pixel the data skips or
// never reaches shows palette entry 0. GDI decodes it into such a bitmap here; played
// straight onto the output, those pixels would keep whatever lay below instead.
bool DrawRleBmp(HDC dc, const Bytes& file, int w, int h, int bw, int bh) {
  const std::uint32_t headerSize = U32(file, fh::kSize + ih::kHeaderSize);
  const std::uint32_t depth = U16(file, fh::kSize + ih::kBitCount);
  if (headerSize < ih::kSize || (depth != 4 && depth != 8)) return false;
  std::uint32_t colours = U32(file, fh::kSize + ih::kColoursUsed);
  if (colours == 0 || colours > (1u << depth)) colours = 1u << depth;
  const std::uint64_t infoEnd = fh::kSize + std::uint64_t{headerSize} + 4 * colours;
  const std::uint32_t bitsAt = U32(file, fh::kDataOffset);
  if (infoEnd > file.size() || bitsAt >= file.size()) return false;
  std::vector<std::uint8_t> rle(file.begin() + fh::kSize,
                                file.begin() + static_cast<std::ptrdiff_t>(infoEnd));
  // The data is what the file holds, whatever the header claims.
  PutU32(rle, ih::kImageSize, static_cast<std::uint32_t>(file.size() - bitsAt));
  std::vector<std::uint8_t> plain = rle;
  PutU32(plain, ih::kCompression, BI_RGB);
  PutU32(plain, ih::kImageSize, 0);
  const auto* plainInfo = reinterpret_cast<const BITMAPINFO*>(plain.data());
  void* pixels = nullptr;
  HBITMAP decoded = CreateDIBSection(dc, plainInfo, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!decoded) return false;
  const bool ok =
      SetDIBits(dc, decoded, 0, static_cast<UINT>(bh), file.data() + bitsAt,
                reinterpret_cast<const BITMAPINFO*>(rle.data()), DIB_RGB_COLORS) != 0 &&
      GdiFlush() &&
      StretchDIBits(dc, 0, 0, w, h, 0, 0, bw, bh, pixels, plainInfo, DIB_RGB_COLORS, SRCCOPY) != 0;
  DeleteObject(decoded);
  return ok;
}

// Straight from the file's header and bits: LoadImage draws top-down files black.
bool DrawBmp(HDC dc, const Bytes& file, int w, int h) {
  if (file.size() < 14 + 12) return false;
  const std::uint32_t bitsAt = U32(file, 10);
  if (bitsAt >= file.size()) return false;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + 14);
  int bw = 0, bh = 0;
  if (U32(file, 14) == 12) {
    bw = static_cast<int>(U16(file, 18));
    bh = static_cast<int>(U16(file, 20));
  } else {
    bw = static_cast<std::int32_t>(U32(file, 18));
    bh = std::abs(static_cast<std::int32_t>(U32(file, 22)));
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  if (U32(file, 14) >= ih::kSize) {
    const std::uint32_t compression = U32(file, fh::kSize + ih::kCompression);
    if (compression == BI_RLE8 || compression == BI_RLE4) return DrawRleBmp(dc, file, w, h, bw, bh);
  }
  return StretchDIBits(dc, 0, 0, w, h, 0, 0, bw, bh, file.data() + bitsAt, info, DIB_RGB_COLORS,
                       SRCCOPY) != 0;
}

// A memory DC drawing into a 32-bit top-down DIB section.
class DibDc {
 public:
  DibDc(int w, int h) : dc_(CreateCompatibleDC(nullptr)) {
    const BITMAPINFO bi = TopDownDib32(w, h);
    void* bits = nullptr;
    dib_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib_) old_ = SelectObject(dc_, dib_);
    px_ = static_cast<std::uint32_t*>(bits);
  }
  ~DibDc() {
    if (dib_) {
      SelectObject(dc_, old_);
      DeleteObject(dib_);
    }
    DeleteDC(dc_);
  }
  DibDc(const DibDc&) = delete;
  DibDc& operator=(const DibDc&) = delete;
  HDC Dc() const { return dc_; }
  std::uint32_t* Pixels() const { return px_; }  // null when the DIB could not be made

 private:
  HDC dc_;
  HBITMAP dib_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* px_ = nullptr;
};

// Our program shows a bitmap as a transparent image does: the colour of its bottom-left
// pixel (white for a 1-bit one) lets the background through. GDI decodes; the key is ours.
bool DrawKeyedBmp(const DibDc& target, const Bytes& file, int w, int h) {
  DibDc decoded(w, h);
  if (!decoded.Pixels() || !DrawBmp(decoded.Dc(), file, w, h)) return false;
  GdiFlush();
  const std::uint32_t bits = U32(file, 14) == 12 ? U16(file, 24) : U16(file, 28);
  const std::size_t n = static_cast<std::size_t>(w) * h;
  const std::uint32_t* src = decoded.Pixels();
  const std::uint32_t key = bits == 1 ? 0xFFFFFF : src[n - w] & 0xFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    if ((src[i] & 0xFFFFFF) != key) target.Pixels()[i] = src[i];
  }
  return true;
}

// Wine widens a colour bit field to 8 bits by one round of bit replication, which falls
// short of full scale below 3 bits (a set 1-bit field gives 0xC0), and Windows documents
// no widening of its own: files with such a field have no judge here.
bool HasNarrowColourField(const Bytes& file) {
  if (U32(file, fh::kSize + ih::kHeaderSize) < ih::kSize) return false;
  const std::uint32_t compression = U32(file, fh::kSize + ih::kCompression);
  if (compression != BI_BITFIELDS && compression != vcl::codec::bmp::kBiAlphaBitFields)
    return false;
  for (const std::size_t at : {ih::kRedMask, ih::kGreenMask, ih::kBlueMask}) {
    const int bits = std::popcount(U32(file, fh::kSize + at));
    if (bits == 1 || bits == 2) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> Unjudged(const Bytes& file) {
  if (KindOf(file) == Kind::Emf && UsesMetricMode(file))
    return "metric mapping mode, which Wine does not draw";
  if (KindOf(file) == Kind::Icon && ShowsRgbPng(file))
    return "PNG entry without alpha, which Wine draws red for blue";
  if (KindOf(file) == Kind::Bmp && HasNarrowColourField(file))
    return "colour bit field of 1 or 2 bits, which Wine widens short of full scale";
  return std::nullopt;
}

bool Known(const Bytes& file) {
  return KindOf(file) != Kind::Unknown;
}

// A fresh DC per drawing, so no state leaks between pictures.
std::optional<std::vector<std::uint32_t>> Draw(const Bytes& file, int w, int h,
                                               std::uint32_t background) {
  DibDc target(w, h);
  std::uint32_t* px = target.Pixels();
  if (!px) return std::nullopt;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::fill(px, px + n, background);
  bool drawn = false;
  switch (KindOf(file)) {
    case Kind::Emf:
      drawn = DrawEmf(target.Dc(), file, w, h);
      break;
    case Kind::Wmf:
      drawn = DrawWmf(target.Dc(), file, w, h);
      break;
    case Kind::Icon:
      drawn = DrawIcon(target.Dc(), file, w, h);
      break;
    case Kind::Bmp:
      drawn = DrawKeyedBmp(target, file, w, h);
      break;
    case Kind::Unknown:
      break;
  }
  GdiFlush();
  if (!drawn) return std::nullopt;
  std::vector<std::uint32_t> out(px, px + n);
  for (std::uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

}  // namespace gdiref
