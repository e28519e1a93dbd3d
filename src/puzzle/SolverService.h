#pragma once

#include "puzzle/Solver.h"
#include "puzzle/SolverBoard.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace levelkit {

// What the solver knows of one board.
struct SolveAnswer {
  // Unknown: the budget ran out, no verdict either way.
  enum class State { Pending, Winnable, Unwinnable, Unknown };
  State state = State::Pending;
  // When Winnable and not already won: the first pour of a winning line, in the asked board's
  // own glass indices.
  Move next{};
  // Pours of that line (0 when the board is already won).
  int pours = 0;
  // The line is a shortest one; false when only a faster, longer search found a win.
  bool shortest = false;
};

// Answers boards on a worker thread of its own, so that a frame never waits for a search. Each
// board gets a shortest search within the state budget, then, if that ran out, a faster one
// that finds some winning line; answers are cached by the board's contents (the order of the
// glasses does not matter), a bounded number of them. Boards wait newest first, and only a few:
// a board the player has left behind is dropped. The worker starts with the first query and is
// stopped and joined when the service goes.
class SolverService {
 public:
  // Shortest search (weight 1) first, within a budget that answers every shipped level from its
  // start; then weight FALLBACK_WEIGHT within the same budget.
  static constexpr std::uint32_t DEFAULT_STATE_BUDGET = 400'000;
  static constexpr int FALLBACK_WEIGHT = 3;
  static constexpr std::size_t MAX_CACHED = 4096;
  static constexpr std::size_t MAX_QUEUED = 4;
  // The solver's tables are given back after a search that needed room for more states.
  static constexpr std::size_t KEPT_STATES = 1u << 16;

  static SolveOptions DefaultOptions() {
    SolveOptions options;
    options.stateBudget = DEFAULT_STATE_BUDGET;
    options.heuristicWeight = 1;
    return options;
  }

  explicit SolverService(SolveOptions options = DefaultOptions());
  ~SolverService();
  SolverService(const SolverService&) = delete;
  SolverService& operator=(const SolverService&) = delete;

  // Never blocks on a search: the cached answer for this board, else Pending and the board
  // queued for the worker.
  SolveAnswer Query(const Board& board);
  // Tests and benchmarks: waits until nothing is queued or being solved (never used by the
  // game's frame).
  void WaitIdle();
  // Tests: boards queued that the worker has not taken yet.
  std::size_t Waiting() const;
  // Forgets every answer and every queued board (a search under way still finishes).
  void Clear();

 private:
  // An answer in the terms of the canonical state: the pour as canonical positions.
  struct Entry {
    SolveAnswer::State state = SolveAnswer::State::Unknown;
    std::uint8_t src = 0;
    std::uint8_t des = 0;
    std::uint16_t pours = 0;
    bool shortest = false;
  };
  // The canonical glasses and how many there are: an empty glass more is another board.
  struct Key {
    CanonicalState state;
    int size = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return static_cast<std::size_t>(key.state.Hash() ^ static_cast<std::uint64_t>(key.size));
    }
  };

  void Run();
  // Searches one board (in canonical order) and caches what it learnt; called on the worker.
  void SolveOne(const Board& board);
  void Store(const Key& key, const Entry& entry);

  const SolveOptions options;
  Solver solver;  // the worker's alone

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::unordered_map<Key, Entry, KeyHash> cache;
  // Cached boards oldest first, so the oldest answer makes room for a new one.
  std::deque<Key> cacheOrder;
  // Boards waiting, newest last; each in canonical order.
  std::vector<Board> queue;
  // The board the worker is on, when it is on one.
  bool busy = false;
  Key busyKey;
  std::atomic<bool> stopping{false};
  std::thread worker;
};

}  // namespace levelkit
