// write_shape_fixtures DIR: writes each case of ShapeCases.h as DIR/NAME.emf (or .wmf) for GDI to
// draw (tools/gdiref); tests/gdiref/pixel_spans.py turns GDI's pixels into the table
// ShapePixelsTest.cpp checks the player against.
#include <fstream>
#include <iostream>
#include <string>

#include "ShapeCases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_shape_fixtures DIR\n";
    return 2;
  }
  for (const shapes::Case& c : shapes::Cases()) {
    std::ofstream out(std::string(argv[1]) + "/" + c.name + (c.wmf ? ".wmf" : ".emf"),
                      std::ios::binary);
    const auto bytes = shapes::Picture(c);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << "cannot write " << c.name << "\n";
      return 1;
    }
  }
  return 0;
}
