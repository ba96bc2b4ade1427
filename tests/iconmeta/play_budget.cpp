// play_budget FILE SIDE: plays a metafile on the raster at SIDE x SIDE pixels and prints which
// budget the play ran into, at which record type ("None 0" when it drew whole) and the file's
// format (EMF or WMF, whose record numbers differ), for timing plays with /usr/bin/time.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "vcl/graphics/metafile/MetafileData.h"
#include "vcl/graphics/metafile/Player.h"
#include "vcl/graphics/raster/RasterPaintDevice.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: play_budget FILE SIDE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const int side = std::stoi(argv[2]);
  auto parsed = vcl::meta::ParseEmf(bytes);
  const bool emf = static_cast<bool>(parsed);
  if (!parsed) parsed = vcl::meta::ParseWmf(bytes);
  if (!parsed) {
    std::cerr << "not a metafile\n";
    return 1;
  }
  vcl::raster::RasterPaintDevice device(side, side);
  vcl::meta::Player player(**parsed, device, side, side);
  player.Run();
  static const char* const kinds[] = {"None", "Work", "BitmapPixels", "ClipWork", "Memory"};
  std::cout << kinds[static_cast<int>(player.BudgetReached())] << " " << player.BudgetRecord()
            << (emf ? " EMF" : " WMF") << "\n";
  return device.TakeResult().Width() == side ? 0 : 1;
}
