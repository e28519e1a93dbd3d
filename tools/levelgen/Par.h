#pragma once

#include "puzzle/LevelCfg.h"
#include "puzzle/Solver.h"

#include <cstdint>
#include <string>

namespace levelkit {

struct ParResult {
  // False when the level has no winning line, cannot be encoded, or none was found.
  bool found = false;
  int pours = 0;
  // The fewest pours, proven; false: the best line found when the shortest search ran out.
  bool proven = false;
  std::uint64_t statesExplored = 0;
  std::string error;
};

// The fewest pours that win `level` as the game counts them (a pour moves min(top run, room)
// units, and counts one whatever it moves): a shortest search (weight 1) within `stateBudget`
// states; where it runs out, a weight-2 search within the same budget gives the best line found.
ParResult FindPar(const LevelInfoCfg& level, Solver& solver, std::uint32_t stateBudget);

}  // namespace levelkit
