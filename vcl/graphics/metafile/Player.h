#pragma once

#include <cstdint>

#include "vcl/graphics/metafile/Device.h"
#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/play/Core.h"
#include "vcl/graphics/metafile/play/EmfPlayer.h"
#include "vcl/graphics/metafile/play/WmfPlayer.h"

namespace vcl::meta {

// Plays a parsed metafile onto a device: each record through its format's player
// (play/EmfPlayer, play/WmfPlayer) into the drawing core (play/Core), within the play's
// budget (play/Budget).
class Player {
 public:
  using Mode = Core::Mode;
  // The picture is played at width x height. fit, when given, maps the output once more (a
  // WMF drawn outside its own box). view, when not empty, is the part of that picture the
  // device holds: its top-left corner is the device's origin, and nothing beyond it is drawn
  // or charged for.
  // shared: the totals of the picture this play is a part of (see BudgetTotals).
  Player(const TMetafile::Data& data, Device& device, int width, int height, const Affine& fit = {},
         Mode mode = Mode::Paint, PixelRect view = {}, BudgetTotals* shared = nullptr);
  void Run();

  // What this play has spent of its budgets.
  std::int64_t BitmapPixels() const { return budget_.BitmapPixels(); }
  std::size_t ClipWork() const { return budget_.ClipWork(); }
  // Whether the play stopped at a record whose work did not fit in what was left.
  bool OutOfWork() const { return budget_.Exhausted(); }
  // The first budget this play ran into, and the type of the record that did: inputs that
  // reach a budget are worth keeping for fuzzing, one per budget and record type.
  using Budget = BudgetKind;
  Budget BudgetReached() const { return budget_.ReachedKind(); }
  std::uint32_t BudgetRecord() const { return budget_.ReachedRecord(); }
  // A smaller work budget than the program's, so that a fuzzer's small inputs reach it.
  void LimitWork(double units) { budget_.Limit(units); }
  // A smaller memory budget, so that a test reaches it with small pictures.
  void LimitMemory(std::int64_t bytes) { budget_.LimitMemory(bytes); }

 private:
  const TMetafile::Data& data_;
  Core core_;
  PlayBudget& budget_;
  EmfPlayer emf_;
  WmfPlayer wmf_;
};

}  // namespace vcl::meta
