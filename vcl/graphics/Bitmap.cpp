#include "vcl/graphics/Bitmap.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/codecs/Bmp.h"

namespace vcl {

struct TBitmap::Data {
  Surface pixels;
  TPixelFormat format = TPixelFormat::pf24bit;
  std::vector<Pixel> palette;
};

namespace {

// The sixteen colours every paletted display agrees on, in the usual order.
constexpr Pixel kStandard16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// The palette a new paletted bitmap starts with: black and white; the sixteen standard
// colours; at 8 bits those sixteen, a 6x6x6 colour cube and a grey ramp.
std::vector<Pixel> DefaultPalette(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit:
      return {clBlack, clWhite};
    case TPixelFormat::pf4bit:
      return {std::begin(kStandard16), std::end(kStandard16)};
    case TPixelFormat::pf8bit: {
      std::vector<Pixel> pal(std::begin(kStandard16), std::end(kStandard16));
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            pal.push_back(MakePixel(static_cast<std::uint8_t>(r * 51),
                                    static_cast<std::uint8_t>(g * 51),
                                    static_cast<std::uint8_t>(b * 51)));
      for (int i = 1; pal.size() < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 10);
        pal.push_back(MakePixel(v, v, v));
      }
      return pal;
    }
    default:
      return {};
  }
}

bool IsPaletted(TPixelFormat pf) {
  return BitsPerPixel(pf) <= 8;
}

int Distance(Pixel a, Pixel b) {
  const int dr = PixelR(a) - PixelR(b);
  const int dg = PixelG(a) - PixelG(b);
  const int db = PixelB(a) - PixelB(b);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int BitsPerPixel(TPixelFormat pf) {
  switch (pf) {
    case TPixelFormat::pf1bit:
      return 1;
    case TPixelFormat::pf4bit:
      return 4;
    case TPixelFormat::pf8bit:
      return 8;
    case TPixelFormat::pf16bit:
      return 16;
    case TPixelFormat::pf24bit:
      return 24;
    case TPixelFormat::pf32bit:
      return 32;
  }
  return 24;
}

TPixelFormat PixelFormatForBits(int bits) {
  switch (bits) {
    case 1:
      return TPixelFormat::pf1bit;
    case 2:  // no 2-bit format exists in memory; the next wider one holds it
    case 4:
      return TPixelFormat::pf4bit;
    case 8:
      return TPixelFormat::pf8bit;
    case 16:
      return TPixelFormat::pf16bit;
    case 32:
      return TPixelFormat::pf32bit;
    default:
      return TPixelFormat::pf24bit;
  }
}

TPixelFormat DisplayPixelFormat(int displayBits) {
  return displayBits <= 8 ? TPixelFormat::pf24bit : PixelFormatForBits(displayBits);
}

TBitmap::TBitmap() : data_(std::make_shared<Data>()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat pf, Pixel fill)
    : data_(std::make_shared<Data>()) {
  data_->pixels = Surface(width, height, fill);
  data_->format = pf;
  data_->palette = DefaultPalette(pf);
  if (IsPaletted(pf)) SnapToPalette();
}

int TBitmap::Width() const {
  return data_->pixels.Width();
}
int TBitmap::Height() const {
  return data_->pixels.Height();
}
TPixelFormat TBitmap::PixelFormat() const {
  return data_->format;
}
const std::vector<Pixel>& TBitmap::Palette() const {
  return data_->palette;
}
const Surface& TBitmap::Pixels() const {
  return data_->pixels;
}

void TBitmap::SetPalette(std::vector<Pixel> palette) {
  MutablePixels();
  for (auto& p : palette) p = Opaque(p);
  data_->palette = std::move(palette);
}

Surface& TBitmap::MutablePixels() {
  if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
  return data_->pixels;
}

bool TBitmap::SharesPixelsWith(const TBitmap& other) const {
  return data_ == other.data_;
}

void TBitmap::SnapToPalette() {
  const auto& pal = data_->palette;
  if (!IsPaletted(data_->format) || pal.empty()) return;
  // Pictures hold few distinct colours, and most of them are palette entries already:
  // remember each answer so the nearest-colour search runs once per colour.
  std::unordered_map<Pixel, Pixel> nearest;
  for (Pixel p : pal) nearest.emplace(Opaque(p), Opaque(p));
  bool changed = false;
  for (Pixel p : data_->pixels.Data()) {
    if (!nearest.contains(p)) {
      changed = true;
      break;
    }
  }
  if (!changed) return;
  auto& pixels = MutablePixels().Data();
  for (Pixel& p : pixels) {
    auto it = nearest.find(p);
    if (it == nearest.end()) {
      Pixel best = Opaque(pal.front());
      int bestDistance = Distance(p, best);
      for (Pixel q : pal) {
        const int d = Distance(p, q);
        if (d < bestDistance) {
          best = Opaque(q);
          bestDistance = d;
        }
      }
      it = nearest.emplace(p, best).first;
    }
    p = it->second;
  }
}

Pixel TBitmap::TransparentColor() const {
  const Surface& s = data_->pixels;
  if (data_->format == TPixelFormat::pf1bit || s.Empty()) return clWhite;
  return Opaque(s.At(0, s.Height() - 1));
}

TBitmap TBitmap::FromBmp(std::span<const std::uint8_t> file, const std::stop_token& stop) {
  // A file of no bytes is refused like any other broken header: loading it as an empty
  // picture would shrink a figure to nothing and lose it.
  auto result = codec::DecodeBmpFile(file, stop);
  if (!result) {
    if (result.Error() == codec::DecodeError::ReadError) throw EReadError(msg::kStreamRead);
    throw EInvalidGraphic(msg::kInvalidBitmap);
  }
  auto& image = *result;
  return FromPixels(std::move(image.pixels), PixelFormatForBits(image.bitsPerPixel),
                    std::move(image.palette));
}

TBitmap TBitmap::FromPixels(Surface pixels, TPixelFormat pf, std::vector<Pixel> palette) {
  TBitmap b;
  b.data_->pixels = std::move(pixels);
  b.data_->format = pf;
  if (IsPaletted(pf)) {
    if (palette.empty()) palette = DefaultPalette(pf);
    for (auto& p : palette) p = Opaque(p);
    b.data_->palette = std::move(palette);
  }
  return b;
}

std::vector<std::uint8_t> TBitmap::ToBmp() const {
  const int bits = BitsPerPixel(data_->format);
  std::vector<Pixel> palette;
  if (IsPaletted(data_->format)) {
    // A colour table longer than the depth can index cannot be written; the encoder maps
    // any pixel of a dropped entry to the nearest remaining one.
    const std::size_t limit = std::size_t{1} << bits;
    palette.assign(data_->palette.begin(),
                   data_->palette.begin() +
                       static_cast<std::ptrdiff_t>(std::min(limit, data_->palette.size())));
  }
  return codec::EncodeBmp(data_->pixels, bits, palette);
}

}  // namespace vcl
