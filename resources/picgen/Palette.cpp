#include "resources/picgen/Palette.h"

#include <map>
#include <stdexcept>
#include <string>

namespace picgen {

Indexed Quantise(const Canvas& canvas) {
  // Ordered by colour, so the palette does not depend on drawing order.
  std::map<std::uint32_t, std::uint8_t> lookup;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) lookup[canvas.At(x, y).Key()] = 0;
  if (lookup.size() > 256)
    throw std::runtime_error("a paletted picture uses " + std::to_string(lookup.size()) +
                             " colours; band its gradients more coarsely");
  Indexed out{canvas.Width(), canvas.Height(), {}, {}};
  for (auto& [key, index] : lookup) {
    index = static_cast<std::uint8_t>(out.palette.size());
    out.palette.push_back(Hex(key));
  }
  // Unused entries stay black; the files always carry a full 256-entry table.
  out.palette.resize(256, Rgb{});
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) out.indices.push_back(lookup[canvas.At(x, y).Key()]);
  return out;
}

}  // namespace picgen
