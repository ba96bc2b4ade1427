#include "vcl/graphics/Graphic.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/Ico.h"
#include "vcl/graphics/metafile/BoundsDevice.h"
#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/Player.h"

namespace vcl {

namespace {
// Some writers put a WMF's drawing partly outside its own box. Such a file is shown whole,
// its drawn bounds fitted to the output, as Windows shows it when it converts the file
// without picture information; a drawing inside its box keeps the box's margins.
meta::Affine WmfFit(const TMetafile::Data& data, int width, int height) {
  if (data.emf) return {};
  // Measuring decodes no bitmap and clips nothing, so the file is played in full once.
  meta::BoundsDevice bounds;
  meta::Player(data, bounds, width, height, {}, meta::Player::Mode::Measure).Run();
  if (!bounds.Found()) return {};
  const meta::RectF& b = bounds.Bounds();
  constexpr double kSlack = 1;  // anti-aliased edges may reach a pixel out
  if (b.left >= -kSlack && b.top >= -kSlack && b.right <= width + kSlack &&
      b.bottom <= height + kSlack)
    return {};
  const double bw = b.right - b.left, bh = b.bottom - b.top;
  if (!(bw > 0 && bh > 0)) return {};
  return meta::Translate(-b.left, -b.top).Then(meta::ScaleBy(width / bw, height / bh));
}

}  // namespace

MetafileDeviceFactory::MetafileDeviceFactory(Make make) : make_(std::move(make)) {
  // Ids only tell factories apart; any thread may make one.
  static std::atomic<std::uint64_t> last{0};
  if (make_) id_ = ++last;
}

std::unique_ptr<meta::RasterDevice> MetafileDeviceFactory::operator()(int width, int height) const {
  return make_ ? make_(width, height) : nullptr;
}

struct TMetafile::Cache {
  std::mutex mutex;
  TRect part;
  int width = 0;
  int height = 0;
  std::uint64_t devices = 0;  // the factory that painted surface
  std::shared_ptr<const Surface> surface;
  // A WMF's fit at the last size asked for: every part of it at that size (the tiles of a
  // picture larger than a render) is fitted alike, and it is measured once for all of them.
  std::mutex fitMutex;
  int fitWidth = -1;
  int fitHeight = -1;
  meta::Affine fit;
};

TIcon::TIcon(Surface image, bool invertsBelow)
    : image_(std::make_shared<const Surface>(std::move(image))), invertsBelow_(invertsBelow) {}

const Surface& TIcon::Image() const {
  static const Surface empty;
  return image_ ? *image_ : empty;
}

TIcon TIcon::FromIco(std::span<const std::uint8_t> file, std::stop_token stop) {
  auto icon = codec::DecodeIco(file, std::move(stop));
  if (!icon) throw EInvalidGraphic(msg::kInvalidIcon);
  return TIcon(std::move(icon->pixels), icon->invertsBelow);
}

TMetafile::TMetafile(std::shared_ptr<const Data> data)
    : data_(std::move(data)), cache_(std::make_shared<Cache>()) {}

TMetafile TMetafile::FromWmf(std::span<const std::uint8_t> file) {
  auto data = meta::ParseWmf(file);
  if (!data) throw EInvalidGraphic(msg::kInvalidMetafile);
  return TMetafile(std::move(*data));
}

TMetafile TMetafile::FromEmf(std::span<const std::uint8_t> file) {
  auto data = meta::ParseEmf(file);
  if (!data) throw EInvalidGraphic(msg::kInvalidMetafile);
  return TMetafile(std::move(*data));
}

int TMetafile::Width() const {
  return data_ ? data_->width : 0;
}
int TMetafile::Height() const {
  return data_ ? data_->height : 0;
}
bool TMetafile::IsEmf() const {
  return data_ && data_->emf;
}

meta::Affine TMetafile::Fit(int width, int height) const {
  if (!cache_) return WmfFit(*data_, width, height);
  const std::lock_guard lock(cache_->fitMutex);
  if (cache_->fitWidth != width || cache_->fitHeight != height) {
    cache_->fit = WmfFit(*data_, width, height);
    cache_->fitWidth = width;
    cache_->fitHeight = height;
  }
  return cache_->fit;
}

Surface TMetafile::Render(const TRect& part, int width, int height,
                          const MetafileDeviceFactory& devices, meta::BudgetTotals* shared) const {
  if (part.Empty() || part.Left < 0 || part.Top < 0 || part.Right > width || part.Bottom > height)
    return Surface();
  // Beyond these the caller asked for more memory than any picture here should take, or
  // for a picture too large to map without losing pixels.
  const int w = part.Width(), h = part.Height();
  if (w > limits::kMaxMetafileSide || h > limits::kMaxMetafileSide ||
      std::int64_t{w} * h > limits::kMaxMetafilePixels || width > limits::kMaxMetafileFrameSide ||
      height > limits::kMaxMetafileFrameSide)
    return Surface();
  // A picture of no size (an EMF that draws nothing) has no frame to map, and nothing to play.
  if (!data_ || !devices || data_->width == 0 || data_->height == 0) return Surface(w, h);
  // Whatever fails while playing (memory, most likely) is this picture's fault as far as
  // the user can tell: it gets the format's one message, not the library's own words.
  try {
    const std::unique_ptr<meta::RasterDevice> device = devices(w, h);
    if (!device) return Surface(w, h);
    meta::Player(*data_, *device, width, height, Fit(width, height), meta::Player::Mode::Paint,
                 {part.Left, part.Top, part.Right, part.Bottom}, shared)
        .Run();
    Surface out = device->TakeResult();
    if (out.Width() != w || out.Height() != h) return Surface(w, h);
    return out;
  } catch (const Exception&) {
    throw;
  } catch (const std::exception&) {
    throw EInvalidGraphic(msg::kInvalidMetafile);
  }
}

std::shared_ptr<const Surface> TMetafile::Rendered(const TRect& part, int width, int height,
                                                   const MetafileDeviceFactory& devices) const {
  if (!cache_) return std::make_shared<const Surface>(Render(part, width, height, devices));
  const std::lock_guard lock(cache_->mutex);
  if (!cache_->surface || cache_->part != part || cache_->width != width ||
      cache_->height != height || cache_->devices != devices.Id()) {
    // One part at one size is kept: a picture shows one part of itself at a time.
    cache_->surface.reset();
    cache_->part = part;
    cache_->width = width;
    cache_->height = height;
    cache_->devices = devices.Id();
    try {
      cache_->surface = std::make_shared<const Surface>(Render(part, width, height, devices));
    } catch (...) {
      // A failed render is reported once: later paints of this part draw nothing.
      cache_->surface = std::make_shared<const Surface>();
      throw;
    }
  }
  return cache_->surface;
}

}  // namespace vcl
