#include "vcl/graphics/Picture.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/codecs/Bmp.h"
#include "vcl/graphics/platform/File.h"

namespace vcl {

namespace {

std::string ExtensionOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

enum class FileKind { Bmp, Ico, Wmf, Emf };

FileKind KindForExtension(const std::string& ext) {
  std::string lower = ext;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  if (lower == "bmp") return FileKind::Bmp;
  if (lower == "ico") return FileKind::Ico;
  if (lower == "wmf") return FileKind::Wmf;
  if (lower == "emf") return FileKind::Emf;
  throw EInvalidGraphic(FormatMessage(msg::kUnknownExtension, ext));
}

using Graphic = std::variant<std::monostate, TBitmap, TIcon, TMetafile>;

Graphic Decode(FileKind kind, std::span<const std::uint8_t> bytes, std::stop_token stop = {}) {
  switch (kind) {
    case FileKind::Bmp:
      return TBitmap::FromBmp(bytes, stop);
    case FileKind::Ico:
      return TIcon::FromIco(bytes, std::move(stop));
    case FileKind::Wmf:
      return TMetafile::FromWmf(bytes);
    case FileKind::Emf:
      return TMetafile::FromEmf(bytes);
  }
  return {};
}

// An oversized file gets the message its own loader gives for data it cannot read.
[[noreturn]] void RejectOversized(FileKind kind) {
  if (kind != FileKind::Bmp) Decode(kind, {});
  throw EInvalidGraphic(msg::kInvalidBitmap);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, FileKind kind) {
  auto read = platform::ReadWholeFile(path, limits::kMaxFileSize);
  if (read.status == platform::ReadStatus::TooLarge) RejectOversized(kind);
  if (read.status != platform::ReadStatus::Ok)
    throw EFOpenError(FormatMessage(msg::kCannotOpen, path));
  return std::move(read.bytes);
}

}  // namespace

Pixel BlendOver(Pixel s, Pixel d) {
  const unsigned sa = PixelA(s);
  if (sa == 255) return s;
  if (sa == 0) return d;
  const unsigned da = PixelA(d);
  const unsigned ws = sa * 255, wd = da * (255 - sa), den = ws + wd;
  const auto channel = [&](unsigned sc, unsigned dc) {
    return static_cast<std::uint8_t>((sc * ws + dc * wd + den / 2) / den);
  };
  return MakePixel(channel(PixelR(s), PixelR(d)), channel(PixelG(s), PixelG(d)),
                   channel(PixelB(s), PixelB(d)), static_cast<std::uint8_t>((den + 127) / 255));
}

namespace {

// Scales src over dest (nearest neighbour, pixel centres) and combines each covered pixel
// of dst inside clip with op(source, destination).
template <typename Op>
void DrawScaled(Surface& dst, const TRect& dest, const TRect& clip, const Surface& src, Op op) {
  const int dw = dest.Width(), dh = dest.Height();
  if (dw <= 0 || dh <= 0 || src.Empty()) return;
  const TRect area = dest.Intersect(clip).Intersect(Bounds(0, 0, dst.Width(), dst.Height()));
  if (area.Empty()) return;
  const int x0 = area.Left, x1 = area.Right, y0 = area.Top, y1 = area.Bottom;
  if (dw == src.Width() && dh == src.Height()) {
    // Unscaled (every paint of a picture at its own size): straight runs the compiler can
    // vectorise, without the column table.
    for (int y = y0; y < y1; ++y) {
      const Pixel* in = src.Row(y - dest.Top) + (x0 - dest.Left);
      Pixel* out = dst.Row(y) + x0;
      for (int i = 0, n = x1 - x0; i < n; ++i) out[i] = op(in[i], out[i]);
    }
    return;
  }
  const auto sample = [](int d, int n, int m) {
    return static_cast<int>((std::int64_t{2} * d + 1) * m / (std::int64_t{2} * n));
  };
  std::vector<int> cols;
  cols.reserve(static_cast<std::size_t>(x1 - x0));
  for (int x = x0; x < x1; ++x) cols.push_back(sample(x - dest.Left, dw, src.Width()));
  for (int y = y0; y < y1; ++y) {
    const Pixel* in = src.Row(sample(y - dest.Top, dh, src.Height()));
    Pixel* out = dst.Row(y) + x0;
    for (int sx : cols) {
      *out = op(in[sx], *out);
      ++out;
    }
  }
}

std::vector<std::uint8_t> Encode(const Graphic& graphic, const MetafileDeviceFactory& metafiles) {
  if (const auto* bitmap = std::get_if<TBitmap>(&graphic)) {
    if (bitmap->Empty()) return {};
    return bitmap->ToBmp();
  }
  if (const auto* icon = std::get_if<TIcon>(&graphic))
    return codec::EncodeBmp(icon->Image(), 32, {});
  if (const auto* meta = std::get_if<TMetafile>(&graphic))
    return codec::EncodeBmp(meta->Render(meta->Width(), meta->Height(), metafiles), 32, {});
  return {};
}

}  // namespace

TGraphicKind TPicture::Kind() const {
  switch (graphic_.index()) {
    case 1:
      return TGraphicKind::Bitmap;
    case 2:
      return TGraphicKind::Icon;
    case 3:
      return TGraphicKind::Metafile;
    default:
      return TGraphicKind::None;
  }
}

int TPicture::Width() const {
  return std::visit(
      [](const auto& g) {
        if constexpr (std::is_same_v<std::decay_t<decltype(g)>, std::monostate>)
          return 0;
        else
          return g.Width();
      },
      graphic_);
}

int TPicture::Height() const {
  return std::visit(
      [](const auto& g) {
        if constexpr (std::is_same_v<std::decay_t<decltype(g)>, std::monostate>)
          return 0;
        else
          return g.Height();
      },
      graphic_);
}

void TPicture::SetBitmap(TBitmap bitmap) {
  graphic_ = std::move(bitmap);
  Changed();
}

void TPicture::Clear() {
  graphic_ = std::monostate{};
  Changed();
}

void TPicture::Assign(const TPicture& other) {
  if (&other == this) return;
  graphic_ = other.graphic_;
  Changed();
}

void TPicture::LoadFromFile(const std::string& path, std::stop_token stop) {
  // The extension is checked before the file is opened: a bad name fails on its name.
  const FileKind kind = KindForExtension(ExtensionOf(path));
  try {
    const auto bytes = ReadWholeFile(path, kind);
    LoadFromBytes(bytes, path, std::move(stop));
  } catch (const std::bad_alloc&) {
    // Memory running out on a file is the file's fault as far as the user can tell.
    RejectOversized(kind);
  }
}

void TPicture::LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             std::stop_token stop) {
  const FileKind kind = KindForExtension(ExtensionOf(fileName));
  if (bytes.size() > limits::kMaxFileSize) RejectOversized(kind);
  try {
    graphic_ = Decode(kind, bytes, std::move(stop));
  } catch (const std::bad_alloc&) {
    RejectOversized(kind);
  }
  Changed();
}

