// write_hostile DIR [NAME...]: writes the hostile metafiles and icons the tests play (all, or
// those named) to DIR, for timing them with picdump.
#include <fstream>
#include <iostream>
#include <set>

#include "HostileIcons.h"
#include "HostileMetafiles.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: write_hostile DIR [NAME...]\n";
    return 2;
  }
  auto files = iconmeta::HostileSet();
  for (auto& file : iconmeta::OrdinarySet()) files.push_back(std::move(file));
  files.push_back({"inflate_flood.ico", [] { return iconmeta::InflateFloodIcon(); }});
  const std::set<std::string> wanted(argv + 2, argv + argc);
  for (const auto& file : files) {
    if (!wanted.empty() && !wanted.contains(file.name)) continue;
    const std::vector<std::uint8_t> bytes = file.make();
    std::ofstream out(std::string(argv[1]) + "/" + file.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) return 1;
  }
  return 0;
}
