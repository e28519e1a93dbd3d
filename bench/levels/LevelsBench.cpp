// Reading the level file and solving the shipped set.
#include "puzzle/Solver.h"
#include "puzzle/LevelCfg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <sstream>

namespace {

using namespace levelkit;

const LevelListCfg& Shipped() {
  static const LevelListCfg list = [] {
    std::ifstream file(CUPFUL_LEVEL_FILE, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    LevelListCfg parsed;
    std::string error;
    ParseLevelListCfg(buffer.str(), parsed, error);
    return parsed;
  }();
  return list;
}

// A 10,000-level file of the shipped kind: the shipped levels over and over.
std::string TenThousandLevels() {
  LevelListCfg big;
  const LevelListCfg& shipped = Shipped();
  for (std::size_t i = 0; i < 10'000 && !shipped.a.empty(); ++i) {
    big.a.push_back(shipped.a[i % shipped.a.size()]);
  }
  return WriteLevelListCfgByLine(big);
}

void BM_ReadLevelFile10000(benchmark::State& state) {
  const std::string text = TenThousandLevels();
  for (auto _ : state) {
    LevelListCfg list;
    std::string error;
    if (!ParseLevelListCfg(text, list, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(list);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadLevelFile10000)->Unit(benchmark::kMillisecond);

// The whole shipped set on one core, as the level test and the generator solve it.
void BM_SolveShippedSet(benchmark::State& state) {
  const LevelListCfg& list = Shipped();
  Solver solver;
  std::uint64_t states = 0;
  for (auto _ : state) {
    for (const LevelInfoCfg& level : list.a) {
      const SolveResult result = solver.Solve(level);
      if (result.status != SolveStatus::Solved) {
        state.SkipWithError("a shipped level was not solved");
        return;
      }
      states += result.statesExplored;
    }
  }
  state.counters["levels"] = static_cast<double>(list.a.size());
  state.counters["states"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveShippedSet)->Unit(benchmark::kMillisecond);

// The three shipped levels that need the most states, solved for the shortest answer
// (weight 1) and the usual way (weight 2).
void BM_SolveHardestLevels(benchmark::State& state) {
  const LevelListCfg& list = Shipped();
  std::vector<std::pair<std::uint64_t, std::size_t>> cost;
  Solver solver;
  for (std::size_t i = 0; i < list.a.size(); ++i) {
    cost.emplace_back(solver.Solve(list.a[i]).statesExplored, i);
  }
  std::sort(cost.rbegin(), cost.rend());
  SolveOptions options;
  options.heuristicWeight = static_cast<int>(state.range(0));
  std::uint64_t states = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < 3 && k < cost.size(); ++k) {
      states += solver.Solve(list.a[cost[k].second], options).statesExplored;
    }
  }
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveHardestLevels)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
