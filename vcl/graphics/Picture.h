#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "vcl/graphics/Bitmap.h"
#include "vcl/graphics/Graphic.h"

namespace vcl {

enum class TGraphicKind { None, Bitmap, Icon, Metafile };

// What an image control shows: nothing, a bitmap, an icon or a metafile. Assignment copies
// (bitmap pixels shared until drawn on).
// Straight-alpha "over", as pictures are drawn: exact for the common cases (opaque source,
// clear source, clear destination) so drawing onto a transparent surface reproduces the
// picture's pixels.
Pixel BlendOver(Pixel s, Pixel d);

class TPicture {
 public:
  TPicture() = default;
  // A copy takes the graphic only: the change handler stays with the picture's owner, so
  // assigning into an image's picture still tells the image.
  TPicture(const TPicture& other) : graphic_(other.graphic_) {}
  TPicture& operator=(const TPicture& other) {
    Assign(other);
    return *this;
  }

  TGraphicKind Kind() const;
  bool Empty() const { return Kind() == TGraphicKind::None; }
  int Width() const;
  int Height() const;

  TBitmap* Bitmap() { return std::get_if<TBitmap>(&graphic_); }
  const TBitmap* Bitmap() const { return std::get_if<TBitmap>(&graphic_); }
  const TIcon* Icon() const { return std::get_if<TIcon>(&graphic_); }
  const TMetafile* Metafile() const { return std::get_if<TMetafile>(&graphic_); }

  void SetBitmap(TBitmap bitmap);
  void Clear();
  // Copies another picture's graphic into this one (no-op on self); raises OnChange.
  void Assign(const TPicture& other);

  // Picks the kind by extension (bmp, ico, wmf, emf; any case). Throws the library's
  // exceptions; a failed load leaves the picture as it was. A success raises OnChange.
  // A load on another thread may be abandoned through stop: icons then stop between
  // entries and fail as invalid.
  void LoadFromFile(const std::string& path, std::stop_token stop = {});
  // Decodes bytes as if read from a file of that name (used by LoadFromFile and tools).
  void LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& fileName,
                     std::stop_token stop = {});
  // Writes the picture as BMP, a metafile rendered at its own size on metafiles' devices.
  // Throws EFCreateError("Cannot create file <path>").
  void SaveToFile(const std::string& path, const MetafileDeviceFactory& metafiles = {}) const;

  // Draws the whole picture into dest (scaled when sizes differ), clipped to clip; a
  // metafile is painted on metafiles' devices (transparent without any).
  // With transparent on, a bitmap leaves out its TransparentColor; icons and metafiles
  // always keep their own transparency (and an icon may XOR colours into what lies below,
  // see TIcon). A bitmap's alpha channel is not shown: its pixels are opaque.
  // A metafile renders only the part of dest within shown (what can show at all, such as
  // its control's bounds; all of dst when not given) and keeps it, so later paints of any
  // clip inside it copy pixels; where that part is too large to render, only the part
  // inside clip and dst is.
  void Draw(Surface& dst, const TRect& dest, bool transparent, const TRect& clip,
            const MetafileDeviceFactory& metafiles = {},
            const std::optional<TRect>& shown = {}) const;

  // Called after every change of the graphic (load, assign, clear, drawing on it).
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
  void Changed() const {
    if (onChange_) onChange_();
  }

 private:
  std::variant<std::monostate, TBitmap, TIcon, TMetafile> graphic_;
  std::function<void()> onChange_;
};

// A picture as an open-picture dialog previews it: scaled by at most largestScale, shrunk to
// fit maxWidth x maxHeight, drawn over white; empty when it has no size or fails to draw.
Surface PreviewSurface(const TPicture& picture, double largestScale, int maxWidth, int maxHeight,
                       const MetafileDeviceFactory& metafiles);

}  // namespace vcl
