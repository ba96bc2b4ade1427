#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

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
enum class BudgetKind { None, Work, BitmapPixels, ClipWork, Memory };

class PlayBudget;

// What the plays of one picture spend together: the work, the bitmap pixels decoded, the
// clip spans and the memory held (each play gives back what it held when it ends). A picture
// drawn in several plays (tiles of one far larger than a raster) shares one of these, so it
// costs no more than one play of it would.
class BudgetTotals {
 public:
  BudgetTotals() = default;
  BudgetTotals(const BudgetTotals&) = delete;
  BudgetTotals& operator=(const BudgetTotals&) = delete;
  // The bytes the plays of the picture hold now; the first budget they ran into.
  std::int64_t Memory() const { return *memory_; }
  BudgetKind Reached() const { return reached_; }
  std::uint32_t ReachedRecord() const { return reachedRecord_; }

 private:
  friend class PlayBudget;
  WorkBudget work_{limits::kMaxPlayWork};
  std::int64_t bitmapPixels_ = 0;
  std::size_t clipWork_ = 0;
  // Shared with every hold, which may outlive the play that made it (a brush a device kept).
  std::shared_ptr<std::int64_t> memory_ = std::make_shared<std::int64_t>(0);
  std::int64_t memoryLimit_ = limits::kMaxPlayMemory;
  BudgetKind reached_ = BudgetKind::None;
  std::uint32_t reachedRecord_ = 0;
};

// Bytes a play holds (a decoded bitmap, a kept pattern), given back when this is destroyed.
class MemoryHold {
 public:
  MemoryHold() = default;
  MemoryHold(MemoryHold&& other) noexcept { *this = std::move(other); }
  MemoryHold& operator=(MemoryHold&& other) noexcept;
  MemoryHold(const MemoryHold&) = delete;
  MemoryHold& operator=(const MemoryHold&) = delete;
  ~MemoryHold() { Release(); }
  void Release();
  std::int64_t Bytes() const { return bytes_; }

 private:
  friend class PlayBudget;
  MemoryHold(std::shared_ptr<std::int64_t> held, std::int64_t bytes)
      : held_(std::move(held)), bytes_(bytes) {}
  std::shared_ptr<std::int64_t> held_;  // the count these bytes are in
  std::int64_t bytes_ = 0;
};

// Everything one play may spend, and the rules by which each kind of work is charged: in
// work units for what the player and the device do, in pixels for decoded bitmaps, in spans
// for clip regions, in bytes for the memory the play holds. The first budget a play runs
// into is kept with the record that did.
class PlayBudget {
 public:
  // outputArea: the output's pixels, which splitting the device into two layers copies.
  // raster: whether the device holds them as a raster (a second one once it splits in two);
  // held: the bytes of the records, held while they play. shared: the totals of the picture
  // this play is a part of, or none for a play of its own.
  explicit PlayBudget(double outputArea, bool raster = true, std::int64_t held = 0,
                      BudgetTotals* shared = nullptr);
  ~PlayBudget();
  PlayBudget(const PlayBudget&) = delete;
  PlayBudget& operator=(const PlayBudget&) = delete;
  // A smaller work budget than the program's, so that a fuzzer's small inputs reach it.
  void Limit(double units) { work_ = WorkBudget(units); }
  // A smaller memory budget, so that a test reaches it with small pictures.
  void LimitMemory(std::int64_t bytes) { t_->memoryLimit_ = bytes; }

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
  // Holding bytes more (an image of pixels Pixels) until the hold is destroyed; nothing
  // when they do not fit, which ends the play as running out of work does.
  std::optional<MemoryHold> Hold(std::int64_t bytes);
  std::optional<MemoryHold> HoldPixels(std::int64_t pixels) {
    return Hold(pixels * static_cast<std::int64_t>(sizeof(Pixel)));
  }
  // The device's second layer, held from the first call that reads what lies below to the
  // end of the play; false when it does not fit.
  bool HoldLayers();
  // The spans of clip regions made so far, the count Region::FromPath adds to; past
  // limits::kMaxClipWork the clip no longer changes.
  std::size_t& ClipSpans() { return clipWork_; }
  // What a region scan may still take: what the work left pays for, within the clip budget.
  std::size_t ClipScanLimit() const;

  std::int64_t BitmapPixels() const { return bitmapPixels_; }
  std::size_t ClipWork() const { return clipWork_; }
  // The bytes held now, this play's and any other's of the same totals.
  std::int64_t Memory() const { return *t_->memory_; }
  void Reached(BudgetKind kind) {
    if (t_->reached_ == BudgetKind::None) t_->reached_ = kind, t_->reachedRecord_ = record_;
  }
  BudgetKind ReachedKind() const { return t_->reached_; }
  std::uint32_t ReachedRecord() const { return t_->reachedRecord_; }

 private:
  BudgetTotals own_;
  BudgetTotals* t_;
  // What the totals count, by the names the charges use.
  WorkBudget& work_;
  std::int64_t& bitmapPixels_;
  std::size_t& clipWork_;
  double outputArea_;
  std::int64_t layerBytes_;  // of one layer of the raster
  std::int64_t held_ = 0;    // the raster and the records, for as long as the play lasts
  bool layered_ = false;     // the split into two layers is paid for
  bool layersHeld_ = false;  // and its memory held
  double settled_ = 0;       // the device's work charged so far
  std::uint32_t record_ = 0;
};

}  // namespace vcl::meta
