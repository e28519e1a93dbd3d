/*
 * Copies the glasses into plain integer lists, takes pours back on those lists and passes them on
 * to become the solver's board. The game's own glasses and history are only read. A failed check
 * returns false with the reason in error_.
 */
#include "puzzle/BoardSnapshot.h"

#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"

bool BoardSnapshot::Take(const GameManager& game, int undos, bool extraGlass, levelkit::Board& out) {
  const auto& history = game.history;
  if (undos < 0 || undos > static_cast<int>(history.size())) {
    error_ = "cannot take back " + std::to_string(undos) + " of " + std::to_string(history.size()) + " pours";
    return false;
  }
  const size_t count = game.glassList.size() + (extraGlass ? 1 : 0);
  // Only a board of another size (another level, the added glass) changes the lists' number.
  glasses_.resize(count);
  for (std::vector<int>& glass : glasses_) glass.clear();
  // A null glass keeps an empty list, so list indices still match the glass indices in the
  // history.
  for (size_t i = 0; i < game.glassList.size(); ++i)
    if (const Glass* glass = game.glassList[i])
      for (WaterType unit : glass->myWaterList) glasses_[i].push_back(static_cast<int>(unit));
  for (int k = 0; k < undos; ++k) {
    // Newest first, since later pours build on earlier ones: with five pours and two undos,
    // entries 4 and then 3.
    const MovePath& p = history[history.size() - 1 - static_cast<size_t>(k)];
    if (p.src < 0 || p.des < 0 || static_cast<size_t>(p.src) >= count ||
        static_cast<size_t>(p.des) >= count) {
      error_ = "a pour of the history names a glass the board does not have";
      return false;
    }
    std::vector<int>& src = glasses_[static_cast<size_t>(p.src)];
    std::vector<int>& des = glasses_[static_cast<size_t>(p.des)];
    for (int i = 0; i < p.num && !des.empty(); ++i) {
      src.push_back(des.back());
      des.pop_back();
    }
  }
  return levelkit::BoardFromGlasses(glasses_, out, error_);
}
