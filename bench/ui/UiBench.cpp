// Goals: opening and closing a panel (template load, copy, hooks, destroy) under 2 ms; a frame
// with 20 flying coins and the guide finger swinging under 0.2 ms of update time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ui/EffectManager.h"
#include "ui/UIManager.h"

#include "../support/CountingNew.h"
#include "../support/MainScene.h"

namespace {

constexpr const char* kPanel = "Prefabs/bench/Panel";

// The real main scene on a throwaway store, past its first frames, with the bench panel's
// folder searched first.
class Game {
 public:
  Game()
      : main(bench::MainSceneOptions{
            .platform = eng::PlatformKind::Other, .firstRoot = UI_BENCH_DATA, .canvasFormat = 0}) {
    ui = UIManager::Instance();
    for (int i = 0; i < 10; ++i) Frame();
  }
  void Frame() { main.Frame(); }

  bench::MainScene main;
  UIManager* ui = nullptr;
};

// Open, the frame that runs its first-frame hooks, close, the frame that destroys it.
void BM_OpenAndClosePanel(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.ui->OpenPanel(kPanel);
    game.Frame();
    game.ui->ClosePanel(kPanel);
    game.Frame();
  }
}
BENCHMARK(BM_OpenAndClosePanel)->Unit(benchmark::kMicrosecond);

// The same two frames with no panel, to tell the panel's share from the scene's own.
void BM_TwoFramesWithoutAPanel(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.Frame();
    game.Frame();
  }
}
BENCHMARK(BM_TwoFramesWithoutAPanel)->Unit(benchmark::kMicrosecond);

// One frame of update while the finger swings and 20 coins fly; a new pay-out starts outside
// the timing once every coin of the last one has landed.
void BM_FrameWithTwentyCoinsAndTheFinger(benchmark::State& state) {
  Game game;
  EffectManager* effects = EffectManager::Instance();
  game.ui->ShowGuide(game.ui->shopObj.Get(), {150, -80, 0}, {200, -130, 0}, -20, 1, 0);
  long allocations = 0;
  long frames = 0;
  for (auto _ : state) {
    if (!effects->isPlayAnim) {
      state.PauseTiming();
      for (int i = 0; i < 30; ++i) game.Frame();
      effects->PlayCoinAnim(20);
      // Past the longest start delay, so that all 20 move.
      for (int i = 0; i < 13; ++i) game.Frame();
      state.ResumeTiming();
    }
    const long before = bench::g_allocations.load();
    game.Frame();
    allocations += bench::g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameWithTwentyCoinsAndTheFinger)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
