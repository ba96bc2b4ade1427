// exeres: reads the icon, version information and manifest of a Windows program (PE32 or
// PE32+) straight from the file and checks them against what the program must carry.
//
// Usage: exeres PROGRAM.exe VERSION     (VERSION as in project(), e.g. 1.0.0)
// Prints what it found; exits 1 when something is missing or wrong, 2 when the file is not
// a Windows program.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Thrown for damaged or unexpected structure; main turns it into exit code 2, apart from the
// failed checks that Check counts.
struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Little-endian reads that are bounds-checked on each call, so the parsers can follow offsets
// taken from the file itself. It keeps only a reference: the bytes must outlive the reader.
class Reader {
 public:
  explicit Reader(const Bytes& b) : b_(b) {}
  std::uint32_t U8(std::size_t at) const { return Need(at, 1), b_[at]; }
  std::uint32_t U16(std::size_t at) const {
    Need(at, 2);
    return b_[at] | (std::uint32_t{b_[at + 1]} << 8);
  }
  std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
  void Need(std::size_t at, std::size_t n) const {
    // Subtracting from the size instead of adding at + n keeps a huge offset or length from
    // wrapping round and passing the test.
    if (at > b_.size() || n > b_.size() - at)
      throw BadFile("truncated at offset " + std::to_string(at));
  }

 private:
  const Bytes& b_;
};

constexpr std::uint32_t kRtIcon = 3, kRtGroupIcon = 14, kRtVersion = 16, kRtManifest = 24;

// The resources of a PE file: (type, id) -> data of the first language, names skipped.
class Resources {
 public:
  explicit Resources(const Bytes& file) : file_(file), r_(file) {
    if (r_.U16(0) != 0x5A4D) throw BadFile("no MZ header");
    const std::size_t pe = r_.U32(0x3C);
    if (r_.U32(pe) != 0x4550) throw BadFile("no PE signature");
    machine_ = r_.U16(pe + 4);
    const std::uint32_t sections = r_.U16(pe + 6);
    const std::size_t optional = pe + 24, optionalSize = r_.U16(pe + 20);
    const std::uint32_t magic = r_.U16(optional);
    // The data directories start 112 bytes into a PE32+ optional header and 96 into a PE32 one.
    // With any other magic the added 0 leaves dirs equal to optional, which the next line rejects.
    const std::size_t dirs = optional + (magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0);
    if (dirs == optional) throw BadFile("unknown optional header");
    // Entry 2 of the data directories, 8 bytes each, is the resource table; its first field is the
    // table's address in memory, not in the file.
    const std::uint32_t rsrcRva = r_.U32(dirs + 2 * 8);
    for (std::uint32_t i = 0; i < sections; ++i) {
      const std::size_t s = optional + optionalSize + i * 40;
      // Memory address, the larger of the size in memory and the size in the file, then the
      // position in the file, in the order of Section's fields. Offset needs this list, so it is
      // filled before the walk.
      sections_.push_back(
          {r_.U32(s + 12), std::max(r_.U32(s + 8), r_.U32(s + 16)), r_.U32(s + 20)});
    }
    // A program without resources is still a valid one: leaves_ stays empty and the checks report
    // each resource as missing instead of a BadFile.
    if (rsrcRva == 0) return;
    root_ = Offset(rsrcRva);
    Walk(root_, 0, 0, 0);
  }

  std::uint32_t Machine() const { return machine_; }
  // The pointer leads into leaves_, so it is good only while this object lives; null when the
  // program has no such resource.
  const Bytes* Find(std::uint32_t type, std::uint32_t id) const {
    auto it = leaves_.find({type, id});
    return it == leaves_.end() ? nullptr : &it->second;
  }
  // The map is ordered by type and then id, so the ids come out ascending.
  std::vector<std::uint32_t> Ids(std::uint32_t type) const {
    std::vector<std::uint32_t> ids;
    for (const auto& [key, data] : leaves_)
      if (key.first == type) ids.push_back(key.second);
    return ids;
  }

