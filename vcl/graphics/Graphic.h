#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>

#include "vcl/graphics/Surface.h"

namespace vcl {

namespace meta {
class RasterDevice;
class BudgetTotals;
struct Affine;
}  // namespace meta

// Where metafile pictures are painted: a factory of raster devices. The backend that owns
// the window system hands out its own (IBackend::MetafileDevices); tools and tests make
// theirs. An empty factory renders every metafile transparent. Copies are the same factory:
// a metafile keeps a rendering only for the factory that painted it.
class MetafileDeviceFactory {
 public:
  using Make = std::function<std::unique_ptr<meta::RasterDevice>(int width, int height)>;
  MetafileDeviceFactory() = default;
  explicit MetafileDeviceFactory(Make make);

  explicit operator bool() const { return static_cast<bool>(make_); }
  std::unique_ptr<meta::RasterDevice> operator()(int width, int height) const;
  // Tells factories apart without comparing what they call; 0 for an empty one.
  std::uint64_t Id() const { return id_; }

 private:
  Make make_;
  std::uint64_t id_ = 0;
};

// A decoded icon: the entry a user would expect, as straight-alpha pixels. Immutable, so
// copies share freely. An icon whose transparency comes from its AND mask may also change
// what lies below it: a transparent pixel's colour is XORed into it when the icon is drawn.
class TIcon {
 public:
  TIcon() = default;
  // Throws EInvalidGraphic, also when stop is requested before the decode ends.
  static TIcon FromIco(std::span<const std::uint8_t> file, std::stop_token stop = {});

  int Width() const { return image_ ? image_->Width() : 0; }
  int Height() const { return image_ ? image_->Height() : 0; }
  const Surface& Image() const;
  // Whether some transparent pixel carries a colour to XOR into what lies below.
  bool InvertsBelow() const { return invertsBelow_; }

 private:
  TIcon(Surface image, bool invertsBelow);
  std::shared_ptr<const Surface> image_;
  bool invertsBelow_ = false;
};

// A parsed Windows metafile (WMF or EMF). Immutable; rendered on demand at any size.
class TMetafile {
 public:
  struct Data;  // parsed records, defined by the metafile player

  TMetafile() = default;
  static TMetafile FromWmf(std::span<const std::uint8_t> file);  // throws EInvalidGraphic
  static TMetafile FromEmf(std::span<const std::uint8_t> file);  // throws EInvalidGraphic

  // Size in pixels at 96 pixels per inch, from the header.
  int Width() const;
  int Height() const;
  bool IsEmf() const;

  // Plays the records scaled to a width x height picture, and gives the part of it in part
  // (in that picture's pixels) as a raster of part's size: a picture far larger than any
  // raster is played only where it shows. Pixels no record touched stay transparent. Empty
  // when part is empty, does not lie inside the picture or is beyond the render caps, or
  // the picture's size is beyond the frame caps. Throws EInvalidGraphic when the play fails
  // (memory runs out). shared: the budget of the whole picture when this part is one of
  // several it is drawn in, so that all of them cost no more than one play.
  Surface Render(const TRect& part, int width, int height, const MetafileDeviceFactory& devices,
                 meta::BudgetTotals* shared = nullptr) const;
  // The whole picture at width x height.
  Surface Render(int width, int height, const MetafileDeviceFactory& devices) const {
    return Render(Rect(0, 0, width, height), width, height, devices);
  }
  // The same, kept: a request for the part and size last rendered with the same factory
  // returns that raster again, so repainting a picture already drawn only copies pixels.
  // Copies of this metafile share what is kept; a loaded file is a new metafile. A render
  // that failed throws once; later requests for that part and size get an empty raster.
  std::shared_ptr<const Surface> Rendered(const TRect& part, int width, int height,
                                          const MetafileDeviceFactory& devices) const;

 private:
  struct Cache;
  explicit TMetafile(std::shared_ptr<const Data> data);
  meta::Affine Fit(int width, int height) const;
  std::shared_ptr<const Data> data_;
  std::shared_ptr<Cache> cache_;
};

}  // namespace vcl
