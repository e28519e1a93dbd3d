#pragma once

#include <array>
#include <cstddef>

#include "puzzle/LevelCfg.h"
#include "puzzle/WaterType.h"

// The level file numbers a level's colours freely (a level of three colours may use 6, 7 and
// 14). The board shows a level's k colours as the palette's colours 1 … k, in the order of
// their numbers, so every level draws from the start of the palette, where the colours are
// farthest apart. Only the pictures change: the rules of play keep the file's numbers.
class ShownColours {
 public:
  static constexpr int kColours = 20;

  ShownColours() { Reset(); }
  // Each colour shows as itself.
  void Reset();
  // The colours of level `level` (0 first) of `levels`.
  void Set(const LevelArray& levels, std::size_t level);
  // The colour whose picture shows `type`; a value outside 1 … 20 stays itself (no picture).
  int Of(WaterType type) const;

 private:
  std::array<int, kColours + 1> shown_{};
};
