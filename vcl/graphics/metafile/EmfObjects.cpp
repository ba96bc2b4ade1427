#include "vcl/graphics/metafile/EmfFields.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/metafile/Records.h"

// EMF records that create, select and delete pens, brushes and fonts.
namespace vcl::meta {

using namespace emf;

bool Player::EmfObjects(Bytes r, std::uint32_t type) {
  switch (type) {
    case emr::kSelectObject: {
      const std::uint32_t index = r.U32(kEmfParams);
      if (index & kStockObject) {
        SelectStock(index & ~kStockObject);
      } else if (const GdiObject* object = FindObject(index)) {
        Select(*object);
      }
      return true;
    }
    case emr::kDeleteObject:
      DeleteObject(r.U32(kEmfParams));
      return true;
    case emr::kCreatePen:
    case emr::kCreateBrushIndirect:
    case emr::kCreatePalette:
    case emr::kExtCreateFontIndirectW:
    case emr::kCreateMonoBrush:
    case emr::kCreateDibPatternBrushPt:
    case emr::kExtCreatePen:
      EmfCreateObject(r, type);
      return true;
    default:
      return false;
  }
}

void Player::EmfCreateObject(Bytes r, std::uint32_t type) {
  const std::uint32_t index = r.U32(kEmfParams);
  switch (type) {
    case emr::kCreatePen:
      PutObject(index, MakeLogPen(r.U32(kEmfParams + 4), r.S32(kEmfParams + 8),
                                  ColorRef(r.U32(kEmfParams + 16)), true));
      return;
    case emr::kExtCreatePen: {  // offBmi, cbBmi, offBits, cbBits, style, width, brush, ...
      const std::uint32_t style = r.U32(kEmfParams + 20);
      LogPen pen = MakeLogPen(style, r.U32(kEmfParams + 24), ColorRef(r.U32(kEmfParams + 32)),
                              (style & penstyle::kGeometric) != 0);
      switch (r.U32(kEmfParams + 28)) {
        case brushstyle::kNull:  // drawn with a hollow brush
          pen.style = PenStyle::Null;
          break;
        case brushstyle::kHatched:
          pen.brush = std::make_shared<const LogBrush>(MakeLogBrush(
              brushstyle::kHatched, pen.color, static_cast<int>(r.U32(kEmfParams + 36))));
          break;
        case brushstyle::kPattern:
        case brushstyle::kDibPattern:
        case brushstyle::kDibPatternPt:
          // The record carries the pattern as a DIB whichever kind the pen was made with.
          if (auto pattern = PatternBrush(At(r, r.U32(kEmfParams + 4), r.U32(kEmfParams + 8)),
                                          At(r, r.U32(kEmfParams + 12), r.U32(kEmfParams + 16))))
            pen.brush = std::make_shared<const LogBrush>(std::move(*pattern));
          break;
        default:
          break;
      }
      PutObject(index, pen);
      return;
    }
    case emr::kCreateBrushIndirect:
      PutObject(index, MakeLogBrush(r.U32(kEmfParams + 4), ColorRef(r.U32(kEmfParams + 8)),
                                    static_cast<int>(r.U32(kEmfParams + 12))));
      return;
    case emr::kExtCreateFontIndirectW:
      PutObject(index, ReadLogFont(r, kEmfParams + 4, true));
      return;
    case emr::kCreateMonoBrush:
    case emr::kCreateDibPatternBrushPt: {  // usage, offBmi, cbBmi, offBits, cbBits
      LogBrush brush;
      brush.style = BrushStyle::Solid;
      brush.color = clBlack;
      if (auto pattern = PatternBrush(At(r, r.U32(kEmfParams + 8), r.U32(kEmfParams + 12)),
                                      At(r, r.U32(kEmfParams + 16), r.U32(kEmfParams + 20))))
        brush = std::move(*pattern);
      PutObject(index, brush);
      return;
    }
    default:  // palettes
      PutObject(index, std::monostate{});
      return;
  }
}

std::optional<LogBrush> Player::PatternBrush(std::span<const std::uint8_t> info,
                                             std::span<const std::uint8_t> bits) {
  if (info.empty()) return std::nullopt;
  auto image = DecodeBudgeted(info, bits);
  if (!image) return std::nullopt;
  LogBrush brush;
  brush.style = BrushStyle::Pattern;
  brush.color = clBlack;
  brush.pattern = std::make_shared<const Surface>(std::move(image->image.pixels));
  return brush;
}

}  // namespace vcl::meta
