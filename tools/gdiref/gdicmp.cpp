// gdicmp [--tolerance N] MANIFEST: compares our renderings with GDI's and prints, per
// picture, the percentage of pixels off (a one-pixel shift allowed) and, per corpus, how many
// pictures were compared and how many are more than 5 % off. Each MANIFEST line is
//   CORPUS <tab> PICTURE <tab> OURS <tab> REFERENCE [<tab> LIMIT]
// with OURS.black.pam and OURS.white.pam our renderings over black and over white, and
// REFERENCE.black.ppm and REFERENCE.white.ppm the reference's; OURS or
// REFERENCE is "-" where that side refused the picture ("-WHY" where the reference leaves
// it unjudged, for that reason). A picture we refuse and GDI draws counts as wholly off; one
// GDI cannot draw or judge is not compared. With a LIMIT (in percent) the
// picture must be compared and be within it, or the exit status is 1. With --diffs, a PPM per
// picture not wholly alike shows where the pixels are off.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gdiref/Compare.h"

namespace {

struct Corpus {
  int files = 0;
  int compared = 0;
  int over = 0;
  std::vector<double> offs;
};

constexpr double kOverPercent = 5;

}  // namespace

int main(int argc, char** argv) {
  int tolerance = 4;  // per channel: rounding, not drawing
  std::string diffs;
  int arg = 1;
  for (; arg + 2 < argc; arg += 2) {
    const std::string option = argv[arg];
    if (option == "--tolerance") {
      tolerance = std::atoi(argv[arg + 1]);
    } else if (option == "--diffs") {
      diffs = argv[arg + 1];
    } else {
      break;
    }
  }
  if (arg != argc - 1) {
    std::cerr << "usage: gdicmp [--tolerance N] [--diffs DIR] MANIFEST\n";
    return 2;
  }
  std::ifstream manifest(argv[arg]);
  if (!manifest) {
    std::cerr << "cannot read " << argv[arg] << "\n";
    return 2;
  }
  std::map<std::string, Corpus> corpora;
  std::vector<std::string> order;
  bool withinLimits = true;
  for (std::string line; std::getline(manifest, line);) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string s; std::getline(fields, s, '\t');) f.push_back(s);
    if (f.size() < 4) {
      std::cerr << "bad manifest line: " << line << "\n";
      return 2;
    }
    const std::string &corpus = f[0], &picture = f[1], &ours = f[2], &ref = f[3];
    const bool limited = f.size() > 4;
    const double limit = limited ? std::atof(f[4].c_str()) : 100;
    if (!corpora.contains(corpus)) order.push_back(corpus);
    Corpus& c = corpora[corpus];
    ++c.files;
    std::optional<double> off;
    std::string note;
    if (ref.starts_with("-")) {
      note = ref.size() > 1 ? "not judged: " + ref.substr(1) : "not compared: GDI did not draw it";
    } else if (ours == "-") {
      off = 1;
      note = "we refuse it";
    } else {
      const auto mineBlack = gdiref::ReadImage(ours + ".black.pam");
      const auto mineWhite = gdiref::ReadImage(ours + ".white.pam");
      const auto black = gdiref::ReadImage(ref + ".black.ppm");
      const auto white = gdiref::ReadImage(ref + ".white.ppm");
      if (!mineBlack || !mineWhite || !black || !white) {
        note = "not compared: a rendering is unreadable";
      } else if (const auto pixels =
                     gdiref::OffPixels(gdiref::Over(*mineBlack, 0), gdiref::Over(*mineWhite, 255),
                                       *black, *white, tolerance)) {
        off = static_cast<double>(std::count(pixels->begin(), pixels->end(), true)) /
              static_cast<double>(pixels->size());
        if (!diffs.empty() && *off > 0) {
          std::string name = corpus + "-" + picture.substr(picture.rfind('/') + 1) + ".ppm";
          std::replace(name.begin(), name.end(), '/', '_');
          gdiref::WritePpm(diffs + "/" + name, gdiref::MarkOff(*white, *pixels));
        }
      } else {
        off = 1;
        note = "sizes differ";
      }
    }
    if (off) {
      const double percent = *off * 100;
      ++c.compared;
      c.offs.push_back(percent);
      if (percent > kOverPercent) ++c.over;
      if (percent > limit) {
        withinLimits = false;
        note += note.empty() ? "over its limit" : ", over its limit";
      }
      std::printf("%s\t%6.2f %%\t%s%s%s\n", corpus.c_str(), percent, picture.c_str(),
                  note.empty() ? "" : "\t", note.c_str());
    } else {
      if (limited) withinLimits = false;
      std::printf("%s\t     -  \t%s\t%s\n", corpus.c_str(), picture.c_str(), note.c_str());
    }
  }
  std::printf("\n%-22s %6s %9s %9s %9s\n", "corpus", "files", "compared", "over 5 %", "median %");
  for (const std::string& name : order) {
    Corpus& c = corpora[name];
    double median = 0;
    if (!c.offs.empty()) {
      std::sort(c.offs.begin(), c.offs.end());
      const std::size_t n = c.offs.size();
      median = n % 2 ? c.offs[n / 2] : (c.offs[n / 2 - 1] + c.offs[n / 2]) / 2;
    }
    std::printf("%-22s %6d %9d %9d %9.2f\n", name.c_str(), c.files, c.compared, c.over, median);
  }
  return withinLimits ? 0 : 1;
}
