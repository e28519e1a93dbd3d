/*
 * Answers "can this board still be won, and by which pour" from a cache, and hands unknown boards
 * to one worker thread. Query looks up the board's canonical form and queues it on a miss; Run
 * takes queued boards, searches them through SolveOne, and Store keeps the results for later
 * queries. The mutex guards the cache, the queue and the busy state, but is released during a
 * search, so a query waits only for short bookkeeping.
 */
#include "puzzle/SolverService.h"

#include <algorithm>

namespace levelkit {

SolverService::SolverService(SolveOptions solveOptions) : options(solveOptions) {
  // Query runs on the game's frame: it never allocates for the queue.
  queue.reserve(MAX_QUEUED + 1);
}

SolverService::~SolverService() {
  {
    // Taken although the flag is atomic: without it the worker could test the flag, miss the
    // notify and then sleep for good, leaving join() waiting.
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (worker.joinable()) {
    worker.join();
  }
}

SolveAnswer SolverService::Query(const Board& board) {
  SolveAnswer answer;
  if (board.Won()) {
    answer.state = SolveAnswer::State::Winnable;
    answer.shortest = true;
    return answer;
  }
  const Key key{Canonical(board.glasses, board.size), board.size};
  const std::lock_guard lock(mutex);
  const auto found = cache.find(key);
  if (found != cache.end()) {
    const Entry& entry = found->second;
    answer.state = entry.state;
    if (entry.state == SolveAnswer::State::Winnable) {
      // Cached pours name canonical positions, so they are mapped back to the asked board. Glasses
      // 0x0021, 0, 0x0011 have the order 0, 2, 1: a cached pour from position 0 to 2 becomes glass
      // 0 to glass 1.
      const auto order = CanonicalOrder(board.glasses, board.size);
      answer.next = Move{order[entry.src], order[entry.des]};
      answer.pours = entry.pours;
      answer.shortest = entry.shortest;
    }
    return answer;
  }
  if (busy && busyKey == key) {
    return answer;
  }
  const auto queued = std::find_if(queue.begin(), queue.end(), [&](const Board& b) {
    return b.size == key.size && b.glasses == key.state.glasses;
  });
  // A board asked for again moves to the back of the queue, where the worker takes it next.
  if (queued != queue.end()) {
    queue.erase(queued);
  } else if (queue.size() == MAX_QUEUED) {
    // The oldest board waiting is the one the player is least likely to come back to.
    queue.erase(queue.begin());
  }
  Board canonical;
  canonical.glasses = key.state.glasses;
  canonical.size = key.size;
  queue.push_back(canonical);
  // Starting the thread under the lock is fine: Run first waits for the mutex, so it sees the
  // board just queued.
  if (!worker.joinable()) {
    worker = std::thread(&SolverService::Run, this);
  }
  wake.notify_one();
  return answer;
}

void SolverService::WaitIdle() {
  std::unique_lock lock(mutex);
  idle.wait(lock, [&] { return (queue.empty() && !busy) || stopping; });
}

std::size_t SolverService::Waiting() const {
  const std::lock_guard lock(mutex);
  return queue.size();
}

void SolverService::Clear() {
  const std::lock_guard lock(mutex);
  cache.clear();
  cacheOrder.clear();
  queue.clear();
  // During a search the waiters are left alone; Run wakes them when it is done.
  if (!busy) {
    idle.notify_all();
  }
}

void SolverService::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [&] { return stopping || !queue.empty(); });
    if (stopping) {
      break;
    }
    const Board board = queue.back();
    queue.pop_back();
    busy = true;
    // Query queued the glasses already sorted, so they serve as the key without sorting again.
    busyKey = Key{CanonicalState{board.glasses}, board.size};
    lock.unlock();
    SolveOne(board);
    lock.lock();
    busy = false;
    if (queue.empty()) {
      idle.notify_all();
    }
  }
  busy = false;
  idle.notify_all();
}

void SolverService::SolveOne(const Board& board) {
  SolveOptions first = options;
  first.stop = &stopping;
  SolveResult result = solver.Solve(board, first);
  bool shortest = first.heuristicWeight <= 1;
  // A stopped search also reports BudgetExhausted, so the flag is tested before a second search is
  // begun.
  if (result.status == SolveStatus::BudgetExhausted && first.heuristicWeight < FALLBACK_WEIGHT && !stopping) {
    SolveOptions faster = first;
    faster.heuristicWeight = FALLBACK_WEIGHT;
    result = solver.Solve(board, faster);
    shortest = false;
  }
  solver.ReleaseTables(KEPT_STATES);
  // A result cut short by stopping says nothing about the board and must not be cached.
  if (stopping) {
    return;
  }
  const std::lock_guard lock(mutex);
  if (result.status != SolveStatus::Solved) {
    Entry entry;
    entry.state = result.status == SolveStatus::Unsolvable ? SolveAnswer::State::Unwinnable
                                                           : SolveAnswer::State::Unknown;
    Store(Key{Canonical(board.glasses, board.size), board.size}, entry);
    return;
  }
  // Every board along the line is answered by the rest of it (the rest of a shortest line is a
  // shortest line from where it stands), so a player who follows the hints meets cached answers.
  Board at = board;
  const int length = static_cast<int>(result.moves.size());
  for (int i = 0; i < length; ++i) {
    const Move move = result.moves[static_cast<std::size_t>(i)];
    const auto order = CanonicalOrder(at.glasses, at.size);
    // The inverse of order: from a glass index to its canonical position, the form entries are
    // stored in.
    std::array<std::uint8_t, BOARD_MAX_GLASSES> position{};
    for (int p = 0; p < at.size; ++p) {
      position[order[p]] = static_cast<std::uint8_t>(p);
    }
    Entry entry;
    entry.state = SolveAnswer::State::Winnable;
    entry.src = position[move.src];
    entry.des = position[move.des];
    // Pours left from this board on: a line of 3 stores 3, 2, 1. The won board at its end needs no
    // entry, as Query answers it without the cache.
    entry.pours = static_cast<std::uint16_t>(length - i);
    entry.shortest = shortest;
    Store(Key{Canonical(at.glasses, at.size), at.size}, entry);
    Pour(at.glasses[move.src], at.glasses[move.des]);
  }
}

// The caller holds the mutex. A key enters cacheOrder only together with a new cache entry; a
// replaced answer keeps its place there, so the two stay in step.
void SolverService::Store(const Key& key, const Entry& entry) {
  const auto found = cache.find(key);
  if (found != cache.end()) {
    Entry& old = found->second;
    // A known line is kept unless the new one is shorter.
    const bool better = old.state != SolveAnswer::State::Winnable ||
                        (entry.state == SolveAnswer::State::Winnable && entry.pours < old.pours);
    if (better) {
      old = entry;
    }
    return;
  }
  if (cache.size() >= MAX_CACHED && !cacheOrder.empty()) {
    cache.erase(cacheOrder.front());
    cacheOrder.pop_front();
  }
  cache.emplace(key, entry);
  cacheOrder.push_back(key);
}

}  // namespace levelkit