 private:
  struct Section {
    std::uint32_t rva, size, raw;
  };
  // Turns a memory address into a file position. With a section at address 0x3000 whose data
  // starts at 0x1A00 in the file, 0x3010 becomes 0x1A10.
  std::size_t Offset(std::uint32_t rva) const {
    for (const Section& s : sections_)
      if (rva >= s.rva && rva < s.rva + s.size) return s.raw + (rva - s.rva);
    throw BadFile("address outside every section");
  }
  // A directory at each level: type, then id, then language.
  void Walk(std::size_t dir, int level, std::uint32_t type, std::uint32_t id) {
    // Also ends the recursion when a damaged file has directories that point back at each other.
    if (level > 2) throw BadFile("resource tree too deep");
    // The entries follow the 16-byte directory header, named ones first and numbered ones after
    // them, 8 bytes each.
    const std::uint32_t named = r_.U16(dir + 12), numbered = r_.U16(dir + 14);
    for (std::uint32_t i = 0; i < named + numbered; ++i) {
      const std::size_t e = dir + 16 + i * 8;
      const std::uint32_t name = r_.U32(e), target = r_.U32(e + 4);
      if (name & 0x80000000u) continue;  // named entries: none of ours
      // The high bit of the target marks a subdirectory; the other bits are its offset from the
      // resource root, not from this directory. The entry's number is the type at level 0 and the
      // id at level 1, and is dropped at level 2, where it is the language.
      if (target & 0x80000000u) {
        Walk(root_ + (target & 0x7FFFFFFFu), level + 1, level == 0 ? name : type,
             level == 1 ? name : id);
      } else if (level == 2 && !leaves_.count({type, id})) {
        // The target leads to a data entry, again relative to the root, but the address stored
        // there is a memory address and has to go through Offset.
        const std::size_t at = Offset(r_.U32(root_ + target)), size = r_.U32(root_ + target + 4);
        // Must come before the copy, whose iterators are not checked against the end of the file.
        r_.Need(at, size);
        leaves_[{type, id}] = Bytes(file_.begin() + static_cast<std::ptrdiff_t>(at),
                                    file_.begin() + static_cast<std::ptrdiff_t>(at + size));
      }
    }
  }

  const Bytes& file_;
  Reader r_;
  std::uint32_t machine_ = 0;
  std::size_t root_ = 0;
  std::vector<Section> sections_;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Bytes> leaves_;
};

// Shared by all the checks; main derives the closing line and the exit code from it.
int failures = 0;
void Check(bool ok, const std::string& what) {
  std::cout << (ok ? "  ok    " : "  FAIL  ") << what << '\n';
  if (!ok) ++failures;
}

// Follows the group's directory (a 6-byte header with the count at 4, then 14-byte entries) to the
// separate icon resources, whose id is in the last two bytes of each entry.
void CheckIcon(const Resources& res) {
  std::cout << "icon\n";
  const Bytes* group = res.Find(kRtGroupIcon, 1);
  Check(group != nullptr, "icon group 1 present");
  if (!group) return;
  const Reader g(*group);
  const std::uint32_t count = g.U16(4);
  std::vector<int> sizes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + i * 14;
    // The width is a single byte, so 256 does not fit and is stored as 0.
    const int side = g.U8(e) == 0 ? 256 : static_cast<int>(g.U8(e));
    sizes.push_back(side);
    const Bytes* image = res.Find(kRtIcon, g.U16(e + 12));
    std::ostringstream what;
    what << side << " x " << side << ", 32 bits";
    if (!image) {
      Check(false, what.str() + ": image present");
      continue;
    }
    const Reader im(*image);
    // Requiring more than 24 bytes also covers the reads of width and height at 16 and 20 below.
    const bool png = image->size() > 24 && std::memcmp(image->data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    if (side == 256) {
      // PNG keeps its numbers big-endian.
      const auto be32 = [&](std::size_t at) {
        return (im.U8(at) << 24) | (im.U8(at + 1) << 16) | (im.U8(at + 2) << 8) | im.U8(at + 3);
      };
      Check(png && be32(16) == 256 && be32(20) == 256 && g.U16(e + 6) == 32,
            what.str() + ", PNG compressed");
    } else {
      // The height in the DIB header counts the colour rows and the mask rows together, so a 16 x
      // 16 image says 32.
      Check(!png && im.U32(0) == 40 && im.U32(4) == static_cast<std::uint32_t>(side) &&
                im.U32(8) == 2u * side && im.U16(14) == 32,
            what.str() + ", DIB with mask");
    }
  }
  // Compares order as well as content: the group has to list the sizes ascending, without extras
  // or duplicates.
  Check(sizes == std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256},
        "sizes 16, 20, 24, 32, 40, 48, 64, 256");
}

