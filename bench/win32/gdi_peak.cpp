// Peak memory of one metafile render on the GDI device, for the files that cost the most:
//   gdi_peak FILE [SIDE]   renders FILE (.emf or .wmf) at SIDE x SIDE pixels (default: its
//                          own size) and prints the process's peak working set.
#include <windows.h>
//
#include <psapi.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vcl/backends/win32/paint/GdiPaintDevice.h"
#include "vcl/graphics/Graphic.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gdi_peak FILE [SIDE]\n");
    return 2;
  }
  const std::string name = argv[1];
  std::ifstream in(name, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const vcl::MetafileDeviceFactory devices(&vcl::win32::MakeGdiPaintDevice);
  try {
    const bool emf = name.size() >= 4 && (name.ends_with(".emf") || name.ends_with(".EMF"));
    const vcl::TMetafile meta =
        emf ? vcl::TMetafile::FromEmf(bytes) : vcl::TMetafile::FromWmf(bytes);
    const int side = argc > 2 ? std::stoi(argv[2]) : 0;
    const vcl::Surface out =
        meta.Render(side > 0 ? side : meta.Width(), side > 0 ? side : meta.Height(), devices);
    std::printf("rendered %d x %d\n", out.Width(), out.Height());
  } catch (const std::exception& e) {
    std::printf("refused: %s\n", e.what());
  }
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
    std::printf("peak working set %llu MiB, peak private %llu MiB\n",
                static_cast<unsigned long long>(counters.PeakWorkingSetSize >> 20),
                static_cast<unsigned long long>(counters.PeakPagefileUsage >> 20));
  return 0;
}
