#include <algorithm>

#include "vcl/graphics/Limits.h"
#include "vcl/graphics/metafile/Records.h"
#include "vcl/graphics/metafile/play/Core.h"

// The clip: steps in output pixels combined into one region, which the device is given each
// time it changes.
namespace vcl::meta {

void Core::ApplyClip() {
  // The device turns the region into its own form, in proportion to its spans: charged
  // whatever changed the clip, a restore or a reset included.
  const std::size_t spans = dc_.state.clip ? dc_.state.clip->SpanCount() : 0;
  budget_.ClipSpans() += spans;
  if (budget_.Charge(static_cast<double>(spans) * limits::kWorkPerClipSpan))
    device_.SetClip(dc_.state.clip.get());
}

void Core::AddClip(ClipStep step) {
  if (mode_ == Mode::Measure) return;
  if (step.kind == ClipStep::Kind::Reset) {
    if (!dc_.state.clip) return;
    dc_.state.clip.reset();
    return ApplyClip();
  }
  // Past the budget the clip stays as it is: a bound on what one picture may cost.
  if (budget_.ClipSpans() >= limits::kMaxClipWork) return budget_.Reached(BudgetKind::ClipWork);
  // Scanning the area may take what the play has left, and no more.
  const std::size_t before = budget_.ClipSpans();
  const std::size_t limit = budget_.ClipScanLimit();
  const Region area = Region::FromPath(step.area, true, outputRect_, budget_.ClipSpans(), limit);
  Region next;
  switch (step.kind) {
    case ClipStep::Kind::Intersect:
      next = dc_.state.clip ? dc_.state.clip->Combined(area, Region::Op::Intersect) : area;
      break;
    case ClipStep::Kind::Unite:
      if (!dc_.state.clip) return;  // no clip already lets everything through
      next = dc_.state.clip->Combined(area, Region::Op::Unite);
      break;
    case ClipStep::Kind::Exclude:
      next = (dc_.state.clip ? *dc_.state.clip : Region(outputRect_))
                 .Combined(area, Region::Op::Subtract);
      break;
    case ClipStep::Kind::Xor:
      next =
          (dc_.state.clip ? *dc_.state.clip : Region(outputRect_)).Combined(area, Region::Op::Xor);
      break;
    case ClipStep::Kind::Reset:
      break;
  }
  budget_.ClipSpans() +=
      area.SpanCount() + (dc_.state.clip ? dc_.state.clip->SpanCount() : 0) + next.SpanCount();
  if (!budget_.Charge(static_cast<double>(budget_.ClipSpans() - before) * limits::kWorkPerClipSpan))
    return;
  dc_.state.clip = std::make_shared<const Region>(std::move(next));
  ApplyClip();
}

void Core::SelectClipRects(const std::vector<RectF>* deviceRects) {
  AddClip({ClipStep::Kind::Reset, {}});
  if (!deviceRects) return;
  Path area;
  for (const RectF& rect : *deviceRects) area.Append(RectPath(rect));
  AddClip({ClipStep::Kind::Intersect, std::move(area)});
}

void Core::SelectClipPath(std::uint32_t mode) {
  recording_ = false;
  // A mode GDI does not know is taken as RGN_AND.
  if (mode == rgn::kCopy) AddClip({ClipStep::Kind::Reset, {}});
  const auto kind = mode == rgn::kOr     ? ClipStep::Kind::Unite
                    : mode == rgn::kDiff ? ClipStep::Kind::Exclude
                    : mode == rgn::kXor  ? ClipStep::Kind::Xor
                                         : ClipStep::Kind::Intersect;
  AddClip({kind, std::move(path_)});
  path_ = Path{};
}

void Core::ClipRect(RectF logical, ClipStep::Kind kind) {
  AddClip({kind, RectPath(logical).Mapped(ToDevice())});
}

void Core::InvertRects(const std::vector<RectF>& rects) {
  const Affine t = ToDevice();
  if (!t.Invertible()) return;
  Path area;
  for (const RectF& rect : rects) area.Append(RectPath(rect));
  // DSTINVERT over the region: a fill whose mix ignores its colour.
  DevBrush invert = SolidBrush(clBlack);
  invert.mix = Mix::Not;
  DeviceFill(area.Mapped(t), invert, true);
}

}  // namespace vcl::meta
