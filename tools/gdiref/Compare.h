#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Our rendering of a picture against the GDI reference's two renderings of it.
namespace gdiref {

// Interleaved 8-bit channels, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGB and straight alpha)
  std::vector<std::uint8_t> pixels;
};

// A binary PPM (P6) or PAM (P7, RGB or RGB_ALPHA), maxval 255; nothing when unreadable.
std::optional<Image> ReadImage(const std::string& path);

// Our straight-alpha picture composed over a grey background (0 black, 255 white), as RGB.
Image Over(const Image& ours, std::uint8_t background);

// The share (0 to 1) of pixels that differ by more than tolerance in some channel between
// ours (RGBA) and the reference, over black and over white alike, allowing a shift of one
// pixel either way. It is counted both ways, so a line one side lacks counts even where the
// other side's empty pixels lie within a pixel of it. Nothing when the sizes differ.
std::optional<double> OffShare(const Image& ours, const Image& refOverBlack,
                               const Image& refOverWhite, int tolerance);
// The same, pixel by pixel (rows top to bottom, true where off).
std::optional<std::vector<bool>> OffPixels(const Image& ours, const Image& refOverBlack,
                                           const Image& refOverWhite, int tolerance);
// The same for our picture drawn over black and over white itself (RGB), as an icon that
// inverts what lies below must be.
std::optional<std::vector<bool>> OffPixels(const Image& oursOverBlack, const Image& oursOverWhite,
                                           const Image& refOverBlack, const Image& refOverWhite,
                                           int tolerance);

// Where the pixels are off, for a person to look at: the reference over white, faded, with
// the pixels off in red.
Image MarkOff(const Image& refOverWhite, const std::vector<bool>& off);
bool WritePpm(const std::string& path, const Image& rgb);

}  // namespace gdiref
