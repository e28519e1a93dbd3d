/*
 * Counts the pours a board has taken and, at a win, sets that count beside the level's par and
 * stored best.
 */
#include "puzzle/PourCount.h"

#include <string>

#include "engine/core/Log.h"
#include "puzzle/GameManager.h"
#include "storage/BestPoursManager.h"

int PoursTaken(const GameManager& game) {
  // With 12 pours in the history this gives 12 while CanOneGlass() holds, else 13.
  return static_cast<int>(game.history.size()) + (game.CanOneGlass() ? 0 : 1);
}

LevelWin NoteWin(const GameManager& game, int level) {
  LevelWin win;
  win.level = level;
  win.pours = PoursTaken(game);
  win.par = ParOf(game.levelCfgList.a, level);
  // Fewer pours than a proven fewest means the count or the level file is wrong.
  if (win.par.proven && win.pours < win.par.pours)
    eng::Log::Warning("QADEBUG GameManager level " + std::to_string(level) + " won in " +
                      std::to_string(win.pours) + " pours, under its proven par " +
                      std::to_string(win.par.pours));
  if (BestPoursManager* bests = BestPoursManager::Instance()) {
    // Noted before Best is read, so that the best takes in this win.
    bests->NoteWin(level, win.pours);
    win.best = bests->Best(level);
  }
  // Without a manager or a recorded best, this win's own count stands in.
  if (win.best <= 0) win.best = win.pours;
  return win;
}
