#pragma once

#include <string>
#include <vector>

#include "puzzle/SolverBoard.h"

class GameManager;

// The board in play as the solver reads it. The glasses' contents already hold the units
// still in flight, so the snapshot is the board as it will be once they land. The lists are
// kept between snapshots, so taking one allocates nothing once they have grown.
class BoardSnapshot {
 public:
  // The glasses in board order after taking back the last `undos` pours of the history (as
  // the undo button would), with one empty glass more at the end when `extraGlass` (where the
  // add-glass button puts it). False when the board does not fit the solver, or the history
  // holds fewer pours; the reason is in Error().
  bool Take(const GameManager& game, int undos, bool extraGlass, levelkit::Board& out);
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::vector<int>> glasses_;
  std::string error_;
};
