/*
 * Turns lists of colour numbers into the packed form the solver searches. Each glass becomes one
 * 16-bit code, and a table shared by the whole call gives equal colours the same small number in
 * every glass.
 */
#include "puzzle/SolverBoard.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace levelkit {

bool BoardFromGlasses(const std::vector<std::vector<int>>& glasses, Board& out, std::string& error) {
  if (glasses.size() > static_cast<std::size_t>(BOARD_MAX_GLASSES)) {
    error = "more than " + std::to_string(BOARD_MAX_GLASSES) + " glasses";
    return false;
  }
  // The game builds boards on its frame: the colours met so far live on the stack.
  std::array<int, BOARD_MAX_COLOURS> colours{};
  std::size_t colourCount = 0;
  Board packed;
  packed.size = static_cast<int>(glasses.size());
  for (std::size_t i = 0; i < glasses.size(); ++i) {
    const std::vector<int>& units = glasses[i];
    if (units.size() > static_cast<std::size_t>(GLASS_CAPACITY)) {
      error = "glass " + std::to_string(i) + " holds more than " + std::to_string(GLASS_CAPACITY) + " units";
      return false;
    }
    unsigned code = 0;
    for (std::size_t u = 0; u < units.size(); ++u) {
      // The search stops at the colours met so far, so the zeros filling the rest of the table are
      // never taken for a known colour.
      const auto used = colours.begin() + static_cast<std::ptrdiff_t>(colourCount);
      auto found = std::find(colours.begin(), used, units[u]);
      if (found == used) {
        if (colourCount == colours.size()) {
          error = "more than " + std::to_string(BOARD_MAX_COLOURS) + " colours";
          return false;
        }
        *found = units[u];
        ++colourCount;
      }
      // The table index plus 1 is stored, since 0 means a free slot. First glass 7, 7, 3: numbers
      // 1, 1, 2, code 0x211.
      code |= static_cast<unsigned>(found - colours.begin() + 1) << (4 * u);
    }
    packed.glasses[i] = static_cast<GlassCode>(code);
  }
  out = packed;
  return true;
}

}  // namespace levelkit
