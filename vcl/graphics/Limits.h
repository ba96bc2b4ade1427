#pragma once

#include <cstddef>
#include <cstdint>

// The bounds every picture file is held to, in one place. A file that asks for more is
// refused with its format's message before anything of that size is allocated; the
// metafile limits instead stop playing (or keeping) what lies beyond them.
namespace vcl::limits {

// Files larger than this are refused before they are read: no picture the program handles
// comes near it, and a mistyped name of some huge file must not exhaust memory.
inline constexpr std::uint64_t kMaxFileSize = std::uint64_t{256} << 20;

// Bitmaps (BMP files and DIBs inside icons and metafiles): at most this many pixels on a
// side and in all, so one decoded picture takes at most 256 MiB.
inline constexpr std::int64_t kMaxSide = std::int64_t{1} << 20;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

// RLE data cannot bound its own output (a 4-byte delta skips 65,025 pixels), so an RLE
// picture may hold at most this many pixels per byte of compressed data, or
// kRleFloorPixels whatever its size.
inline constexpr std::int64_t kRlePixelsPerByte = 512;
inline constexpr std::int64_t kRleFloorPixels = std::int64_t{1} << 20;

// Icon entries (DIB and PNG alike) larger than this on either side are skipped, so a
// hostile directory cannot make us allocate more than 4 MiB of pixels.
inline constexpr int kMaxIconSide = 1024;
// When an icon's best entries are damaged the next are tried, until the bytes they read and
// inflate (or write, for bitmaps) add up to this, about four of the largest PNG entries:
// a bound on the work one icon file can cause, however its entries inflate.
inline constexpr std::uint64_t kMaxIconBytesTried = std::uint64_t{128} << 20;

// Metafiles: records beyond this many are not played; no rendered raster has a side larger
// than this.
inline constexpr std::size_t kMaxRecords = std::size_t{1} << 20;
inline constexpr int kMaxMetafileSide = 16384;
// A render is held to the bitmap pixel cap too: one render allocates no more than one
// bitmap may.
inline constexpr std::int64_t kMaxMetafilePixels = kMaxPixels;
// A metafile's frame (its size at 96 pixels per inch, and any size it is rendered at) may be
// larger than one render, as only the part that shows is rendered. Its side stays far inside
// GDI's 27-bit device coordinates, so pixel coordinates and offsets fit an int with room to
// spare; with its area it bounds a whole dump, rendered in even tiles of the render caps, to
// at most about 20 plays.
inline constexpr int kMaxMetafileFrameSide = 1 << 16;
inline constexpr std::int64_t kMaxMetafileFramePixels = std::int64_t{1} << 30;
// While playing: saved device states kept (SaveDC beyond this is ignored) and object table
// slots.
inline constexpr std::size_t kMaxSavedStates = 256;
inline constexpr std::uint32_t kMaxObjects = 65536;
// One play of a metafile decodes at most this many pixels of embedded bitmaps and pattern
// brushes in all; records past it are skipped.
inline constexpr std::int64_t kMaxMetafileBitmapPixels = kMaxPixels;
// The memory one play holds at most, in bytes: its raster and the raster's second layer,
// the records, and every bitmap decoded from them (with the parts cut from them and their
// reductions) and every pattern brush kept, for as long as each is held. A play that needs
// more stops there. Two layers of the largest render and one bitmap of the largest size fit.
inline constexpr std::int64_t kMaxPlayMemory = std::int64_t{800} << 20;
// Clip regions: pixel rows times edges scanned plus spans combined and handed to the device,
// in all for one play. Past it a clip path counts as its bounding box and further clip
// changes are ignored.
inline constexpr std::size_t kMaxClipWork = std::size_t{1} << 25;

// The work of one play, in units of about a nanosecond of one core here. Each record's work
// is charged before it is done; the first record that does not fit ends the play, and the
// picture keeps what was drawn before it. The most any file can cost is about a second.
inline constexpr double kMaxPlayWork = 8e8;
// What each kind of work costs, in those units, as measured with the library's raster.
// Any record: reading and dispatching it.
inline constexpr double kWorkPerRecord = 50;
// A point or count read from a record (reading, mapping, cutting and handing it on). Every
// point is charged before any is read, which also bounds the memory points take: at most
// kMaxPlayWork / kWorkPerPoint of them in one play.
inline constexpr double kWorkPerPoint = 100;
// An object created (pens, brushes, fonts, palettes, regions).
inline constexpr double kWorkPerObject = 500;
// Estimates, before a call is drawn, of what it may touch: output pixels covered by a fill,
// a blit, a wide pen or a character's cell; brushes with a pattern or hatch and scaled
// bitmaps cost more than a plain colour. A device that counts what it touches is charged
// that instead, and the estimate only has to fit in what is left.
inline constexpr double kWorkPerPixel = 0.3;
inline constexpr double kWorkPerPatternPixel = 3;
inline constexpr double kWorkPerImagePixel = 2;
// Pixels a flood fill may reach: each is read about three times while walking, on both layers.
// On a device that counts, what a flood fills is charged that many times over what the same
// spans cost drawn plainly.
inline constexpr double kWorkPerFloodPixel = 40;
inline constexpr double kFloodOverPlain = 8;
// Source pixels of an embedded bitmap, decoded and copied.
inline constexpr double kWorkPerSourcePixel = 3;
// A gradient's pixel shaded by the player (its weights and colour), before the device blends
// it: 12 a pixel here in all, of which this; a counting device counts the rest.
inline constexpr double kWorkPerShadedPixel = 3.5;
// A run of equal mask bits of MASKBLT, each a drawing call of its own: what the player and a
// counting device do for it beyond the pixels and spans counted (about 110 a run here in all),
// and what a device that does not count is charged for one, a few microseconds.
inline constexpr double kWorkPerMaskRun = 100;
inline constexpr double kWorkPerMaskCall = 3000;
// A polygon's edges: one per row (and column) each crosses, what scanning and sorting
// their crossings takes; a one-pixel line's steps, one per pixel.
inline constexpr double kWorkPerCell = 30;
inline constexpr double kWorkPerLineStep = 10;
// A dash or dot of a styled pen, each a shape of its own; a character laid out and drawn;
// a character laid out on a device that counts the glyphs it loads and draws (40 here).
inline constexpr double kWorkPerDash = 100;
inline constexpr double kWorkPerGlyph = 2000;
inline constexpr double kWorkPerCharacter = 50;
// What the raster reports it touched: spans and their pixels (per layer), glyphs laid on
// (their coverage counted as pixels), glyph outlines loaded and hinted (2.2 us each here)
// and rendered (by the coverage they make), face names matched through fontconfig.
inline constexpr double kWorkPerSpan = 10;
inline constexpr double kWorkPerTouchedPixel = 0.5;
// A bitmap's source pixel looked up for an output pixel; a run of output pixels found for
// one source pixel of a bitmap stretched up (measured on blends: a copy's run is a span
// besides); a pixel blended by its alpha, beyond what a touched pixel costs.
inline constexpr double kWorkPerSample = 3;
inline constexpr double kWorkPerStretchRun = 20;
inline constexpr double kWorkPerBlendedPixel = 3.5;
inline constexpr double kWorkPerGlyphDrawn = 300;
inline constexpr double kWorkPerGlyphLoad = 2200;
inline constexpr double kWorkPerRenderedPixel = 1.5;
// A fontconfig match takes 0.10 ms here whether the name is installed or not (143 font
// files; it grows with their number).
inline constexpr double kWorkPerFontMatch = 100000;
// A span of a clip region handed to the device, including every restore and reset.
inline constexpr double kWorkPerClipSpan = 60;

}  // namespace vcl::limits
