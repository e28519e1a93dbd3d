#pragma once

#include <cstddef>

#include "puzzle/LevelCfg.h"

// A level's par: the fewest pours that win it, as the level tool found them. 0: none recorded.
// Not proven: the fewest found, which a player may beat.
struct LevelPar {
  int pours = 0;
  bool proven = true;
};

// The par of level `level` (counted from 1) of the file; none for a level outside it.
inline LevelPar ParOf(const LevelArray& levels, int level) {
  if (level < 1 || static_cast<std::size_t>(level) > levels.size()) return {};
  const auto at = static_cast<std::size_t>(level - 1);
  return {levels.Par(at), levels.ParProven(at)};
}

// Whether a level whose fewest pours so far are `best` (0: never won) was solved at par. A
// win in fewer pours than an unproven par is at par too.
inline bool SolvedAtPar(int best, const LevelPar& par) {
  return best > 0 && par.pours > 0 && best <= par.pours;
}
