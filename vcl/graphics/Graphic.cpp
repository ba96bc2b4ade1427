#include "vcl/graphics/Graphic.h"

#include "vcl/graphics/Exceptions.h"

// Placeholder until the icon and metafile readers land.
namespace vcl {
struct TMetafile::Data {};
TIcon::TIcon(Surface image) : image_(std::make_shared<const Surface>(std::move(image))) {}
const Surface& TIcon::Image() const {
  static const Surface empty;
  return image_ ? *image_ : empty;
}
TIcon TIcon::FromIco(std::span<const std::uint8_t>) { throw EInvalidGraphic("Invalid icon"); }
TMetafile::TMetafile(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
TMetafile TMetafile::FromWmf(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("Invalid metafile");
}
TMetafile TMetafile::FromEmf(std::span<const std::uint8_t>) {
  throw EInvalidGraphic("Invalid metafile");
}
int TMetafile::Width() const { return 0; }
int TMetafile::Height() const { return 0; }
bool TMetafile::IsEmf() const { return false; }
Surface TMetafile::Render(int width, int height) const { return Surface(width, height); }
}  // namespace vcl
