#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "vcl/graphics/Surface.h"

namespace vcl {

// A decoded icon: the entry a user would expect, as straight-alpha pixels. Immutable, so
// copies share freely.
class TIcon {
 public:
  TIcon() = default;
  static TIcon FromIco(std::span<const std::uint8_t> file);  // throws EInvalidGraphic

  int Width() const { return image_ ? image_->Width() : 0; }
  int Height() const { return image_ ? image_->Height() : 0; }
  const Surface& Image() const;

 private:
  explicit TIcon(Surface image);
  std::shared_ptr<const Surface> image_;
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

  // Plays the records scaled into a width x height raster; pixels no record touched stay
  // transparent.
  Surface Render(int width, int height) const;

 private:
  explicit TMetafile(std::shared_ptr<const Data> data);
  std::shared_ptr<const Data> data_;
};

}  // namespace vcl
