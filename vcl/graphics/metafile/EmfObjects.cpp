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
    case emr::kExtCreatePen: {
      const std::uint32_t style = r.U32(kEmfParams + 20);
      LogPen pen = MakeLogPen(style, r.U32(kEmfParams + 24), ColorRef(r.U32(kEmfParams + 32)),
                              (style & penstyle::kGeometric) != 0);
      if (r.U32(kEmfParams + 28) == 1) pen.style = PenStyle::Null;  // drawn with a hollow brush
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
      const auto info = At(r, r.U32(kEmfParams + 8), r.U32(kEmfParams + 12));
      const auto bits = At(r, r.U32(kEmfParams + 16), r.U32(kEmfParams + 20));
      if (!info.empty()) {
        if (auto image = DecodeBudgeted(info, bits)) {
          brush.style = BrushStyle::Pattern;
          brush.pattern = std::make_shared<const Surface>(std::move(image->image.pixels));
        }
      }
      PutObject(index, brush);
      return;
    }
    default:  // palettes
      PutObject(index, std::monostate{});
      return;
  }
}

}  // namespace vcl::meta
