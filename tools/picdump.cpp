// picdump [--over RRGGBB] [--rect X,Y,W,H] FILE OUT.pam: loads FILE as the program would and
// writes what a transparent image control draws of it as an RGBA PAM, for comparing with
// reference renderings: over nothing (alpha 0), or over an opaque colour, as on a window
// (icons that invert what lies below need something below). With --rect, only that part of
// the picture (at its own size) is written. Metafiles are drawn on the library's own GDI
// raster, as the program draws them.
//
// The picture is drawn in tiles no larger than one metafile render, each written into its
// place in the file as soon as it is drawn, so a picture far larger than any raster is
// dumped whole in bounded memory. A metafile's tiles are plays of one budget, as one play of
// the whole picture would be, and each is composed over the background in the raster it was
// rendered in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>

#include "vcl/graphics/Exceptions.h"
#include "vcl/graphics/Limits.h"
#include "vcl/graphics/Picture.h"
#include "vcl/graphics/metafile/play/Budget.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

namespace {

// Writes tiles of a PAM whose header comes first, each row at its place.
class PamWriter {
 public:
  PamWriter(const std::string& path, int width, int height)
      : out_(path, std::ios::binary), width_(width) {
    out_ << "P7\nWIDTH " << width << "\nHEIGHT " << height
         << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    body_ = out_.tellp();
  }

  // Writes tile with its top-left pixel at x, y of the picture.
  void Put(const vcl::Surface& tile, int x, int y) {
    std::string row(static_cast<std::size_t>(tile.Width()) * 4, '\0');
    for (int r = 0; r < tile.Height(); ++r) {
      char* at = row.data();
      for (const vcl::Pixel p : std::span(tile.Row(r), static_cast<std::size_t>(tile.Width()))) {
        *at++ = static_cast<char>(vcl::PixelR(p));
        *at++ = static_cast<char>(vcl::PixelG(p));
        *at++ = static_cast<char>(vcl::PixelB(p));
        *at++ = static_cast<char>(vcl::PixelA(p));
      }
      const std::int64_t pixel = (std::int64_t{y} + r) * width_ + x;
      out_.seekp(body_ + static_cast<std::streamoff>(pixel * 4));
      out_.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
  }

  bool Finish() {
    out_.flush();
    return static_cast<bool>(out_);
  }

 private:
  std::ofstream out_;
  std::int64_t width_;
  std::streampos body_;
};

// Even tiles within the render caps: as few plays as those caps allow.
struct Tiling {
  int columns, rows, width, height;
};
Tiling TilesFor(int width, int height) {
  using vcl::limits::kMaxMetafilePixels;
  using vcl::limits::kMaxMetafileSide;
  Tiling t{};
  t.columns = (width + kMaxMetafileSide - 1) / kMaxMetafileSide;
  t.width = (width + t.columns - 1) / t.columns;
  const int tallest =
      static_cast<int>(std::min<std::int64_t>(kMaxMetafileSide, kMaxMetafilePixels / t.width));
  t.rows = (height + tallest - 1) / tallest;
  t.height = (height + t.rows - 1) / t.rows;
  return t;
}

// The program's own message for a failure that carries none (memory running out on a huge
// picture): the one its loader gives for a damaged file of that kind.
const char* MessageForKind(const std::string& path) {
  const auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (ext == "ico") return vcl::msg::kInvalidIcon;
  if (ext == "wmf" || ext == "emf") return vcl::msg::kInvalidMetafile;
  return vcl::msg::kInvalidBitmap;
}

std::optional<vcl::TRect> ParseRect(const std::string& text) {
  long v[4];
  const char* at = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtol(at, &end, 10);
    if (end == at || v[i] < 0 || v[i] > vcl::limits::kMaxMetafileFrameSide) return std::nullopt;
    if (*end != (i < 3 ? ',' : '\0')) return std::nullopt;
    at = end + 1;
  }
  if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return vcl::Bounds(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                     static_cast<int>(v[3]));
}

}  // namespace

int main(int argc, char** argv) {
  vcl::Pixel background = 0;
  std::optional<vcl::TRect> part;
  bool usable = true;
  int arg = 1;
  while (usable && arg + 2 < argc) {
    const std::string option = argv[arg];
    if (option == "--over" && arg + 3 < argc) {
      char* end = nullptr;
      const unsigned long rgb = std::strtoul(argv[arg + 1], &end, 16);
      usable = *argv[arg + 1] != '\0' && *end == '\0' && rgb <= 0xFFFFFF;
      background = 0xFF000000u | static_cast<vcl::Pixel>(rgb);
    } else if (option == "--rect" && arg + 3 < argc) {
      part = ParseRect(argv[arg + 1]);
      usable = part.has_value();
    } else {
      usable = false;
    }
    arg += 2;
  }
  if (!usable || arg + 2 != argc) {
    std::cerr << "usage: picdump [--over RRGGBB] [--rect X,Y,W,H] FILE OUT.pam\n";
    return 2;
  }
  const std::string file = argv[argc - 2];
  const std::string out = argv[argc - 1];
  const vcl::MetafileDeviceFactory metafiles(&vcl::raster::MakeRasterPaintDevice);

  // A picture that fails part way leaves no half-written file behind.
  bool started = false;
  const auto fail = [&](const char* message) {
    if (started) std::remove(out.c_str());
    std::cerr << message << "\n";
    return 1;
  };
  try {
    vcl::TPicture picture;
    picture.LoadFromFile(file);
    const vcl::TRect all = vcl::Rect(0, 0, picture.Width(), picture.Height());
    const vcl::TRect area = part.value_or(all);
    if (area.Intersect(all) != area) {
      std::cerr << "The rectangle lies outside the picture (" << picture.Width() << " x "
                << picture.Height() << ")\n";
      return 2;
    }
    PamWriter pam(out, area.Width(), area.Height());
    started = true;
    const vcl::TMetafile* metafile = picture.Metafile();
    vcl::meta::BudgetTotals budget;
    if (!area.Empty()) {
      const Tiling t = TilesFor(area.Width(), area.Height());
      for (int y = 0; y < area.Height(); y += t.height) {
        for (int x = 0; x < area.Width(); x += t.width) {
          const int w = std::min(t.width, area.Width() - x),
                    h = std::min(t.height, area.Height() - y);
          if (metafile) {
            // What drawing it would do: the rendered part over the background, pixel for pixel.
            vcl::Surface tile =
                metafile->Render(vcl::Bounds(area.Left + x, area.Top + y, w, h), picture.Width(),
                                 picture.Height(), metafiles, &budget);
            if (tile.Width() != w || tile.Height() != h)
              tile = vcl::Surface(w, h, background);
            else
              for (vcl::Pixel& p : tile.Data()) p = vcl::BlendOver(p, background);
            pam.Put(tile, x, y);
            continue;
          }
          vcl::Surface tile(w, h, background);
          const vcl::TRect inTile = vcl::Rect(0, 0, tile.Width(), tile.Height());
          // The picture placed so that this tile's part lands on the tile.
          const vcl::TRect dest =
              vcl::Bounds(-(area.Left + x), -(area.Top + y), picture.Width(), picture.Height());
          picture.Draw(tile, dest, true, inTile, metafiles);
          pam.Put(tile, x, y);
        }
      }
    }
    if (!pam.Finish()) {
      std::cerr << "Cannot create file " << out << "\n";
      return 1;
    }
  } catch (const vcl::Exception& e) {
    return fail(e.what());
  } catch (const std::exception&) {
    return fail(MessageForKind(file));
  }
  return 0;
}
