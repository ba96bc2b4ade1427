// write_hostile DIR: writes the hostile metafiles the tests play and the hostile icon the
// tests load, for timing them with picdump.
#include <fstream>
#include <iostream>

#include "HostileIcons.h"
#include "HostileMetafiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_hostile DIR\n";
    return 2;
  }
  auto files = iconmeta::HostileSet();
  files.push_back({"inflate_flood.ico", iconmeta::InflateFloodIcon()});
  for (const auto& file : files) {
    std::ofstream out(std::string(argv[1]) + "/" + file.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
