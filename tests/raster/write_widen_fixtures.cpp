// write_widen_fixtures DIR: writes each case of WidenCases.h as DIR/NAME.emf, its pen black
// on nothing, for GDI to draw (tools/gdiref); tests/gdiref/pixel_spans.py turns GDI's pixels into
// the expected table of WidenTest.cpp.
#include <fstream>
#include <iostream>
#include <string>

#include "TestFiles.h"
#include "WidenCases.h"
#include "vcl/graphics/metafile/Records.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_widen_fixtures DIR\n";
    return 2;
  }
  namespace emr = vcl::meta::emr;
  using iconmeta::Writer;
  for (const widen::Case& c : widen::Cases()) {
    iconmeta::EmfBuilder b;
    b.Record(emr::kExtCreatePen, Writer()
                                     .U32(1)
                                     .U32(0)
                                     .U32(0)
                                     .U32(0)
                                     .U32(0)
                                     .U32(widen::PenStyleBits(c))
                                     .U32(static_cast<std::uint32_t>(c.width))
                                     .U32(0)
                                     .U32(0x000000)
                                     .U32(0)
                                     .U32(0));
    b.Record(emr::kSelectObject, Writer().U32(1));
    b.Record(emr::kSelectObject, Writer().U32(0x80000005));  // hollow brush
    Writer points;
    points.S32(0).S32(0).S32(0).S32(0).U32(static_cast<std::uint32_t>(c.points.size()));
    for (const auto& [x, y] : c.points) points.S32(x).S32(y);
    b.Record(c.closed ? emr::kPolygon : emr::kPolyline, points);
    std::ofstream out(std::string(argv[1]) + "/" + c.name + ".emf", std::ios::binary);
    const auto bytes = b.Finish(widen::kSize, widen::kSize);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << c.name << "\n";
      return 1;
    }
  }
  return 0;
}