// One node of the version resource: key, value, children (all 32-bit aligned from the start).
struct VersionNode {
  std::string key;
  Bytes value;
  bool text = false;
  std::vector<VersionNode> children;
};

// Moves at past the terminating zero, which is where ParseVersion goes on to look for the value.
// Characters beyond ASCII become '?'.
std::string Utf16ToAscii(const Reader& r, std::size_t& at, std::size_t end) {
  std::string s;
  while (at + 1 < end) {
    const std::uint32_t c = r.U16(at);
    at += 2;
    if (c == 0) break;
    s += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return s;
}

// Reads one block and, by recursion, the blocks nested in it. For the root, the key
// VS_VERSION_INFO takes 32 bytes with its zero, from 6 to 38; the value therefore starts at 40,
// and its 52 bytes end at 92, where the first child begins.
VersionNode ParseVersion(const Reader& r, std::size_t at) {
  const auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
  const std::size_t length = r.U16(at), valueLength = r.U16(at + 2);
  // The minimum also guarantees progress: each child moves p forward in the loop below, so a zero
  // length cannot make it spin.
  if (length < 6) throw BadFile("version block too short");
  const std::size_t end = at + length;
  r.Need(at, length);
  VersionNode node;
  node.text = r.U16(at + 4) == 1;
  std::size_t p = at + 6;
  node.key = Utf16ToAscii(r, p, end);
  p = align(p);
  // Text values give their length in UTF-16 units, binary ones in bytes.
  const std::size_t valueBytes = node.text ? valueLength * 2 : valueLength;
  if (valueBytes > 0 && p + valueBytes <= end) {
    for (std::size_t i = 0; i < valueBytes; ++i)
      node.value.push_back(static_cast<std::uint8_t>(r.U8(p + i)));
    p = align(p + valueBytes);
  }
  // Fewer than 6 bytes left cannot hold a block header, so they are taken as padding.
  while (p + 6 <= end) {
    node.children.push_back(ParseVersion(r, p));
    p = align(p + r.U16(p));
  }
  return node;
}

std::string TextValue(const VersionNode& n) {
  std::string s;
  for (std::size_t i = 0; i + 1 < n.value.size(); i += 2) {
    const unsigned c = n.value[i] | (n.value[i + 1] << 8);
    if (c == 0) break;
    s += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return s;
}

void CheckVersion(const Resources& res, const std::string& version) {
  std::cout << "version information\n";
  const Bytes* data = res.Find(kRtVersion, 1);
  Check(data != nullptr, "version resource 1 present");
  if (!data) return;
  const Reader r(*data);
  const VersionNode root = ParseVersion(r, 0);
  Check(root.key == "VS_VERSION_INFO", "root block VS_VERSION_INFO");
  unsigned major = 0, minor = 0, patch = 0;
  // Parts absent from the argument stay 0, so "1.2" is checked as 1.2.0.
  std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &patch);
  const Reader fixed(root.value);
  Check(root.value.size() >= 52 && fixed.U32(0) == 0xFEEF04BDu, "fixed file information");
  // Keeps the fixed-offset reads inside the value; a shorter one has already failed the check
  // above.
  if (root.value.size() >= 52) {
    // Two 16-bit parts share each 32-bit word: 1.2.3 gives ms 0x00010002 and ls 0x00030000, the
    // fourth part being 0.
    const std::uint32_t ms = (major << 16) | minor, ls = patch << 16;
    Check(fixed.U32(8) == ms && fixed.U32(12) == ls, "binary file version " + version + ".0");
    Check(fixed.U32(16) == ms && fixed.U32(20) == ls, "binary product version " + version + ".0");
    Check(fixed.U32(36) == 1, "file type: application");
  }
  // Strings of all tables are merged by key, a later table replacing the value of an earlier one.
  std::map<std::string, std::string> strings;
  for (const VersionNode& info : root.children)
    if (info.key == "StringFileInfo")
      for (const VersionNode& table : info.children)
        for (const VersionNode& s : table.children) strings[s.key] = TextValue(s);
  for (const auto& [key, value] : strings) std::cout << "        " << key << " = " << value << '\n';
  const std::pair<const char*, std::string> expected[] = {{"ProductName", "VLMR QLE"},
                                                          {"OriginalFilename", "vlmrqle.exe"},
                                                          {"FileVersion", version},
                                                          {"ProductVersion", version}};
  // Testing count first keeps operator[] from adding an empty entry for a missing key. The version
  // strings must equal the argument as typed, without the ".0" of the binary version.
  for (const auto& [key, value] : expected)
    Check(strings.count(key) && strings[key] == value, std::string(key) + " is \"" + value + '"');
  for (const char* key : {"FileDescription", "CompanyName", "LegalCopyright"})
    Check(strings.count(key) && !strings[key].empty(), std::string(key) + " given");
}

void CheckManifest(const Resources& res) {
  std::cout << "manifest\n";
  const Bytes* data = res.Find(kRtManifest, 1);
  Check(data != nullptr, "manifest 1 (read at process start) present");
  Check(res.Ids(kRtManifest).size() == 1, "exactly one manifest");
  if (!data) return;
  const std::string text(data->begin(), data->end());
  // Plain substring search, not XML parsing: spacing and quoting in the manifest have to match the
  // literals below exactly.
  const auto has = [&](const std::string& s) { return text.find(s) != std::string::npos; };
  Check(has("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") ||
            (has("\"Microsoft.Windows.Common-Controls\"") && has("version=\"6.0.0.0\"")),
        "common controls 6.0.0.0");
  Check(has(">PerMonitorV2, PerMonitor</dpiAwareness>"), "dpiAwareness PerMonitorV2, PerMonitor");
  Check(has(">true/pm</dpiAware>"), "dpiAware true/pm");
  Check(has(">true</longPathAware>"), "longPathAware");
  const std::pair<const char*, const char*> systems[] = {
      {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}};
  for (const auto& [name, id] : systems)
    Check(has(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string("supports ") + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: exeres PROGRAM.exe VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // A file that cannot be opened gives no bytes, so the first read in Resources throws and the
  // result is exit code 2.
  const Bytes file{std::istreambuf_iterator<char>(in), {}};
  // The checks stay inside the try because they parse too: a truncated icon or version block also
  // ends in exit code 2, even after failures were counted.
  try {
    const Resources res(file);
    std::cout << argv[1] << " (machine 0x" << std::hex << res.Machine() << std::dec << ")\n";
    CheckIcon(res);
    CheckVersion(res, argv[2]);
    CheckManifest(res);
  } catch (const BadFile& e) {
    std::cerr << "exeres: " << argv[1] << ": " << e.what() << '\n';
    return 2;
  }
  std::cout << (failures ? "resources: " + std::to_string(failures) + " failed\n"
                         : "resources: all present\n");
  return failures ? 1 : 0;
}
