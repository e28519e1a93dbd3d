#include "puzzle/Solver.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace levelkit {

namespace {

// A lower bound on the pours left, so that weight 1 finds a shortest line. A pour joins at most
// two runs of equal units, and a pour into an empty glass joins none (the run leaves one glass
// and makes another): so at least (runs - runs of the won board) pours join runs. And a colour
// that fills n glasses in the end needs n glasses with it at the bottom: one whose colour is at
// the bottom of fewer glasses today needs a pour of it into an empty glass for each one
// missing, and those pours join nothing. Either count falls by at most one a pour, so the
// estimate never drops by more than the pour costs.
struct Estimator {
  int goalRuns = 0;
  // All zero for the runs alone.
  int glassesOf[BOARD_MAX_COLOURS + 1] = {};

  // Taken once per state whose pours are tried, so that each pour's estimate costs a few steps.
  void Parent(const CanonicalState& state, int size) {
    runs = 0;
    missing = 0;
    std::fill(std::begin(bottoms), std::end(bottoms), 0);
    for (int i = 0; i < size; ++i) {
      const GlassCode glass = state.glasses[i];
      runs += RunsOf(glass);
      ++bottoms[glass & 0xF];
    }
    for (int colour = 1; colour <= BOARD_MAX_COLOURS; ++colour) {
      missing += std::max(0, glassesOf[colour] - bottoms[colour]);
    }
  }

  int Here() const { return runs - goalRuns + missing; }

  // After a pour that turned glasses s0, d0 of the parent into s1, d1.
  int After(GlassCode s0, GlassCode d0, GlassCode s1, GlassCode d1) const {
    const int childRuns = runs + RunsOf(s1) + RunsOf(d1) - RunsOf(s0) - RunsOf(d0);
    int childMissing = missing;
    // Only a glass that was empty gains a bottom, only one that empties loses one.
    const int gained = d0 == 0 ? (d1 & 0xF) : 0;
    const int lost = s1 == 0 ? (s0 & 0xF) : 0;
    if (gained != lost) {
      if (gained != 0 && bottoms[gained] < glassesOf[gained]) {
        --childMissing;
      }
      if (lost != 0 && bottoms[lost] <= glassesOf[lost]) {
        ++childMissing;
      }
    }
    return childRuns - goalRuns + childMissing;
  }

 private:
  static int RunsOf(GlassCode glass) {
    static const std::vector<std::uint8_t> table = [] {
      std::vector<std::uint8_t> runsOf(1u << 16);
      for (unsigned code = 0; code < runsOf.size(); ++code) {
        runsOf[code] = static_cast<std::uint8_t>(GlassRuns(static_cast<GlassCode>(code)));
      }
      return runsOf;
    }();
    return table[glass];
  }

  int runs = 0;
  int missing = 0;
  int bottoms[BOARD_MAX_COLOURS + 1] = {};
};

std::uint64_t QueueKey(int priority, int depth, std::uint32_t node) {
  return (static_cast<std::uint64_t>(priority) << 48) | (static_cast<std::uint64_t>(0xFFFF - depth) << 32) |
         node;
}

int QueueDepth(std::uint64_t key) { return 0xFFFF - static_cast<int>((key >> 32) & 0xFFFF); }

}  // namespace

const char* SolveStatusName(SolveStatus status) {
  switch (status) {
    case SolveStatus::Solved:
      return "solved";
    case SolveStatus::Unsolvable:
      return "unsolvable";
    case SolveStatus::BudgetExhausted:
      return "budget exhausted";
    case SolveStatus::Invalid:
      return "invalid";
  }
  return "invalid";
}

bool EncodeLevel(const LevelInfoCfg& level, Board& board, std::string& error) {
  std::vector<std::vector<int>> glasses;
  glasses.reserve(level.b.size());
  for (const GlassInfoCfg& glass : level.b) {
    glasses.push_back(glass.c);
  }
  return BoardFromGlasses(glasses, board, error);
}

int UsefulMoves(const Board& board, Move* out) {
  int firstEmpty = -1;
  for (int i = 0; i < board.size; ++i) {
    if (board.glasses[i] == 0) {
      firstEmpty = i;
      break;
    }
  }
  int count = 0;
  for (int s = 0; s < board.size; ++s) {
    const GlassCode src = board.glasses[s];
    if (src == 0 || GlassComplete(src)) {
      continue;
    }
    const bool uniform = GlassUniform(src);
    for (int d = 0; d < board.size; ++d) {
      if (d == s) {
        continue;
      }
      const GlassCode des = board.glasses[d];
      if (des == 0 && (uniform || d != firstEmpty)) {
        continue;
      }
      if (CanPour(src, des)) {
        out[count++] = Move{s, d};
      }
    }
  }
  return count;
}

