/*
 * Maps a level's colour numbers to palette colours through a table that Set rebuilds and Of reads.
 */
#include "puzzle/ShownColours.h"

void ShownColours::Reset() {
  for (int i = 0; i <= kColours; ++i) shown_[static_cast<std::size_t>(i)] = i;
}

void ShownColours::Set(const LevelArray& levels, std::size_t level) {
  // A level out of range thus shows plain numbers, not the previous level's mapping.
  Reset();
  if (level >= levels.size()) return;
  std::array<bool, kColours + 1> used{};
  for (std::size_t g = 0; g < levels.GlassCount(level); ++g)
    for (int value : levels.Units(level, g))
      if (value >= 1 && value <= kColours) used[static_cast<std::size_t>(value)] = true;
  // Colours 3 and 9 become 1 and 2; unused numbers keep their own entry.
  int next = 1;
  for (int value = 1; value <= kColours; ++value)
    if (used[static_cast<std::size_t>(value)]) shown_[static_cast<std::size_t>(value)] = next++;
}

int ShownColours::Of(WaterType type) const {
  const int value = static_cast<int>(type);
  return value >= 1 && value <= kColours ? shown_[static_cast<std::size_t>(value)] : value;
}
