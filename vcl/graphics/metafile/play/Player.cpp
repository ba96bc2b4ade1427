#include "vcl/graphics/metafile/Player.h"

namespace vcl::meta {

Player::Player(const TMetafile::Data& data, Device& device, int width, int height,
               const Affine& fit, Mode mode, PixelRect view, BudgetTotals* shared)
    : data_(data),
      core_(data, device, width, height, fit, mode, view, shared),
      budget_(core_.Budget()),
      emf_(core_),
      wmf_(core_) {}

void Player::Run() {
  for (const auto& record : data_.records) {
    if (budget_.ChargeRecord(record.type)) {
      const ByteReader r(data_.RecordBytes(record));
      if (data_.emf)
        emf_.Play(r, record.type);
      else
        wmf_.Play(r, record.type);
      core_.SettleWork();
    }
    if (budget_.Exhausted()) return budget_.Reached(BudgetKind::Work);
  }
}

}  // namespace vcl::meta
