#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

#include "vcl/graphics/Surface.h"

namespace vcl {

enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit };

int BitsPerPixel(TPixelFormat pf);
TPixelFormat PixelFormatForBits(int bits);  // 2 bits maps to pf4bit
// The format of a bitmap made for a display of this depth: the display's own, except that a
// palette display (8 bits or fewer) gets 24 bits, since such a bitmap has no palette of its
// own to keep the colours drawn on it (and exported from it).
TPixelFormat DisplayPixelFormat(int displayBits);

// A device-independent bitmap. Pixels are kept as 32-bit values whatever the format (so all
// drawing has one code path); the format and palette say how the bitmap is written out.
// Copies share their pixels until one side is drawn on (MutablePixels), which then takes
// a private copy.
class TBitmap {
 public:
  TBitmap();  // empty, 0 x 0
  TBitmap(int width, int height, TPixelFormat pf = TPixelFormat::pf24bit, Pixel fill = clWhite);

  int Width() const;
  int Height() const;
  bool Empty() const { return Width() == 0 || Height() == 0; }

  TPixelFormat PixelFormat() const;
  // Colour table for formats of 8 bits or fewer (entries opaque); empty otherwise.
  const std::vector<Pixel>& Palette() const;
  void SetPalette(std::vector<Pixel> palette);  // keeps pixels; detaches

  const Surface& Pixels() const;
  // The pixels for drawing on: takes a private copy first when they are shared. After
  // drawing into a paletted bitmap call SnapToPalette so every pixel is a palette colour.
  Surface& MutablePixels();
  void SnapToPalette();
  bool SharesPixelsWith(const TBitmap& other) const;

  // The colour a transparent image control leaves out: the bottom-left pixel, or white for
  // a two-colour bitmap.
  Pixel TransparentColor() const;

  // Decodes a whole BMP file (file header included). Throws EInvalidGraphic or EReadError
  // with the user-facing messages; on throw nothing is changed. A stop request (a preview
  // nobody waits for) ends the decode early, as an invalid file.
  static TBitmap FromBmp(std::span<const std::uint8_t> file, const std::stop_token& stop = {});
  // Builds a bitmap from decoded parts (used by the codecs).
  static TBitmap FromPixels(Surface pixels, TPixelFormat pf, std::vector<Pixel> palette = {});
  // Encodes as an uncompressed BMP file at this bitmap's bit depth.
  std::vector<std::uint8_t> ToBmp() const;

 private:
  struct Data;
  std::shared_ptr<Data> data_;
};

}  // namespace vcl
