/*
 * Measures how far a rendering is from a reference, tolerating small colour differences and a
 * shift of one pixel. ReadImage loads pictures, Over flattens one with alpha onto black and onto
 * white, and OffPixels compares both flattened versions with the reference's pair in both
 * directions. OffShare reduces the resulting mask to a fraction, while MarkOff turns it into a
 * picture that WritePpm can save. Failures and size mismatches come back as empty optionals or
 * false, not as exceptions.
 */
#include "tools/gdiref/Compare.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace gdiref {

namespace {

// Reads the header only and leaves the stream at the first pixel; ReadImage checks the dimensions
// and loads the pixels for both formats.
std::optional<Image> ReadPpm(std::istream& in) {
  Image img;
  int maxval = 0;
  if (!(in >> img.width >> img.height >> maxval) || maxval != 255) return std::nullopt;
  in.get();  // the one whitespace before the pixels
  img.channels = 3;
  return img;
}

// Header lines are key and value pairs in any order. A missing field reads as an empty string and
// so as 0, which is refused here for the depth and in ReadImage for the width and height.
std::optional<Image> ReadPam(std::istream& in) {
  std::map<std::string, std::string> field;
  for (std::string line; std::getline(in, line) && line != "ENDHDR";) {
    std::istringstream words(line);
    std::string key, value;
    words >> key >> value;
    field[key] = value;
  }
  Image img;
  img.width = std::atoi(field["WIDTH"].c_str());
  img.height = std::atoi(field["HEIGHT"].c_str());
  img.channels = std::atoi(field["DEPTH"].c_str());
  if (field["MAXVAL"] != "255" || (img.channels != 3 && img.channels != 4)) return std::nullopt;
  return img;
}

struct Rgb {
  int r, g, b;
};

// Steps by the image's own channel count and ignores alpha. For (3, 2) in an RGB image 10 wide the
// index is (2 * 10 + 3) * 3 = 69.
Rgb At(const Image& img, int x, int y) {
  const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * img.channels];
  return {p[0], p[1], p[2]};
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Whether (x, y) of a (over black, over white) matches b's pixel there or one pixel off.
bool Matched(const Image& aBlack, const Image& aWhite, const Image& bBlack, const Image& bWhite,
             int x, int y, int tolerance) {
  const Rgb black = At(aBlack, x, y), white = At(aWhite, x, y);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int u = x + dx, v = y + dy;
      // Neighbours beyond the border are skipped, so a corner pixel has four candidates instead of
      // nine.
      if (u < 0 || v < 0 || u >= bBlack.width || v >= bBlack.height) continue;
      // One and the same neighbour has to fit over black and over white; matches at two different
      // places do not count.
      if (Near(black, At(bBlack, u, v), tolerance) && Near(white, At(bWhite, u, v), tolerance))
        return true;
    }
  }
  return false;
}

}  // namespace

std::optional<Image> ReadImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  if (!std::getline(in, magic)) return std::nullopt;
  std::optional<Image> img = magic == "P6"   ? ReadPpm(in)
                             : magic == "P7" ? ReadPam(in)
                                             : std::nullopt;
  if (!img || img->width <= 0 || img->height <= 0) return std::nullopt;
  img->pixels.resize(static_cast<std::size_t>(img->width) * img->height * img->channels);
  // A file with fewer pixel bytes than its header promises is refused; bytes after them are
  // ignored.
  if (!in.read(reinterpret_cast<char*>(img->pixels.data()),
               static_cast<std::streamsize>(img->pixels.size())))
    return std::nullopt;
  return img;
}

Image Over(const Image& ours, std::uint8_t background) {
  Image out{ours.width, ours.height, 3, {}};
  out.pixels.reserve(static_cast<std::size_t>(ours.width) * ours.height * 3);
  for (std::size_t i = 0; i + ours.channels <= ours.pixels.size(); i += ours.channels) {
    const int a = ours.channels == 4 ? ours.pixels[i + 3] : 255;
    for (int c = 0; c < 3; ++c) {
      // Without alpha the background drops out. Value 200 with alpha 128 over white gives 200 *
      // 128 + 255 * 127 = 57985; adding 127 before dividing by 255 rounds to nearest, here 227.
      const int v = ours.pixels[i + c] * a + background * (255 - a);
      out.pixels.push_back(static_cast<std::uint8_t>((v + 127) / 255));
    }
  }
  return out;
}

std::optional<std::vector<bool>> OffPixels(const Image& ours, const Image& refOverBlack,
                                           const Image& refOverWhite, int tolerance) {
  // Both backgrounds are needed: half-transparent black over black looks just like an empty pixel
  // and shows only over white.
  return OffPixels(Over(ours, 0), Over(ours, 255), refOverBlack, refOverWhite, tolerance);
}

std::optional<std::vector<bool>> OffPixels(const Image& black, const Image& white,
                                           const Image& refOverBlack, const Image& refOverWhite,
                                           int tolerance) {
  // Matched checks neighbours against one image of each pair only, so all four must have the same
  // size.
  for (const Image* image : {&white, &refOverBlack, &refOverWhite}) {
    if (image->width != black.width || image->height != black.height) return std::nullopt;
  }
  std::vector<bool> off(static_cast<std::size_t>(black.width) * black.height);
  for (int y = 0; y < black.height; ++y) {
    for (int x = 0; x < black.width; ++x) {
      off[static_cast<std::size_t>(y) * black.width + x] =
          !Matched(black, white, refOverBlack, refOverWhite, x, y, tolerance) ||
          !Matched(refOverBlack, refOverWhite, black, white, x, y, tolerance);
    }
  }
  return off;
}

std::optional<double> OffShare(const Image& ours, const Image& refOverBlack,
                               const Image& refOverWhite, int tolerance) {
  const auto off = OffPixels(ours, refOverBlack, refOverWhite, tolerance);
  if (!off) return std::nullopt;
  const auto count = std::count(off->begin(), off->end(), true);
  return static_cast<double>(count) / (static_cast<double>(ours.width) * ours.height);
}

// Expects an RGB reference and one flag per pixel, as OffPixels returns for pictures of that size.
Image MarkOff(const Image& refOverWhite, const std::vector<bool>& off) {
  Image out{refOverWhite.width, refOverWhite.height, 3, {}};
  out.pixels.reserve(off.size() * 3);
  for (std::size_t i = 0; i < off.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      // Squeezes 0 to 255 into 160 to 255 (128 becomes 207), so no faded pixel comes near the pure
      // red of the marks.
      const int faded = 160 + refOverWhite.pixels[i * 3 + c] * 95 / 255;
      out.pixels.push_back(static_cast<std::uint8_t>(off[i] ? (c == 0 ? 255 : 0) : faded));
    }
  }
  return out;
}

// Takes three-channel pixels, since the P6 header has no field for the channel count.
bool WritePpm(const std::string& path, const Image& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << rgb.width << " " << rgb.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.pixels.data()),
            static_cast<std::streamsize>(rgb.pixels.size()));
  // Flushing first lets an error that shows only when the buffer is written out, such as a full
  // disk, reach the result.
  return static_cast<bool>(out.flush());
}

}  // namespace gdiref