bool CheckCanMove(const Board& board) {
  for (int i = 0; i < board.size; ++i) {
    const GlassCode glass = board.glasses[i];
    if (glass == 0) {
      return true;
    }
    const int run = GlassTopRun(glass);
    for (int j = 0; j < board.size; ++j) {
      if (j == i) {
        continue;
      }
      const GlassCode other = board.glasses[j];
      if (other == 0) {
        return true;
      }
      if (GlassTop(other) == GlassTop(glass) && GLASS_CAPACITY - GlassCount(other) >= run) {
        return true;
      }
    }
  }
  return false;
}

SolveResult Solver::Solve(const LevelInfoCfg& level, const SolveOptions& options) {
  Board board;
  SolveResult result;
  if (!EncodeLevel(level, board, result.error)) {
    result.status = SolveStatus::Invalid;
    return result;
  }
  return Solve(board, options);
}

SolveResult Solver::Solve(const Board& start, const SolveOptions& options) {
  SolveResult result;
  const int size = start.size;

  // A won board holds every colour in complete glasses only, so a colour whose count is
  // not a multiple of 4 settles the answer without a search.
  int unitsPerColour[BOARD_MAX_COLOURS + 1] = {};
  int totalUnits = 0;
  for (int i = 0; i < size; ++i) {
    const GlassCode glass = start.glasses[i];
    for (int u = 0; u < GlassCount(glass); ++u) {
      ++unitsPerColour[(glass >> (4 * u)) & 0xF];
      ++totalUnits;
    }
  }
  for (int colour = 1; colour <= BOARD_MAX_COLOURS; ++colour) {
    if (unitsPerColour[colour] % GLASS_CAPACITY != 0) {
      result.status = SolveStatus::Unsolvable;
      result.error =
          "a colour occurs " + std::to_string(unitsPerColour[colour]) + " times, not a multiple of 4";
      return result;
    }
  }
  if (start.Won()) {
    result.status = SolveStatus::Solved;
    return result;
  }
  Estimator estimate;
  estimate.goalRuns = totalUnits / GLASS_CAPACITY;
  const bool tight = options.order == SearchOrder::Tight;
  for (int colour = 1; colour <= BOARD_MAX_COLOURS && tight; ++colour) {
    estimate.glassesOf[colour] = unitsPerColour[colour] / GLASS_CAPACITY;
  }
  const int weight = std::max(1, options.heuristicWeight);

  states.clear();
  parents.clear();
  depths.clear();
  moveSrc.clear();
  moveDes.clear();
  open.clear();
  // Slots of earlier searches are told apart by their generation, so the table, which may
  // have grown large for a hard level, is not cleared for each easy one.
  if (slots.empty()) {
    slots.assign(1u << 16, 0);
    slotMask = slots.size() - 1;
  }
  ++generation;

  const CanonicalState root = Canonical(start.glasses, size);
  states.push_back(root);
  parents.push_back(0);
  depths.push_back(0);
  moveSrc.push_back(0);
  moveDes.push_back(0);
  Insert(0, root.Hash());
  estimate.Parent(root, size);
  open.push_back(QueueKey(weight * estimate.Here(), 0, 0));

  Move moves[BOARD_MAX_GLASSES * BOARD_MAX_GLASSES];
  const auto later = std::greater<std::uint64_t>();
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), later);
    const std::uint64_t key = open.back();
    const std::uint32_t node = static_cast<std::uint32_t>(key);
    open.pop_back();
    // A state reached again by a shorter way is queued again; its older entry is stale.
    if (QueueDepth(key) != depths[node]) {
      continue;
    }
    ++result.statesExpanded;
    if (options.stop != nullptr && (result.statesExpanded & 1023) == 0 &&
        options.stop->load(std::memory_order_relaxed)) {
      result.status = SolveStatus::BudgetExhausted;
      result.statesExplored = states.size();
      result.error = "stopped";
      return result;
    }

    Board board;
    board.size = size;
    board.glasses = states[node].glasses;
    const int depth = depths[node];
    const int count = UsefulMoves(board, moves);
    estimate.Parent(states[node], size);
    for (int m = 0; m < count; ++m) {
      Board next = board;
      const GlassCode s0 = board.glasses[moves[m].src];
      const GlassCode d0 = board.glasses[moves[m].des];
      Pour(next.glasses[moves[m].src], next.glasses[moves[m].des]);
      const int childEstimate =
          estimate.After(s0, d0, next.glasses[moves[m].src], next.glasses[moves[m].des]);
      const CanonicalState child = Canonical(next.glasses, size);
      const std::uint64_t hash = child.Hash();
      const std::uint32_t seen = Find(child, hash);
      if (seen != 0) {
        // A shorter way to a state met before: the search order does not promise that the
        // first way found is the shortest, and weight 1 must give a shortest line.
        const std::uint32_t known = seen - 1;
        if (tight && depth + 1 < depths[known]) {
          parents[known] = node;
          depths[known] = static_cast<std::uint16_t>(depth + 1);
          moveSrc[known] = static_cast<std::uint8_t>(moves[m].src);
          moveDes[known] = static_cast<std::uint8_t>(moves[m].des);
          open.push_back(QueueKey(depth + 1 + weight * childEstimate, depth + 1, known));
          std::push_heap(open.begin(), open.end(), later);
        }
        continue;
      }
      if (states.size() >= options.stateBudget) {
        result.status = SolveStatus::BudgetExhausted;
        result.statesExplored = states.size();
        return result;
      }
      const auto childNode = static_cast<std::uint32_t>(states.size());
      states.push_back(child);
      parents.push_back(node);
      depths.push_back(static_cast<std::uint16_t>(depth + 1));
      moveSrc.push_back(static_cast<std::uint8_t>(moves[m].src));
      moveDes.push_back(static_cast<std::uint8_t>(moves[m].des));
      Insert(childNode, hash);
      if (next.Won()) {
        result.status = SolveStatus::Solved;
        result.statesExplored = states.size();
        result.moves = Reconstruct(start, childNode);
        return result;
      }
      const int priority = depth + 1 + weight * childEstimate;
      open.push_back(QueueKey(priority, depth + 1, childNode));
      std::push_heap(open.begin(), open.end(), later);
    }
  }
  result.status = SolveStatus::Unsolvable;
  result.statesExplored = states.size();
  return result;
}

