// Goals: a frame in which loads complete on the network's thread costs the main loop under
// 0.05 ms more than an idle frame; drawing the banner adds under 0.2 ms to the idle frame at
// 540x960 (software renderer).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "services/AdManager.h"
#include "services/ads/AdSettings.h"
#include "services/ads/SimulatedSdk.h"
#include "ui/UIManager.h"

#include "../support/CountingNew.h"
#include "../support/MainScene.h"

namespace {

// The real main scene acting as an Android phone, drawn by the software renderer at
// 540x960, past the loading of its three ads.
class Game {
 public:
  explicit Game(bool sync) : main(Options(sync)) {
    Frame();
    if (UIManager* ui = UIManager::Instance()) ui->ClosePanel("GetBgLayer");
    manager = AdManager::Instance();
    sim = dynamic_cast<ads::SimulatedSdk*>(manager->sdk.get());
    // Loads answer at once from here on: each timed frame meets its answers.
    for (int i = 0; i < 180 && manager->bannerState != AdManager::AdState::Loaded; ++i) {
      Frame();
      if (!sync) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ads::NetworkSettings& settings = ads::DesktopNetworkSettings();
    settings.latency = 0.0;
    sim->Network().SetSettings(settings);
  }
  void Frame() { main.Frame(); }

  // Asks for a new interstitial and rewarded video, as closing each of them does.
  void StartTwoLoads() {
    manager->RequestAndLoadInterstitialAd();
    manager->RequestAndLoadRewardedAd();
  }

  bench::MainScene main;
  AdManager* manager = nullptr;
  ads::SimulatedSdk* sim = nullptr;

 private:
  // The network's settings are in place before the scene makes the ad manager. Texts are drawn
  // too: the banner's label is part of its cost.
  static bench::MainSceneOptions Options(bool sync) {
    ads::NetworkSettings& settings = ads::DesktopNetworkSettings();
    settings = ads::NetworkSettings{};
    settings.sync = sync;
    return {.platform = eng::PlatformKind::Android, .firstRoot = "", .canvasFormat = SDL_PIXELFORMAT_RGB888};
  }
};

// The update of a frame with the three ads loaded and nothing under way; it allocates nothing.
void BM_IdleFrame(benchmark::State& state) {
  Game game(false);
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = bench::g_allocations.load();
    game.Frame();
    allocations += bench::g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// The update of a frame that handles two loads the network's thread has just answered (as
// in a window: the thread answers on its own and the frame takes what it left).
void BM_FrameHandlingAnsweredLoads(benchmark::State& state) {
  Game game(false);
  for (auto _ : state) {
    state.PauseTiming();
    const uint64_t before = game.sim->Network().Delivered();
    game.StartTwoLoads();
    game.sim->Network().Advance(0.0);
    while (game.sim->Network().Delivered() < before + 2) std::this_thread::yield();
    state.ResumeTiming();
    game.Frame();
  }
}
BENCHMARK(BM_FrameHandlingAnsweredLoads)->Unit(benchmark::kMicrosecond);

// The same with the frame waiting for the thread's answers (headless runs, sync on): the
// hand-over between the threads is inside the frame.
void BM_FrameWaitingForLoadsSync(benchmark::State& state) {
  Game game(true);
  for (auto _ : state) {
    state.PauseTiming();
    game.StartTwoLoads();
    state.ResumeTiming();
    game.Frame();
  }
}
BENCHMARK(BM_FrameWaitingForLoadsSync)->Unit(benchmark::kMicrosecond);

// Drawing the idle frame with the banner at the bottom, then without it.
void BM_DrawWithBanner(benchmark::State& state) {
  Game game(false);
  for (auto _ : state) game.main.Draw();
  state.counters["draw_calls"] = game.main.renderer->LastDrawCalls();
}
BENCHMARK(BM_DrawWithBanner)->Unit(benchmark::kMicrosecond);

void BM_DrawWithoutBanner(benchmark::State& state) {
  Game game(false);
  game.manager->DestroyBannerAd();
  game.Frame();
  for (auto _ : state) game.main.Draw();
  state.counters["draw_calls"] = game.main.renderer->LastDrawCalls();
}
BENCHMARK(BM_DrawWithoutBanner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
