/*
 * Turns a BmpFields description into the bytes of a BMP, with numbers in little-endian order.
 * BuildDib writes the header, masks, colour table, gap and pixel data, and BuildBmp puts the file
 * header in front of its result. Values are not validated, so a test can ask for a contradictory
 * header. Both dump what they built, so one BuildBmp call dumps the bare DIB and then the whole
 * file.
 */
#include "BmpBuilder.h"

#include "fuzz/SeedDump.h"

namespace bmptest {

namespace {

// Keeps only the low `bytes` bytes of v: 0x1234 in two bytes becomes 34 12.
void Put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> BuildDib(const BmpFields& f) {
  std::vector<std::uint8_t> out;
  Put(out, f.headerSize, 4);
  if (f.headerSize == 12) {
    Put(out, static_cast<std::uint32_t>(f.width), 2);
    Put(out, static_cast<std::uint32_t>(f.height), 2);
    Put(out, f.planes, 2);
    Put(out, f.bitsPerPixel, 2);
  } else {
    Put(out, static_cast<std::uint32_t>(f.width), 4);
    Put(out, static_cast<std::uint32_t>(f.height), 4);
    Put(out, f.planes, 2);
    Put(out, f.bitsPerPixel, 2);
    Put(out, f.compression, 4);
    Put(out, static_cast<std::uint32_t>(f.bits.size()), 4);
    Put(out, 0, 8);  // resolution
    Put(out, f.coloursUsed != 0 ? f.coloursUsed : static_cast<std::uint32_t>(f.palette.size()), 4);
    Put(out, 0, 4);  // important colours
    for (std::uint32_t m : f.masks) Put(out, m, 4);
    // Pad a header the masks did not fill; masks past its end stay where they are.
    if (out.size() < f.headerSize) out.resize(f.headerSize, 0);
  }
  for (vcl::Pixel p : f.palette) {
    out.push_back(vcl::PixelB(p));
    out.push_back(vcl::PixelG(p));
    out.push_back(vcl::PixelR(p));
    // Colour table entries take three bytes in the core form and four in the others.
    if (f.headerSize != 12) out.push_back(vcl::PixelA(p));
  }
  out.insert(out.end(), f.gap.begin(), f.gap.end());
  out.insert(out.end(), f.bits.begin(), f.bits.end());
  fuzzseed::Dump(out, "bmp");
  return out;
}

std::vector<std::uint8_t> BuildBmp(const BmpFields& f) {
  const std::vector<std::uint8_t> dib = BuildDib(f);
  std::vector<std::uint8_t> out{'B', 'M'};
  Put(out, static_cast<std::uint32_t>(14 + dib.size()), 4);
  Put(out, 0, 4);
  // With the default 40-byte header, no palette and 4 bytes of pixel data, dib has 44 bytes and
  // the offset is 14 + 44 - 4 = 54.
  Put(out, f.offset.value_or(static_cast<std::uint32_t>(14 + dib.size() - f.bits.size())), 4);
  out.insert(out.end(), dib.begin(), dib.end());
  fuzzseed::Dump(out, "bmp");
  return out;
}

}  // namespace bmptest
