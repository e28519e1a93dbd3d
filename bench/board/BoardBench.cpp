// Goals: StartLevel of a 15-glass level under 0.5 ms; a frame with three pours in flight under
// 1 ms of update time, with no allocation in it; an idle frame of the board with none either;
// a frame while the solver's worker searches at most 0.05 ms over the idle frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/EventManager.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "puzzle/DeadEndNotice.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "puzzle/HintGuide.h"
#include "puzzle/Solver.h"
#include "puzzle/SolverService.h"
#include "screens/UiLayer.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

#include "../support/CountingNew.h"

namespace {

// The main scene's layers, a record in a throwaway store, the pools, and a level of 15 glasses
// (three rows of five) with three full glasses' worth of 3-unit runs to pour.
class Board {
 public:
  Board() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    std::string error;
    eng::Prefs::Install(eng::KvStore::Open((dir / "prefs.db").string(), error));
    eng::Log::SetStderrEnabled(false);
    eng::Scene::SetCurrent(&scene);
    ResetSingletons();
    EventManager::Instance()->Init();
    StorageManager::Instance()->Init();
    eng::Node* canvas = scene.Root()->CreateChild("Canvas");
    canvas->size = {768, 1366};
    eng::Node* game = canvas->CreateChild("gameLayer");
    game->size = {768, 1366};
    UIManager* ui = scene.Root()->CreateChild("UIManager")->AddComponent<UIManager>();
    ui->gameLayer = game;
    eng::Node* hud = eng::Instantiate("Prefabs/ui/UiLayer", canvas);
    ui->uiLayer = hud;
    ui->uiController = hud ? hud->GetComponent<UiLayer>() : nullptr;
    ui->dialogLayer = canvas->CreateChild("dialogLayer");

    manager = GameManager::Instance();
    manager->Init();
    LevelInfoCfg level;
    // 0..2 hold a 3-unit run on a different bottom; 3..5 are empty; the rest are mixed.
    level.b.push_back({{1, 2, 2, 2}});
    level.b.push_back({{1, 3, 3, 3}});
    level.b.push_back({{1, 4, 4, 4}});
    for (int i = 0; i < 3; ++i) level.b.push_back({{}});
    for (int i = 0; i < 9; ++i) level.b.push_back({{5 + i % 4, 6 + i % 3, 5 + i % 4, 6 + i % 3}});
    // Played as level 2: the first level's tutorial would swallow the taps (no pour would
    // start) and build its pointing finger at every StartLevel.
    manager->levelCfgList.a = {level, level};
    StorageManager::Instance()->playerData.maxLevel = 2;
    StorageManager::Instance()->playerData.curLevel = 2;
    manager->StartLevel();
  }
  ~Board() {
    eng::Scene::SetCurrent(nullptr);
    eng::Prefs::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Frame() { scene.Frame(1.0f / 60.0f); }
  void Tap(int i) { manager->glassList[static_cast<size_t>(i)]->OnClick(); }
  // Three 3-unit pours started 0.1 s apart: nine units in flight.
  void StartThreePours() {
    for (int i = 0; i < 3; ++i) {
      Tap(i);
      for (int f = 0; f < 6; ++f) Frame();
      Tap(3 + i);
    }
  }

  std::filesystem::path dir;
  eng::Scene scene;
  GameManager* manager = nullptr;
};

void BM_StartLevel15Glasses(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    board.manager->StartLevel();
    benchmark::DoNotOptimize(board.manager->glassList.size());
  }
}
BENCHMARK(BM_StartLevel15Glasses)->Unit(benchmark::kMicrosecond);

// One frame of the settled board: nothing lifted, nothing flying, the HUD idle.
void BM_IdleBoardFrame(benchmark::State& state) {
  Board board;
  for (int f = 0; f < 120; ++f) board.Frame();
  const long before = bench::t_allocations;
  long frames = 0;
  for (auto _ : state) {
    board.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(bench::t_allocations - before) / static_cast<double>(frames));
}
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

// One frame of update while three pours fly and none lands (the first landing is 0.4 s after a
// pour); each round rebuilds the board outside the timing.
void BM_FrameWithThreePoursInFlight(benchmark::State& state) {
  Board board;
  long allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.manager->StartLevel();
    board.StartThreePours();
    const long before = bench::t_allocations;
    state.ResumeTiming();
    board.Frame();
    state.PauseTiming();
    allocations += bench::t_allocations - before;
    ++frames;
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["in_flight"] = board.manager->moveElementNum;
}
BENCHMARK(BM_FrameWithThreePoursInFlight)->Unit(benchmark::kMicrosecond);

// The shipped level whose start costs the solver the most states (the game's own options).
int HardestShippedLevel(const GameManager& game) {
  levelkit::Solver solver;
  int hardest = 1;
  std::uint64_t most = 0;
  for (size_t i = 0; i < game.levelCfgList.a.size(); ++i) {
    const levelkit::SolveResult r =
        solver.Solve(game.levelCfgList.a[i], levelkit::SolverService::DefaultOptions());
    if (r.statesExplored > most) {
      most = r.statesExplored;
      hardest = static_cast<int>(i) + 1;
    }
  }
  return hardest;
}

// One frame while the solver's worker searches the start of the shipped level that costs it
// the most: the dead-end check and a hint the player asked for both wait on it, asking the
// worker again every frame. Compare with BM_IdleBoardFrame. A search that ends is started
// again (the worker's cache emptied) outside the timing, so the worker is busy in the timed
// frames but the one in which its answer arrives (and the hint shows).
void BM_FrameWhileTheSolverRuns(benchmark::State& state) {
  Board board;
  GameManager* game = board.manager;
  game->ReadLevelCfg();
  const int level = HardestShippedLevel(*game);
  StorageManager::Instance()->playerData.maxLevel = level;
  StorageManager::Instance()->playerData.curLevel = level;
  game->StartLevel();
  DeadEndNotice* deadEnd = game->DeadEnd();
  HintGuide* hint = game->Hint();
  if (!deadEnd || !hint) {
    state.SkipWithError("no hint or dead-end notice under the HUD");
    return;
  }
  const auto ask = [&] {
    game->Solver()->Clear();
    deadEnd->BeforeBoardChange(false);
    hint->BeforeBoardChange();
    hint->AddPaid();
    hint->Ask();
  };
  for (int f = 0; f < 120; ++f) board.Frame();
  ask();
  board.Frame();
  long allocations = 0;
  long frames = 0;
  long restarts = 0;
  for (auto _ : state) {
    if (deadEnd->GetVerdict() != DeadEndNotice::Verdict::Checking) {
      state.PauseTiming();
      ask();
      board.Frame();
      ++restarts;
      state.ResumeTiming();
    }
    const long before = bench::t_allocations;
    board.Frame();
    allocations += bench::t_allocations - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
  state.counters["searches"] = static_cast<double>(restarts + 1);
  state.counters["level"] = level;
}
BENCHMARK(BM_FrameWhileTheSolverRuns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
