#pragma once

#include <cstddef>
#include <cstdint>

// Record numbers of the two metafile formats, by the names the format gives them. The
// parser, the players and the tests all name records through these.
namespace vcl::meta {

// EMF record types.
namespace emr {
inline constexpr std::uint32_t kHeader = 1;
inline constexpr std::uint32_t kPolyBezier = 2;
inline constexpr std::uint32_t kPolygon = 3;
inline constexpr std::uint32_t kPolyline = 4;
inline constexpr std::uint32_t kPolyBezierTo = 5;
inline constexpr std::uint32_t kPolylineTo = 6;
inline constexpr std::uint32_t kPolyPolyline = 7;
inline constexpr std::uint32_t kPolyPolygon = 8;
inline constexpr std::uint32_t kSetWindowExtEx = 9;
inline constexpr std::uint32_t kSetWindowOrgEx = 10;
inline constexpr std::uint32_t kSetViewportExtEx = 11;
inline constexpr std::uint32_t kSetViewportOrgEx = 12;
inline constexpr std::uint32_t kEof = 14;
inline constexpr std::uint32_t kSetPixelV = 15;
inline constexpr std::uint32_t kSetMapMode = 17;
inline constexpr std::uint32_t kSetBkMode = 18;
inline constexpr std::uint32_t kSetPolyFillMode = 19;
inline constexpr std::uint32_t kSetRop2 = 20;
inline constexpr std::uint32_t kSetStretchBltMode = 21;
inline constexpr std::uint32_t kSetTextAlign = 22;
inline constexpr std::uint32_t kSetTextColor = 24;
inline constexpr std::uint32_t kSetBkColor = 25;
inline constexpr std::uint32_t kMoveToEx = 27;
inline constexpr std::uint32_t kExcludeClipRect = 29;
inline constexpr std::uint32_t kIntersectClipRect = 30;
inline constexpr std::uint32_t kScaleViewportExtEx = 31;
inline constexpr std::uint32_t kScaleWindowExtEx = 32;
inline constexpr std::uint32_t kSaveDc = 33;
inline constexpr std::uint32_t kRestoreDc = 34;
inline constexpr std::uint32_t kSetWorldTransform = 35;
inline constexpr std::uint32_t kModifyWorldTransform = 36;
inline constexpr std::uint32_t kSelectObject = 37;
inline constexpr std::uint32_t kCreatePen = 38;
inline constexpr std::uint32_t kCreateBrushIndirect = 39;
inline constexpr std::uint32_t kDeleteObject = 40;
inline constexpr std::uint32_t kAngleArc = 41;
inline constexpr std::uint32_t kEllipse = 42;
inline constexpr std::uint32_t kRectangle = 43;
inline constexpr std::uint32_t kRoundRect = 44;
inline constexpr std::uint32_t kArc = 45;
inline constexpr std::uint32_t kChord = 46;
inline constexpr std::uint32_t kPie = 47;
inline constexpr std::uint32_t kCreatePalette = 49;
inline constexpr std::uint32_t kLineTo = 54;
inline constexpr std::uint32_t kArcTo = 55;
inline constexpr std::uint32_t kExtFloodFill = 53;
inline constexpr std::uint32_t kPolyDraw = 56;
inline constexpr std::uint32_t kSetArcDirection = 57;
inline constexpr std::uint32_t kSetMiterLimit = 58;
inline constexpr std::uint32_t kBeginPath = 59;
inline constexpr std::uint32_t kEndPath = 60;
inline constexpr std::uint32_t kCloseFigure = 61;
inline constexpr std::uint32_t kFillPath = 62;
inline constexpr std::uint32_t kStrokeAndFillPath = 63;
inline constexpr std::uint32_t kStrokePath = 64;
inline constexpr std::uint32_t kSelectClipPath = 67;
inline constexpr std::uint32_t kAbortPath = 68;
inline constexpr std::uint32_t kComment = 70;
inline constexpr std::uint32_t kFillRgn = 71;
inline constexpr std::uint32_t kFrameRgn = 72;
inline constexpr std::uint32_t kInvertRgn = 73;
inline constexpr std::uint32_t kPaintRgn = 74;
inline constexpr std::uint32_t kExtSelectClipRgn = 75;
inline constexpr std::uint32_t kBitBlt = 76;
inline constexpr std::uint32_t kStretchBlt = 77;
inline constexpr std::uint32_t kMaskBlt = 78;
inline constexpr std::uint32_t kPlgBlt = 79;
inline constexpr std::uint32_t kSetDiBitsToDevice = 80;
inline constexpr std::uint32_t kStretchDiBits = 81;
inline constexpr std::uint32_t kExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t kExtTextOutA = 83;
inline constexpr std::uint32_t kExtTextOutW = 84;
inline constexpr std::uint32_t kPolyBezier16 = 85;
inline constexpr std::uint32_t kPolygon16 = 86;
inline constexpr std::uint32_t kPolyline16 = 87;
inline constexpr std::uint32_t kPolyBezierTo16 = 88;
inline constexpr std::uint32_t kPolylineTo16 = 89;
inline constexpr std::uint32_t kPolyPolyline16 = 90;
inline constexpr std::uint32_t kPolyPolygon16 = 91;
inline constexpr std::uint32_t kPolyDraw16 = 92;
inline constexpr std::uint32_t kCreateMonoBrush = 93;
inline constexpr std::uint32_t kCreateDibPatternBrushPt = 94;
inline constexpr std::uint32_t kExtCreatePen = 95;
inline constexpr std::uint32_t kSmallTextOut = 108;
inline constexpr std::uint32_t kAlphaBlend = 114;
inline constexpr std::uint32_t kTransparentBlt = 116;
inline constexpr std::uint32_t kGradientFill = 118;
}  // namespace emr

// WMF function numbers (the low byte names the function, the high byte its size in
// parameter words, roughly).
namespace wmf {
inline constexpr std::uint16_t kEof = 0x0000;
inline constexpr std::uint16_t kSaveDc = 0x001E;
inline constexpr std::uint16_t kCreatePalette = 0x00F7;
inline constexpr std::uint16_t kSetBkMode = 0x0102;
inline constexpr std::uint16_t kSetMapMode = 0x0103;
inline constexpr std::uint16_t kSetRop2 = 0x0104;
inline constexpr std::uint16_t kSetPolyFillMode = 0x0106;
inline constexpr std::uint16_t kSetStretchBltMode = 0x0107;
inline constexpr std::uint16_t kInvertRegion = 0x012A;
inline constexpr std::uint16_t kPaintRegion = 0x012B;
inline constexpr std::uint16_t kSelectClipRegion = 0x012C;
inline constexpr std::uint16_t kRestoreDc = 0x0127;
inline constexpr std::uint16_t kSelectObject = 0x012D;
inline constexpr std::uint16_t kSetTextAlign = 0x012E;
inline constexpr std::uint16_t kDibCreatePatternBrush = 0x0142;
inline constexpr std::uint16_t kDeleteObject = 0x01F0;
inline constexpr std::uint16_t kCreatePatternBrush = 0x01F9;
inline constexpr std::uint16_t kSetBkColor = 0x0201;
inline constexpr std::uint16_t kSetTextColor = 0x0209;
inline constexpr std::uint16_t kSetWindowOrg = 0x020B;
inline constexpr std::uint16_t kFillRegion = 0x0228;
inline constexpr std::uint16_t kSetWindowExt = 0x020C;
inline constexpr std::uint16_t kOffsetWindowOrg = 0x020F;
inline constexpr std::uint16_t kLineTo = 0x0213;
// The point is stored y first and then x, the reverse of the argument order of the drawing call;
// kLineTo does the same.
inline constexpr std::uint16_t kMoveTo = 0x0214;
inline constexpr std::uint16_t kCreatePenIndirect = 0x02FA;
inline constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
inline constexpr std::uint16_t kCreateBrushIndirect = 0x02FC;
// The point count varies, so the high byte 3 says nothing about the length here; use the record's
// size field.
inline constexpr std::uint16_t kPolygon = 0x0324;
inline constexpr std::uint16_t kPolyline = 0x0325;
inline constexpr std::uint16_t kScaleWindowExt = 0x0410;
inline constexpr std::uint16_t kExcludeClipRect = 0x0415;
inline constexpr std::uint16_t kIntersectClipRect = 0x0416;
inline constexpr std::uint16_t kFrameRegion = 0x0429;
inline constexpr std::uint16_t kEllipse = 0x0418;
inline constexpr std::uint16_t kRectangle = 0x041B;
inline constexpr std::uint16_t kSetPixel = 0x041F;
inline constexpr std::uint16_t kFloodFill = 0x0419;
inline constexpr std::uint16_t kTextOut = 0x0521;
inline constexpr std::uint16_t kPolyPolygon = 0x0538;
inline constexpr std::uint16_t kExtFloodFill = 0x0548;
inline constexpr std::uint16_t kRoundRect = 0x061C;
inline constexpr std::uint16_t kPatBlt = 0x061D;
inline constexpr std::uint16_t kCreateRegion = 0x06FF;
inline constexpr std::uint16_t kArc = 0x0817;
inline constexpr std::uint16_t kPie = 0x081A;
inline constexpr std::uint16_t kChord = 0x0830;
inline constexpr std::uint16_t kBitBlt = 0x0922;
inline constexpr std::uint16_t kDibBitBlt = 0x0940;
inline constexpr std::uint16_t kExtTextOut = 0x0A32;
inline constexpr std::uint16_t kStretchBlt = 0x0B23;
inline constexpr std::uint16_t kDibStretchBlt = 0x0B41;
inline constexpr std::uint16_t kSetDibToDev = 0x0D33;
inline constexpr std::uint16_t kStretchDib = 0x0F43;
}  // namespace wmf

// Numbers the records of both formats carry in their fields.
// Raster operations of the bitmap records that have names.
namespace rop {
// Bits 16 to 23 hold the index byte that Rop3Row takes. Here it is 0xCC, with bits 2, 3, 6 and 7
// set, exactly the indices where S is 1, so the result is the source.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kSrcInvert = 0x00660046;
inline constexpr std::uint32_t kNotSrcCopy = 0x00330008;
// Index byte 0xF0 sets bits 4 to 7, where P is 1. It reads no source, so a record using it can
// come without a bitmap.
inline constexpr std::uint32_t kPatCopy = 0x00F00021;
inline constexpr std::uint32_t kBlackness = 0x00000042;
inline constexpr std::uint32_t kWhiteness = 0x00FF0062;
inline constexpr std::uint32_t kDstInvert = 0x00550009;
// Index byte 0xAA has a bit set wherever D is 1, which leaves the destination as it was.
inline constexpr std::uint32_t kNop = 0x00AA0029;
inline constexpr std::uint32_t kPatInvert = 0x005A0049;
}  // namespace rop

// Mapping modes (SetMapMode).
namespace mapmode {
// One unit is one pixel with y growing downwards. The metric, English and twips modes below have y
// growing upwards, so their vertical scale is negative.
inline constexpr int kText = 1;
inline constexpr int kLoMetric = 2;
inline constexpr int kHiMetric = 3;
inline constexpr int kLoEnglish = 4;
inline constexpr int kHiEnglish = 5;
inline constexpr int kTwips = 6;
// Window and viewport extents take effect only in this mode and the next; the earlier modes have
// fixed scales.
inline constexpr int kIsotropic = 7;
inline constexpr int kAnisotropic = 8;
}  // namespace mapmode

namespace penstyle {
inline constexpr unsigned kStyleMask = 0x000F;
inline constexpr unsigned kDash = 1;
inline constexpr unsigned kDot = 2;
inline constexpr unsigned kDashDot = 3;
inline constexpr unsigned kDashDotDot = 4;
inline constexpr unsigned kNull = 5;
inline constexpr unsigned kInsideFrame = 6;  // solid, drawn inside the shape's box
inline constexpr unsigned kAlternate = 8;    // every other pixel: drawn as dots
// Zero under this mask means round caps, and zero under kJoinMask means round joins, so neither
// has a constant.
inline constexpr unsigned kCapMask = 0x0F00;
inline constexpr unsigned kCapSquare = 0x0100;
inline constexpr unsigned kCapFlat = 0x0200;
inline constexpr unsigned kJoinMask = 0xF000;
inline constexpr unsigned kJoinBevel = 0x1000;
inline constexpr unsigned kJoinMiter = 0x2000;
// Without this bit the pen is cosmetic, its width measured in device pixels and not scaled with
// the drawing.
inline constexpr unsigned kGeometric = 0x00010000;
}  // namespace penstyle

namespace brushstyle {
// Style 0 is the solid brush, so a zeroed field still paints.
inline constexpr unsigned kNull = 1;
inline constexpr unsigned kHatched = 2;
inline constexpr unsigned kPattern = 3;
inline constexpr unsigned kDibPattern = 5;
inline constexpr unsigned kDibPatternPt = 6;
}  // namespace brushstyle

inline constexpr unsigned kTransparentBackground = 1;  // background modes
inline constexpr unsigned kOpaqueBackground = 2;
inline constexpr unsigned kAlternateFill = 1;  // polygon fill modes
inline constexpr unsigned kWindingFill = 2;
inline constexpr unsigned kFloodFillSurface = 1;  // flood mode; 0 floods up to a border

// The ternary raster operation codes (bits 16-23 of a raster operation) the player names.
namespace rop3 {
inline constexpr std::uint8_t kBlackness = 0x00;
inline constexpr std::uint8_t kDstCopy = 0xAA;  // the destination as it is
inline constexpr std::uint8_t kSrcCopy = 0xCC;
inline constexpr std::uint8_t kPatCopy = 0xF0;
inline constexpr std::uint8_t kWhiteness = 0xFF;
// The code of a raster operation, and the background code MASKBLT keeps in its top byte.
constexpr std::uint8_t Code(std::uint32_t rop) {
  return static_cast<std::uint8_t>(rop >> 16);
}
constexpr std::uint8_t MaskBackground(std::uint32_t rop) {
  return static_cast<std::uint8_t>(rop >> 24);
}
// A raster operation of that code, as the records carry it (without its low word).
constexpr std::uint32_t Rop(std::uint8_t code) {
  return std::uint32_t{code} << 16;
}
}  // namespace rop3

// Binary raster operations (SetROP2): R2_BLACK to R2_WHITE.
namespace rop2 {
inline constexpr unsigned kFirst = 1;
inline constexpr unsigned kLast = 16;
}  // namespace rop2

// Stretch modes (SetStretchBltMode).
namespace stretchmode {
inline constexpr unsigned kBlackOnWhite = 1;
inline constexpr unsigned kWhiteOnBlack = 2;
inline constexpr unsigned kColorOnColor = 3;
inline constexpr unsigned kHalftone = 4;
}  // namespace stretchmode

// Region combine modes (ExtSelectClipRgn, SelectClipPath).
namespace rgn {
inline constexpr unsigned kAnd = 1;
inline constexpr unsigned kOr = 2;
inline constexpr unsigned kXor = 3;
inline constexpr unsigned kDiff = 4;
inline constexpr unsigned kCopy = 5;
}  // namespace rgn

// World-transform modes (ModifyWorldTransform; SetWorldTransform is kSet).
namespace mwt {
inline constexpr unsigned kIdentity = 1;
inline constexpr unsigned kLeftMultiply = 2;
inline constexpr unsigned kRightMultiply = 3;
inline constexpr unsigned kSet = 4;
}  // namespace mwt

// Text alignment bits (SetTextAlign): left, top and no update are 0.
namespace ta {
inline constexpr unsigned kUpdateCp = 1;
inline constexpr unsigned kRight = 2;
inline constexpr unsigned kCenter = 6;  // both horizontal bits
inline constexpr unsigned kBottom = 8;
inline constexpr unsigned kBaseline = 24;  // both vertical bits
}  // namespace ta

// ExtTextOut options.
namespace eto {
inline constexpr unsigned kOpaque = 2;
inline constexpr unsigned kClipped = 4;
inline constexpr unsigned kNoRect = 0x100;      // SMALLTEXTOUT: no rectangle follows
inline constexpr unsigned kSmallChars = 0x200;  // SMALLTEXTOUT: characters of one byte
}  // namespace eto

// Arc directions (SetArcDirection).
namespace arcdir {
inline constexpr unsigned kCounterClockwise = 1;
inline constexpr unsigned kClockwise = 2;
}  // namespace arcdir

// Stock objects (GetStockObject numbers; EMF records name them with kStockFlag set).
namespace stock {
inline constexpr std::uint32_t kStockFlag = 0x80000000u;
inline constexpr std::uint32_t kWhiteBrush = 0;
inline constexpr std::uint32_t kLtGrayBrush = 1;
inline constexpr std::uint32_t kGrayBrush = 2;
inline constexpr std::uint32_t kDkGrayBrush = 3;
inline constexpr std::uint32_t kBlackBrush = 4;
inline constexpr std::uint32_t kNullBrush = 5;
inline constexpr std::uint32_t kWhitePen = 6;
inline constexpr std::uint32_t kBlackPen = 7;
inline constexpr std::uint32_t kNullPen = 8;
inline constexpr std::uint32_t kOemFixedFont = 10;
inline constexpr std::uint32_t kAnsiFixedFont = 11;
inline constexpr std::uint32_t kAnsiVarFont = 12;
inline constexpr std::uint32_t kSystemFont = 13;
inline constexpr std::uint32_t kDeviceDefaultFont = 14;
inline constexpr std::uint32_t kDefaultPalette = 15;
inline constexpr std::uint32_t kSystemFixedFont = 16;
inline constexpr std::uint32_t kDefaultGuiFont = 17;
inline constexpr std::uint32_t kDcBrush = 18;
inline constexpr std::uint32_t kDcPen = 19;
}  // namespace stock

// GRADIENTFILL modes.
namespace gradient {
inline constexpr std::uint32_t kRectH = 0;
inline constexpr std::uint32_t kRectV = 1;
inline constexpr std::uint32_t kTriangle = 2;
}  // namespace gradient

// POLYDRAW point types: a move is both bits of a line and a Bézier.
namespace pt {
inline constexpr std::uint8_t kCloseFigure = 0x01;
inline constexpr std::uint8_t kLineTo = 0x02;
inline constexpr std::uint8_t kBezierTo = 0x04;
inline constexpr std::uint8_t kMoveTo = 0x06;
}  // namespace pt

// Font weights: FW_DONTCARE draws as FW_NORMAL.
namespace fontweight {
inline constexpr int kDontCare = 0;
inline constexpr int kNormal = 400;
}  // namespace fontweight

// LOGFONT's quality, and its pitch and family byte: the pitch in the low bits, the family in
// the high ones.
namespace fontquality {
inline constexpr std::uint8_t kNonAntialiased = 3;
}  // namespace fontquality
namespace fontpitch {
inline constexpr std::uint8_t kPitchMask = 0x03;
inline constexpr std::uint8_t kFixed = 1;
inline constexpr std::uint8_t kFamilyMask = 0xF0;
inline constexpr std::uint8_t kRoman = 0x10;
inline constexpr std::uint8_t kModern = 0x30;
}  // namespace fontpitch

// Hatch styles: HS_HORIZONTAL (0) to HS_DIAGCROSS (5).
inline constexpr int kLastHatch = 5;
// Miter limits GDI keeps to.
inline constexpr double kMinMiterLimit = 1;
inline constexpr double kMaxMiterLimit = 100;

}  // namespace vcl::meta
