// Goals: opening and closing a panel (template load, copy, hooks, destroy) under 2 ms; a frame
// with 20 flying coins and the guide finger swinging under 0.2 ms of update time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Widgets.h"
#include "ui/EffectManager.h"
#include "ui/UIManager.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The counting operator new below hands out malloc'd memory, so freeing it is right; GCC cannot
// see that pairing once the operators are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr const char* kPanel = "Prefabs/bench/Panel";
constexpr float kDt = 1.0f / 60.0f;

// The real main scene on a throwaway store, past its first frames, with the bench panel's
// folder searched first.
class Game {
 public:
  Game() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cupful-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    std::string error;
    eng::Prefs::Install(eng::KvStore::Open((dir / "prefs.db").string(), error));
    eng::Log::SetStderrEnabled(false);
    eng::RegisterWidgets();
    eng::SetCurrentPlatform(eng::PlatformKind::Other);
    std::vector<std::string> roots{UI_BENCH_DATA};
    for (const std::string& root : eng::Resources::DefaultRoots()) roots.push_back(root);
    eng::Resources::SetRoots(roots);
    ResetSingletons();
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Scenes/Main", &error);
    if (tree) scene->Root()->AddChild(std::move(tree));
    ui = UIManager::Instance();
    for (int i = 0; i < 10; ++i) Frame();
  }
  ~Game() {
    scene->Quit();
    eng::Scene::SetCurrent(nullptr);
    scene.reset();
    ResetSingletons();
    eng::Prefs::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Frame() { scene->Frame(kDt); }

  std::filesystem::path dir;
  std::unique_ptr<eng::Scene> scene;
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
    const long before = g_allocations.load();
    game.Frame();
    allocations += g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_FrameWithTwentyCoinsAndTheFinger)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
