// The solver service as the game uses it: the time from asking about a board with nothing
// cached to the answer, for a hint from every shipped level's start and for the dead-end
// verdict after a pour (10,000 positions reached by random pours from shipped levels). Each
// run reports the percentiles as counters, in milliseconds. Run it on one core:
//   taskset -c 9 build/bench/solver/bench_solver
#include "puzzle/LevelCfg.h"
#include "puzzle/SolverService.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace levelkit;
using Clock = std::chrono::steady_clock;

std::vector<Board> ShippedStarts() {
  std::ifstream file(CUPFUL_LEVEL_FILE, std::ios::binary);
  std::ostringstream buffer;
  buffer << file.rdbuf();
  LevelListCfg list;
  std::string error;
  std::vector<Board> boards;
  if (!ParseLevelListCfg(buffer.str(), list, error)) {
    return boards;
  }
  for (const LevelInfoCfg& level : list.a) {
    Board board;
    if (EncodeLevel(level, board, error)) {
      boards.push_back(board);
    }
  }
  return boards;
}

// Positions after 1 to 40 random pours (any the game allows) from random shipped levels.
std::vector<Board> RandomPositions(const std::vector<Board>& starts, int count) {
  std::mt19937 random(2024);
  std::vector<Board> positions;
  while (static_cast<int>(positions.size()) < count) {
    Board board = starts[random() % starts.size()];
    const int pours = 1 + static_cast<int>(random() % 40);
    int poured = 0;
    for (int p = 0; p < pours; ++p) {
      Move legal[BOARD_MAX_GLASSES * BOARD_MAX_GLASSES];
      int n = 0;
      for (int s = 0; s < board.size; ++s) {
        for (int d = 0; d < board.size; ++d) {
          if (s != d && CanPour(board.glasses[s], board.glasses[d])) {
            legal[n++] = Move{s, d};
          }
        }
      }
      if (n == 0) {
        break;
      }
      const Move move = legal[random() % static_cast<unsigned>(n)];
      Pour(board.glasses[move.src], board.glasses[move.des]);
      ++poured;
    }
    if (poured > 0) {
      positions.push_back(board);
    }
  }
  return positions;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// Answers each board with nothing cached; the counters are the answers' times and verdicts.
void Answer(benchmark::State& state, const std::vector<Board>& boards) {
  SolverService service;
  std::vector<double> times;
  times.reserve(boards.size());
  int states[4] = {};
  int shortest = 0;
  for (auto _ : state) {
    times.clear();
    for (const Board& board : boards) {
      service.Clear();
      const auto started = Clock::now();
      SolveAnswer answer = service.Query(board);
      if (answer.state == SolveAnswer::State::Pending) {
        service.WaitIdle();
        answer = service.Query(board);
      }
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      ++states[static_cast<int>(answer.state)];
      shortest += answer.shortest ? 1 : 0;
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["p50_ms"] = Percentile(times, 0.50);
  state.counters["p99_ms"] = Percentile(times, 0.99);
  state.counters["max_ms"] = Percentile(times, 1.0);
  state.counters["winnable"] = states[1] / runs;
  state.counters["unwinnable"] = states[2] / runs;
  state.counters["unknown"] = states[3] / runs;
  state.counters["shortest"] = shortest / runs;
}

void BM_HintFromEveryLevelStart(benchmark::State& state) {
  static const std::vector<Board> starts = ShippedStarts();
  Answer(state, starts);
}
BENCHMARK(BM_HintFromEveryLevelStart)->Unit(benchmark::kSecond)->Iterations(1);

void BM_VerdictAfterRandomPours(benchmark::State& state) {
  static const std::vector<Board> positions = RandomPositions(ShippedStarts(), 10'000);
  Answer(state, positions);
}
BENCHMARK(BM_VerdictAfterRandomPours)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
