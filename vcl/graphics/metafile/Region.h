#pragma once

#include <cstddef>
#include <vector>

#include "vcl/graphics/metafile/Geometry.h"

namespace vcl::meta {

struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// A set of whole output pixels, as GDI keeps a clip region: horizontal bands, each with
// sorted, disjoint spans. Combining two costs time in proportion to their spans, so a clip
// change never depends on how it came to be. Immutable once built; share it freely.
class Region {
 public:
  struct Band {
    int top = 0;
    int bottom = 0;
    std::vector<int> spans;  // x0, x1 pairs, x1 exclusive
    friend bool operator==(const Band&, const Band&) = default;
  };
  enum class Op { Intersect, Unite, Subtract, Xor };

  Region() = default;
  explicit Region(const PixelRect& r);
  // The pixels whose centres the path covers by the fill rule, within limit. Scanning costs
  // about rows times edges; work counts it, and past budget the path's bounding box stands in.
  static Region FromPath(const Path& path, bool winding, const PixelRect& limit, std::size_t& work,
                         std::size_t budget);

  Region Combined(const Region& other, Op op) const;
  Region Offset(int dx, int dy) const;
  // The outline GDI frames a region with: the pixels of the region that are not in it once
  // it has been shrunk by w on the left and right and by h at the top and bottom.
  Region Frame(int w, int h) const;
  bool Empty() const { return bands_.empty(); }
  const std::vector<Band>& Bands() const { return bands_; }
  std::size_t SpanCount() const;
  // The smallest rectangle holding every pixel; all zero when empty.
  PixelRect Bounds() const;
  // Bands top to bottom, none empty, none overlapping, two alike never adjacent (they would
  // be one); spans left to right, none empty and none touching. Every way of building a
  // region keeps this; devices that hand regions to a toolkit rely on it.
  bool WellFormed() const;
  // One rectangle per span, band by band: the y-x banded form toolkits take.
  std::vector<PixelRect> Rects() const;
  friend bool operator==(const Region&, const Region&) = default;

 private:
  void AddBand(int top, int bottom, std::vector<int> spans);
  std::vector<Band> bands_;
};

}  // namespace vcl::meta
