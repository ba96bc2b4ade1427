#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "WidenCases.h"
#include "vcl/graphics/raster/Outline.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

namespace {

// Each case's pixels as GDI under Wine draws them (tools/gdiref's gdiref.exe over
// write_widen_fixtures' pictures, read back by tests/gdiref/pixel_spans.py): how many, and a hash
// of their rows written as "Y:X0-X1,...;" (X1 past the run's last pixel).
struct Expected {
  int pixels;
  std::uint64_t hash;
};

const std::map<std::string, Expected>& Gdi() {
  static const std::map<std::string, Expected> table = {
#include "WidenExpected.inc"
  };
  return table;
}

std::string Rows(const vcl::Surface& s, int* pixels) {
  std::string out;
  *pixels = 0;
  for (int y = 0; y < s.Height(); ++y) {
    std::string row;
    for (int x = 0; x < s.Width();) {
      if (s.At(x, y) == 0) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < s.Width() && s.At(x, y) != 0) ++x;
      *pixels += x - from;
      if (!row.empty()) row += ',';
      row += std::to_string(from);
      row += '-';
      row += std::to_string(x);
    }
    if (!row.empty()) out += std::to_string(y) + ":" + row + ";";
  }
  return out;
}

std::uint64_t Fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (const unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

vcl::Surface Draw(const widen::Case& c) {
  vcl::raster::RasterPaintDevice device(widen::kSize, widen::kSize);
  vcl::meta::Path path;
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    const vcl::meta::PointF p{static_cast<double>(c.points[i].first),
                              static_cast<double>(c.points[i].second)};
    if (i == 0)
      path.MoveTo(p);
    else
      path.LineTo(p);
  }
  if (c.closed) path.Close();
  vcl::meta::DevPen pen;
  pen.width = c.width;
  pen.cap = c.cap;
  pen.join = c.join;
  pen.style = c.style;
  pen.miterLimit = c.miterLimit;
  pen.color = 0xFF000000u;
  pen.geometric = true;  // the fixtures' pens are EXTCREATEPEN's geometric ones
  device.Stroke(path, pen);
  return device.TakeResult();
}

// Cases whose name starts with prefix (all when empty); others are left out.
void ExpectGdisPixels(const std::string& prefix, const std::string& leftOut) {
  int exact = 0, compared = 0;
  for (const widen::Case& c : widen::Cases()) {
    if (c.name.rfind(prefix, 0) != 0) continue;
    if (!leftOut.empty() && c.name.rfind(leftOut, 0) == 0) continue;
    const auto want = Gdi().find(c.name);
    if (want == Gdi().end()) continue;
    ++compared;
    int pixels = 0;
    const std::string rows = Rows(Draw(c), &pixels);
    const bool same = pixels == want->second.pixels && Fnv(rows) == want->second.hash;
    exact += same;
    EXPECT_TRUE(same) << c.name << ": " << pixels << " pixels against GDI's " << want->second.pixels
                      << "\n  ours " << rows;
  }
  EXPECT_GT(compared, 0);
  std::printf("%d of %d cases as GDI draws them\n", exact, compared);
}

TEST(WidePens, DrawGdisPixels) {
  ExpectGdisPixels("", "");
}

vcl::meta::Path Zigzag(int points, double x0, double y0, double size) {
  vcl::meta::Path path;
  for (int i = 0; i < points; ++i) {
    const vcl::meta::PointF p{x0 + size * ((i * 37) % 101) / 100, y0 + size * i / points};
    if (i == 0)
      path.MoveTo(p);
    else
      path.LineTo(p);
  }
  return path;
}

vcl::Surface Filled(const vcl::meta::Path& area) {
  vcl::raster::RasterPaintDevice device(widen::kSize, widen::kSize);
  device.Fill(area, vcl::meta::SolidBrush(0xFF000000u), true);
  return device.TakeResult();
}