void Solver::ReleaseTables(std::size_t keptStates) {
  if (states.capacity() <= keptStates && slots.size() <= 2 * keptStates) {
    return;
  }
  std::vector<CanonicalState>().swap(states);
  std::vector<std::uint32_t>().swap(parents);
  std::vector<std::uint16_t>().swap(depths);
  std::vector<std::uint8_t>().swap(moveSrc);
  std::vector<std::uint8_t>().swap(moveDes);
  std::vector<std::uint64_t>().swap(open);
  // Solve makes a small table anew; no slot of the next search's generation is left behind.
  std::vector<std::uint64_t>().swap(slots);
  slotMask = 0;
}

std::uint32_t Solver::Find(const CanonicalState& state, std::uint64_t hash) const {
  for (std::uint64_t slot = hash & slotMask;; slot = (slot + 1) & slotMask) {
    const std::uint64_t entry = slots[slot];
    if ((entry >> 32) != generation) {
      return 0;
    }
    const auto node = static_cast<std::uint32_t>(entry);
    if (states[node - 1] == state) {
      return node;
    }
  }
}

void Solver::Insert(std::uint32_t node, std::uint64_t hash) {
  if ((states.size() + 1) * 2 > slots.size()) {
    Grow();
  }
  std::uint64_t slot = hash & slotMask;
  while ((slots[slot] >> 32) == generation) {
    slot = (slot + 1) & slotMask;
  }
  slots[slot] = (static_cast<std::uint64_t>(generation) << 32) | (node + 1);
}

void Solver::Grow() {
  const std::size_t grown = slots.size() * 2;
  slots.assign(grown, 0);
  slotMask = slots.size() - 1;
  // The node being inserted is already stored, and Insert places it after this.
  for (std::uint32_t node = 0; node + 1 < states.size(); ++node) {
    std::uint64_t slot = states[node].Hash() & slotMask;
    while ((slots[slot] >> 32) == generation) {
      slot = (slot + 1) & slotMask;
    }
    slots[slot] = (static_cast<std::uint64_t>(generation) << 32) | (node + 1);
  }
}

std::vector<Move> Solver::Reconstruct(const Board& start, std::uint32_t node) const {
  std::vector<std::uint32_t> chain;
  for (std::uint32_t at = node; at != 0; at = parents[at]) {
    chain.push_back(at);
  }
  std::reverse(chain.begin(), chain.end());

  // Moves were stored as canonical positions of the parent; follow them on the real
  // board, mapping positions to indices anew after every pour.
  std::vector<Move> moves;
  moves.reserve(chain.size());
  Board board = start;
  for (std::uint32_t at : chain) {
    const auto order = CanonicalOrder(board.glasses, board.size);
    const Move move{order[moveSrc[at]], order[moveDes[at]]};
    Pour(board.glasses[move.src], board.glasses[move.des]);
    moves.push_back(move);
  }
  return moves;
}

}  // namespace levelkit
