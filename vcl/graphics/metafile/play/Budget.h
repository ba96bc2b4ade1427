#pragma once

#include <cstdint>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/Region.h"

namespace vcl::meta {

// What one play may still spend, in the work units of Limits.h. Work is charged before it
// is done; the first charge that does not fit spends everything, so every later one fails
// too and the play ends there.
class WorkBudget {
 public:
  explicit WorkBudget(double limit) : left_(limit) {}
  bool Charge(double units) {
    if (units >= 0 && units <= left_) {
      left_ -= units;
      return true;
    }
    left_ = -1;  // NaN lands here too
    return false;
  }
  bool Exhausted() const { return left_ < 0; }
  double Left() const { return left_; }

 private:
  double left_;
};

// What handing a shape to a raster device of the given output costs, estimated from its
// outline in output pixels (cubics by their control polygons, which hold them): linear in
// the rows its edges cross and the pixels it may cover. Only what falls on the output
// counts: the device draws nothing beyond it.
// scan, when given, receives the part that walks the edges, which is all a one-pixel line
// costs.
double FillWork(const Path& path, const PixelRect& output, bool patterned, double* scan = nullptr);
double StrokeWork(const Path& path, const DevPen& pen, const PixelRect& output,
                  double* scan = nullptr);
// Pixels of the output inside box (which need not be ordered).
double CoveredPixels(const RectF& box, const PixelRect& output);

// The budgets a play may run into.
enum class BudgetKind { None, Work, BitmapPixels, ClipWork };

// Everything one play may spend, and the rules by which each kind of work is charged: in
// work units for what the player and the device do, in pixels for decoded bitmaps, in spans
// for clip regions. The first budget a play runs into is kept with the record that did.
class PlayBudget {
 public:
  // outputArea: the output's pixels, which splitting the device into two layers copies.
  explicit PlayBudget(double outputArea) : outputArea_(outputArea) {}
  // A smaller work budget than the program's, so that a fuzzer's small inputs reach it.
  void Limit(double units) { work_ = WorkBudget(units); }

  bool Charge(double units) { return work_.Charge(units); }
  bool Exhausted() const { return work_.Exhausted(); }
  double Left() const { return work_.Left(); }

  // Each record costs a little before it is read, and takes the blame for what runs out
  // while it plays.
  bool ChargeRecord(std::uint32_t type) {
    record_ = type;
    return work_.Charge(limits::kWorkPerRecord);
  }
  // Reading count points (or counts, or rectangles) of a record.
  bool ChargePoints(std::uint64_t count) {
    return work_.Charge(static_cast<double>(count) * limits::kWorkPerPoint);
  }
  bool ChargeObject() { return work_.Charge(limits::kWorkPerObject); }
  // Drawing work as the device will do it, at drawCost per unit. What reads what lies below
  // has the device draw on two layers from then on, made once from the one it had and read
  // back at the end: about as much as a few fills of all.
  // counted: the device reports the pixels and spans it draws (Device::WorkDone), which
  // Settle charges; then only scan, the part of units that walks edges, is charged here, and
  // the rest only has to fit in what is left.
  bool ChargeDrawing(double units, bool readsBelow, double drawCost, bool counted, double scan = 0);
  // Whether units fit in what is left, charging nothing; when they do not, everything is
  // spent.
  bool Affords(double units);
  // Charges what a counting device has done since the last settling; done is its total.
  void Settle(double done);
  // Decoding a bitmap of that many pixels, within the play's total of bitmap pixels.
  bool ChargeBitmapPixels(std::int64_t pixels);
  // The spans of clip regions made so far, the count Region::FromPath adds to; past
  // limits::kMaxClipWork the clip no longer changes.
  std::size_t& ClipSpans() { return clipWork_; }
  // What a region scan may still take: what the work left pays for, within the clip budget.
  std::size_t ClipScanLimit() const;

  std::int64_t BitmapPixels() const { return bitmapPixels_; }
  std::size_t ClipWork() const { return clipWork_; }
  void Reached(BudgetKind kind) {
    if (reached_ == BudgetKind::None) reached_ = kind, reachedRecord_ = record_;
  }
  BudgetKind ReachedKind() const { return reached_; }
  std::uint32_t ReachedRecord() const { return reachedRecord_; }

 private:
  WorkBudget work_{limits::kMaxPlayWork};
  double outputArea_;
  bool layered_ = false;  // the split into two layers is paid for
  double settled_ = 0;    // the device's work charged so far
  std::int64_t bitmapPixels_ = 0;
  std::size_t clipWork_ = 0;
  BudgetKind reached_ = BudgetKind::None;
  std::uint32_t reachedRecord_ = 0;
  std::uint32_t record_ = 0;
};

}  // namespace vcl::meta
