#include "vcl/graphics/metafile/play/ObjectTable.h"

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Records.h"

namespace vcl::meta {

namespace {

PenStyle PenStyleOf(unsigned style) {
  switch (style & penstyle::kStyleMask) {
    case penstyle::kDash:
      return PenStyle::Dash;
    case penstyle::kDot:
    case penstyle::kAlternate:
      return PenStyle::Dot;
    case penstyle::kDashDot:
      return PenStyle::DashDot;
    case penstyle::kDashDotDot:
      return PenStyle::DashDotDot;
    case penstyle::kNull:
      return PenStyle::Null;
    default:
      return PenStyle::Solid;
  }
}

LogBrush Brush(BrushStyle style, std::uint8_t grey) {
  return {style, MakePixel(grey, grey, grey), 0, nullptr};
}

LogPen Pen(PenStyle style, Pixel color) {
  LogPen pen;
  pen.style = style;
  pen.color = color;
  return pen;
}

}  // namespace

LogPen MakeLogPen(unsigned style, double width, Pixel color, bool geometric) {
  LogPen pen;
  pen.style = PenStyleOf(style);
  pen.insideFrame = (style & penstyle::kStyleMask) == penstyle::kInsideFrame;
  pen.width = width;
  pen.cosmetic = !geometric || width == 0;
  // CREATEPEN never sets the bit, whatever its width; only EXTCREATEPEN's pens keep dashes
  // when wide.
  pen.geometric = (style & penstyle::kGeometric) != 0;
  pen.color = color;
  const unsigned cap = style & penstyle::kCapMask, join = style & penstyle::kJoinMask;
  pen.cap = cap == penstyle::kCapSquare ? PenCap::Square
            : cap == penstyle::kCapFlat ? PenCap::Flat
                                        : PenCap::Round;
  pen.join = join == penstyle::kJoinBevel   ? PenJoin::Bevel
             : join == penstyle::kJoinMiter ? PenJoin::Miter
                                            : PenJoin::Round;
  return pen;
}

LogBrush MakeLogBrush(unsigned style, Pixel color, int hatch) {
  LogBrush brush;
  brush.color = color;
  brush.hatch = hatch;
  switch (style) {
    case brushstyle::kNull:
      brush.style = BrushStyle::Null;
      break;
    case brushstyle::kHatched:
      // GDI has six hatches; it paints any other number solid.
      brush.style = hatch >= 0 && hatch <= kLastHatch ? BrushStyle::Hatched : BrushStyle::Solid;
      break;
    default:
      brush.style = BrushStyle::Solid;
      break;
  }
  return brush;
}

std::optional<GdiObject> StockObject(std::uint32_t index) {
  switch (index) {
    case stock::kWhiteBrush:
      return Brush(BrushStyle::Solid, 255);
    case stock::kLtGrayBrush:
      return Brush(BrushStyle::Solid, 192);
    case stock::kGrayBrush:
      return Brush(BrushStyle::Solid, 128);
    case stock::kDkGrayBrush:
      return Brush(BrushStyle::Solid, 64);
    case stock::kBlackBrush:
      return Brush(BrushStyle::Solid, 0);
    case stock::kNullBrush:
      return Brush(BrushStyle::Null, 0);
    case stock::kWhitePen:
      return Pen(PenStyle::Solid, clWhite);
    case stock::kBlackPen:
      return Pen(PenStyle::Solid, clBlack);
    case stock::kNullPen:
      return Pen(PenStyle::Null, clBlack);
    case stock::kOemFixedFont:
    case stock::kAnsiFixedFont:
    case stock::kAnsiVarFont:
    case stock::kSystemFont:
    case stock::kDeviceDefaultFont:
    case stock::kSystemFixedFont:
    case stock::kDefaultGuiFont:
      return LogFont{};
    default:  // the palette, and DC_BRUSH and DC_PEN, which change nothing here
      return std::nullopt;
  }
}

bool ObjectTable::Put(std::uint32_t index, GdiObject object) {
  if (index >= limits::kMaxObjects || !budget_.ChargeObject()) return false;
  objects_[index] = std::move(object);
  return true;
}

void ObjectTable::Add(GdiObject object) {
  if (!budget_.ChargeObject()) return;
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = *freeSlots_.begin();
    freeSlots_.erase(freeSlots_.begin());
  } else if (nextSlot_ < limits::kMaxObjects) {
    slot = nextSlot_++;
  } else {
    return;
  }
  objects_[slot] = std::move(object);
}

const GdiObject* ObjectTable::Find(std::uint32_t index) const {
  const auto it = objects_.find(index);
  return it == objects_.end() ? nullptr : &it->second;
}

void ObjectTable::Delete(std::uint32_t index) {
  if (objects_.erase(index) != 0 && index < nextSlot_) freeSlots_.insert(index);
}

}  // namespace vcl::meta
