#pragma once

#include "puzzle/LevelPar.h"

class GameManager;

// The pours the board on screen has taken: those in the undo history (an undo takes its pour
// back) and the extra glass as one while it stands on the board. A restart empties the
// history, so the count starts again; the extra glass stays on a restarted board and still
// counts. The board itself is never stored (a level is resumed from the level file, with
// only the extra glass remembered), so a resumed level counts from its start too.
int PoursTaken(const GameManager& game);

// A win: the level, its pours, the level's par, and the fewest pours the level was ever won
// in, this win included.
struct LevelWin {
  int level = 0;  // 0: no win on the board now
  int pours = 0;
  LevelPar par;
  int best = 0;
};

// At the win of `level`: its count kept as the level's best when fewer than before.
LevelWin NoteWin(const GameManager& game, int level);