void TPicture::SaveToFile(const std::string& path, const MetafileDeviceFactory& metafiles) const {
  const auto bytes = Encode(graphic_, metafiles);
  if (bytes.empty()) return;  // an empty picture or bitmap has nothing to write
  // The target is replaced only once the new file is whole on the disk.
  if (!platform::WriteFileReplacing(path, bytes))
    throw EFCreateError(FormatMessage(msg::kCannotCreate, path));
}

void TPicture::Draw(Surface& dst, const TRect& dest, bool transparent, const TRect& clip,
                    const MetafileDeviceFactory& metafiles,
                    const std::optional<TRect>& shown) const {
  if (const auto* bitmap = std::get_if<TBitmap>(&graphic_)) {
    const Surface& src = bitmap->Pixels();
    // As GDI blits a bitmap: an alpha channel its file carries is not shown, so each pixel
    // covers what lies below unless it has the key colour.
    if (transparent) {
      const Pixel key = bitmap->TransparentColor() & 0xFFFFFFu;
      DrawScaled(dst, dest, clip, src,
                 [key](Pixel s, Pixel d) { return (s & 0xFFFFFFu) == key ? d : Opaque(s); });
    } else {
      DrawScaled(dst, dest, clip, src, [](Pixel s, Pixel) { return Opaque(s); });
    }
  } else if (const auto* icon = std::get_if<TIcon>(&graphic_)) {
    if (icon->InvertsBelow()) {
      // As Windows draws icons: below a masked pixel the screen is ANDed with 1 and XORed
      // with the pixel's colour; elsewhere the colour replaces it.
      DrawScaled(dst, dest, clip, icon->Image(), [](Pixel s, Pixel d) {
        return PixelA(s) ? BlendOver(s, d) : d ^ (s & 0xFFFFFFu);
      });
    } else {
      DrawScaled(dst, dest, clip, icon->Image(), BlendOver);
    }
  } else if (const auto* meta = std::get_if<TMetafile>(&graphic_)) {
    if (dest.Empty()) return;
    // Kept between paints: a repaint copies the pixels rendered for this part and size.
    const TRect target = Bounds(0, 0, dst.Width(), dst.Height());
    TRect part = dest.Intersect(shown ? *shown : target);
    if (part.Width() > limits::kMaxMetafileSide || part.Height() > limits::kMaxMetafileSide ||
        std::int64_t{part.Width()} * part.Height() > limits::kMaxMetafilePixels)
      part = part.Intersect(clip).Intersect(target);
    if (part.Empty()) return;
    const TRect inPicture{part.Left - dest.Left, part.Top - dest.Top, part.Right - dest.Left,
                          part.Bottom - dest.Top};
    DrawScaled(dst, part, clip, *meta->Rendered(inPicture, dest.Width(), dest.Height(), metafiles),
               BlendOver);
  }
}

Surface PreviewSurface(const TPicture& picture, double largestScale, int maxWidth, int maxHeight,
                       const MetafileDeviceFactory& metafiles) {
  const int w = picture.Width(), h = picture.Height();
  if (picture.Empty() || w <= 0 || h <= 0 || maxWidth <= 0 || maxHeight <= 0) return {};
  const double scale = std::min({largestScale, double(maxWidth) / w, double(maxHeight) / h});
  const int dw = std::max(1, static_cast<int>(w * scale));
  const int dh = std::max(1, static_cast<int>(h * scale));
  Surface surface(dw, dh, clWhite);
  const TRect all = Rect(0, 0, dw, dh);
  // A picture that fails to render previews as one that fails to load: nothing.
  try {
    picture.Draw(surface, all, false, all, metafiles);
  } catch (const std::exception&) {
    return {};
  }
  return surface;
}

}  // namespace vcl
