#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vcl/graphics/Surface.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/format/Fields.h"
#include "vcl/graphics/metafile/play/Budget.h"

// The objects records create, select and delete, and the table that holds them.
namespace vcl::meta {

struct LogBrush;

struct LogPen {
  PenStyle style = PenStyle::Solid;
  double width = 0;  // logical units; 0 draws one pixel wide
  bool cosmetic = true;
  bool geometric = false;  // made by EXTCREATEPEN with PS_GEOMETRIC
  Pixel color = clBlack;
  PenCap cap = PenCap::Round;
  PenJoin join = PenJoin::Round;
  bool insideFrame = false;  // a wide one draws a shape's outline inside its box
  // A geometric pen's stroke filled with a hatch or pattern instead of its colour.
  std::shared_ptr<const LogBrush> brush;
};

struct LogBrush {
  BrushStyle style = BrushStyle::Solid;
  Pixel color = clWhite;
  int hatch = 0;
  std::shared_ptr<const Surface> pattern;
};

// A WMF region object: rectangles in logical units, as its record stores them.
struct LogRegion {
  std::vector<RectF> rects;
};

// Palettes take a slot in the object table but draw nothing here.
using GdiObject = std::variant<std::monostate, LogPen, LogBrush, LogFont, LogRegion>;

// Logical objects from the fields both formats share.
LogPen MakeLogPen(unsigned style, double width, Pixel color, bool geometric);
LogBrush MakeLogBrush(unsigned style, Pixel color, int hatch);
// The stock object of that number (stock::), or nothing for those that change nothing here
// (the palette, DC_BRUSH, DC_PEN, numbers GDI does not know).
std::optional<GdiObject> StockObject(std::uint32_t index);

// The objects of one play. EMF names the index each object goes to; WMF puts each in the
// lowest free slot. Each object is charged as it is made, and the table holds no more than
// limits::kMaxObjects.
class ObjectTable {
 public:
  explicit ObjectTable(PlayBudget& budget) : budget_(budget) {}
  // EMF: the object at index; false when it is beyond the table or over budget.
  bool Put(std::uint32_t index, GdiObject object);
  // WMF: the object in the lowest free slot; nothing when the table is full.
  void Add(GdiObject object);
  const GdiObject* Find(std::uint32_t index) const;
  void Delete(std::uint32_t index);

 private:
  PlayBudget& budget_;
  std::unordered_map<std::uint32_t, GdiObject> objects_;
  // WMF slots: those below nextSlot_ that were freed, so the lowest free one is found at once.
  std::set<std::uint32_t> freeSlots_;
  std::uint32_t nextSlot_ = 0;
};

}  // namespace vcl::meta
