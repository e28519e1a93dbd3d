#pragma once

#include "puzzle/SolverBoard.h"
#include "puzzle/LevelCfg.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace levelkit {

// One pour, in the level's own glass indices.
struct Move {
  int src = 0;
  int des = 0;

  bool operator==(const Move&) const = default;
};

enum class SolveStatus {
  Solved,
  // The whole reachable space was searched: no sequence of pours wins.
  Unsolvable,
  // The state budget ran out first; the level may or may not be solvable.
  BudgetExhausted,
  // The level cannot be encoded (more than 16 glasses, 4 units in a glass or 15 colours).
  Invalid,
};

const char* SolveStatusName(SolveStatus status);

// How the search estimates and keeps states. Tight: the full estimate, and a state met again by
// a shorter way is searched again, so that weight 1 gives a shortest line. RunsOnly: the
// estimate of runs alone, the first way to a state kept: the order the shipped level set was
// generated in, which the generator keeps so that its output stays the same.
enum class SearchOrder { Tight, RunsOnly };

struct SolveOptions {
  // Most distinct states kept before the search gives up.
  std::uint32_t stateBudget = 4'000'000;
  // Weight of the estimate in the search order: 1 finds shortest solutions, more finds
  // longer ones faster.
  int heuristicWeight = 2;
  SearchOrder order = SearchOrder::Tight;
  // When set and true, the search gives up as if the budget had run out (a worker that is
  // being stopped does not finish a long search first).
  const std::atomic<bool>* stop = nullptr;
};

struct SolveResult {
  SolveStatus status = SolveStatus::Invalid;
  std::vector<Move> moves;
  // Distinct states reached (the budget counts these) and states whose pours were tried.
  std::uint64_t statesExplored = 0;
  std::uint64_t statesExpanded = 0;
  std::string error;
};

// Packs a level into a board, renumbering its colours; false with a reason when it does not fit.
bool EncodeLevel(const LevelInfoCfg& level, Board& board, std::string& error);

// Pours that may change the state, from a board, in a fixed order. Pours that only swap two
// glasses (a uniform glass into an empty one) are left out, and of several empty glasses
// only the first is offered as a destination: the others lead to the same state. Neither can
// shorten a win, so the fewest pours over these are the fewest pours of the game: the first
// comes back to the state it left (a line with it is a pour longer than one without), and the
// second reaches the state the offered pour reaches, in the same one pour.
int UsefulMoves(const Board& board, Move* out);

// A weighted best-first search over canonical states. The estimate of the pours left never
// overestimates (Solver.cpp says why), and a state met again by a shorter way is searched
// again, so weight 1 gives a shortest line. Reuse one solver for many levels: its tables are
// kept between calls.
class Solver {
 public:
  SolveResult Solve(const LevelInfoCfg& level, const SolveOptions& options = {});
  SolveResult Solve(const Board& board, const SolveOptions& options = {});
  // Gives back the tables' memory when they hold room for more than `states` states: a game
  // keeps a solver for its whole run, and one hard board should not hold tens of megabytes.
  void ReleaseTables(std::size_t states);

 private:
  std::uint32_t Find(const CanonicalState& state, std::uint64_t hash) const;
  void Insert(std::uint32_t node, std::uint64_t hash);
  void Grow();
  std::vector<Move> Reconstruct(const Board& start, std::uint32_t node) const;

  std::vector<CanonicalState> states;
  std::vector<std::uint32_t> parents;
  std::vector<std::uint16_t> depths;
  std::vector<std::uint8_t> moveSrc;
  std::vector<std::uint8_t> moveDes;
  // Per slot: the search's generation in the high half, node + 1 in the low half.
  std::vector<std::uint64_t> slots;
  std::vector<std::uint64_t> open;
  std::uint64_t slotMask = 0;
  std::uint32_t generation = 0;
};

// The game's checkCanMove(): some glass's whole top run could be poured somewhere. Complete
// glasses are not skipped, exactly as the game does it.
bool CheckCanMove(const Board& board);

}  // namespace levelkit