// A polyline of many short segments gives the fill the rows its pieces cover, not a figure
// per piece: its outline stays within the picture's rows whatever its length.
TEST(WidePens, ALongPolylineOutlinesToItsRows) {
  vcl::meta::DevPen pen;
  pen.width = 12;
  const vcl::meta::Path outline = vcl::raster::PenOutline(Zigzag(200000, 0, 0, 256), pen);
  EXPECT_GT(outline.Points().size(), 0u);
  EXPECT_LT(outline.Points().size(), 40000u);
}

// Leaving out what lies outside the limit changes no pixel inside it.
TEST(WidePens, ALimitLeavesOutOnlyWhatLiesOutsideIt) {
  const vcl::meta::PixelRect limit{0, 0, widen::kSize, widen::kSize};
  for (const auto join : {vcl::meta::PenJoin::Round, vcl::meta::PenJoin::Miter}) {
    vcl::meta::DevPen pen;
    pen.width = 9;
    pen.join = join;
    const vcl::meta::Path path = Zigzag(300, -40, -30, 140);
    int all = 0, limited = 0;
    EXPECT_EQ(Rows(Filled(vcl::raster::PenOutline(path, pen)), &all),
              Rows(Filled(vcl::raster::PenOutline(path, pen, limit)), &limited));
    EXPECT_GT(all, 1000);
    EXPECT_TRUE(vcl::raster::PenOutline(Zigzag(300, 500, 500, 100), pen, limit).Empty());
  }
}

// Pieces short enough to go as rows come out as the pixels themselves, each once, the same
// pixels the outline fills; a piece too tall for rows keeps every piece in the outline.
TEST(WidePens, RowsHandedOutAreThePixelsTheOutlineFills) {
  const vcl::meta::PixelRect limit{0, 0, widen::kSize, widen::kSize};
  struct Pen {
    vcl::meta::PenJoin join;
    vcl::meta::PenCap cap;
    vcl::meta::PenStyle style;
  };
  for (const Pen p :
       {Pen{vcl::meta::PenJoin::Round, vcl::meta::PenCap::Round, vcl::meta::PenStyle::Solid},
        Pen{vcl::meta::PenJoin::Miter, vcl::meta::PenCap::Square, vcl::meta::PenStyle::Dash},
        Pen{vcl::meta::PenJoin::Bevel, vcl::meta::PenCap::Flat, vcl::meta::PenStyle::DashDot}}) {
    vcl::meta::DevPen pen;
    pen.width = 9;
    pen.join = p.join;
    pen.cap = p.cap;
    pen.style = p.style;
    const vcl::meta::Path path = Zigzag(300, -40, -30, 140);
    vcl::Surface handed(widen::kSize, widen::kSize);
    bool twice = false;
    const vcl::meta::Path rest =
        vcl::raster::PenOutline(path, pen, limit, [&](int y, int x0, int x1) {
          for (int x = x0; x < x1; ++x) {
            twice = twice || handed.At(x, y) != 0;
            handed.Row(y)[x] = 0xFF000000u;
          }
        });
    EXPECT_TRUE(rest.Empty());
    EXPECT_FALSE(twice);
    int filled = 0, painted = 0;
    EXPECT_EQ(Rows(Filled(vcl::raster::PenOutline(path, pen, limit)), &filled),
              Rows(handed, &painted));
    EXPECT_GT(painted, 1000);
  }
  vcl::meta::DevPen pen;
  pen.width = 9;
  vcl::meta::Path tall = Zigzag(50, 10, 10, 100);
  tall.LineTo({20, 3000});
  bool called = false;
  const vcl::meta::PixelRect deep{0, 0, widen::kSize, 4000};
  const vcl::meta::Path rest =
      vcl::raster::PenOutline(tall, pen, deep, [&](int, int, int) { called = true; });
  EXPECT_FALSE(called);
  int kept = 0, whole = 0;
  EXPECT_EQ(Rows(Filled(rest), &kept),
            Rows(Filled(vcl::raster::PenOutline(tall, pen, deep)), &whole));
  EXPECT_GT(kept, 1000);
}

}  // namespace
