// Goal: every panel a player opens from the board shows within one frame at 60 frames a
// second, its next frame included (16.7 ms), the first time in a process and again later,
// headless and in a window. One iteration's time is the open, the frame that shows the panel
// and the frame after it, each drawn (and presented in a window) as the game draws them.
//   bench_panel_open --benchmark_filter=window:0   headless; window:1 in a window (a display:
//   Xvfb, or the offscreen driver's windows); repeat:0 the first open, repeat:1 a later one
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../support/MainScene.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "screens/ChangeAcountLayer.h"
#include "screens/EnjoyLayer.h"
#include "screens/SettingLayer.h"
#include "screens/LevelLayer.h"
#include "screens/WinLayer.h"
#include "shop/ShopConfirmLayer.h"
#include "shop/ShopLayer.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {

constexpr int kLevel = 30;

struct Panel {
  const char* name;
  const char* path;
  const char* key;
  std::vector<std::any> args;
};

const Panel& PanelAt(int i) {
  static const Panel panels[] = {
      {"settings", SettingLayer::skinPath, "SettingLayer", {}},
      {"level_list", LevelLayer::skinPath, "LevelLayer", {}},
      {"shop", ShopLayer::skinPath, "ShopLayer", {}},
      {"win_screen", WinLayer::skinPath, "WinLayer", {}},
      {"enjoy_notice", EnjoyLayer::skinPath, "EnjoyLayer", {}},
      {"skin_confirm", ShopCupConfirmLayer::skinPath, "ShopCupConfirmLayer", {std::any(2)}},
      {"background_confirm", ShopBgConfirmLayer::skinPath, "ShopBgConfirmLayer", {std::any(2)}},
      {"account_notice", ChangeAcountLayer::skinPath, "ChangeAcountLayer", {}},
  };
  return panels[i];
}
constexpr int kPanels = 8;

// The game as it runs: the real main scene on a throwaway store, drawn at 540×960 by SDL's
// software renderer, into a plain surface (headless) or a window's surface (presented), on
// level 30 past its first frames with the start-up gift closed and the pictures decoded ahead
// made into textures. Fresh fonts, pictures and parsed templates, as in a new process.
class Game {
 public:
  explicit Game(bool window) {
    TTF_Init();
    if (window) {
      window_ = SDL_CreateWindow("Cupful", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, 0);
      if (window_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
      surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
      if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (!sdl_) return;
    renderer = std::make_unique<eng::Renderer>(sdl_, surface_);
    eng::ClearTemplateCache();
    main = std::make_unique<bench::MainScene>(bench::MainSceneOptions{});
    storage = StorageManager::Instance();
    ui = UIManager::Instance();
    bench::PlayerPastTutorialsAt(kLevel);
    Frame();
    ui->ClosePanel("GetBgLayer");
    Frame();
    // The pictures decoded ahead go to the worker once the start's pictures have settled.
    for (int i = 0; i < 120 && renderer->Textures().PrefetchWaiting(); ++i) Frame();
    renderer->Textures().Worker().WaitUntilIdle();
    for (int i = 0; i < 30; ++i) Frame();
  }
  ~Game() {
    // The scene's widgets hold the renderer's pictures: the scene goes first.
    main.reset();
    renderer.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  bool Ready() const { return main && main->scene && ui; }
  // One frame as the application runs it: input, the scene's steps, drawing what changed,
  // presenting it in a window.
  void Frame() {
    Step();
    Draw();
  }
  void Step() {
    eng::PointerInput::Get().Process(*main->scene);
    main->Frame();
  }
  void Draw() {
    if (renderer->DrawIfChanged(*main->scene) && window_) SDL_RenderPresent(sdl_);
  }
  void Open(const Panel& p) {
    storage->playerData.curLevel = kLevel;
    ui->OpenPanel(p.path, p.args);
  }
  void CloseAndSettle(const Panel& p) {
    ui->ClosePanel(p.key);
    for (int i = 0; i < 60; ++i) Frame();
  }

  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<bench::MainScene> main;
  StorageManager* storage = nullptr;
  UIManager* ui = nullptr;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Where an open's time goes, in ms: the open itself (template, building, hooks), the frame
// that shows the panel (its steps, its drawing) and the next frame.
struct OpenTimes {
  double open = 0, steps = 0, drawing = 0, next = 0;
  double Showing() const { return open + steps + drawing; }
  double All() const { return Showing() + next; }
  OpenTimes& operator+=(const OpenTimes& o) {
    open += o.open;
    steps += o.steps;
    drawing += o.drawing;
    next += o.next;
    return *this;
  }
};

OpenTimes TimedOpen(Game& game, const Panel& p) {
  const Clock::time_point t0 = Clock::now();
  game.Open(p);
  const Clock::time_point t1 = Clock::now();
  game.Step();
  const Clock::time_point t2 = Clock::now();
  game.Draw();
  const Clock::time_point t3 = Clock::now();
  game.Frame();
  const Clock::time_point t4 = Clock::now();
  return {Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4)};
}

// Video once for the process: a display closed and opened again between benchmarks may fail.
bool VideoReady() {
  static const bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return ready;
}

// args: panel index, window (0 headless, 1 window), repeat (0 the first open in a process).
void BM_PanelOpen(benchmark::State& state) {
  const Panel& panel = PanelAt(static_cast<int>(state.range(0)));
  const bool window = state.range(1) != 0;
  const bool repeat = state.range(2) != 0;
  if (window && !VideoReady()) {
    state.SkipWithError("no display for a window");
    return;
  }
  OpenTimes sum;
  double worst = 0;
  std::unique_ptr<Game> kept;
  for (auto _ : state) {
    state.PauseTiming();
    // The first open needs a game that never showed the panel; a repeat open, one that has.
    if (!repeat || !kept) {
      kept.reset();
      kept = std::make_unique<Game>(window);
      if (!kept->Ready()) {
        state.SkipWithError("the game did not start");
        break;
      }
      if (repeat) {
        kept->Open(panel);
        kept->Frame();
        kept->Frame();
        kept->CloseAndSettle(panel);
      }
    }
    state.ResumeTiming();
    const OpenTimes t = TimedOpen(*kept, panel);
    state.SetIterationTime(t.All() / 1000.0);
    state.PauseTiming();
    if (!kept->ui->GetPanel(panel.key)) {
      state.SkipWithError("the panel did not open");
      break;
    }
    sum += t;
    worst = std::max(worst, t.All());
    kept->CloseAndSettle(panel);
    state.ResumeTiming();
  }
  kept.reset();
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["open_ms"] = sum.open / n;
    state.counters["steps_ms"] = sum.steps / n;
    state.counters["drawing_ms"] = sum.drawing / n;
    state.counters["next_frame_ms"] = sum.next / n;
    state.counters["worst_ms"] = worst;
  }
  state.SetLabel(std::string(panel.name) + (window ? "/window" : "/headless") +
                 (repeat ? "/repeat" : "/first"));
}

void Panels(benchmark::internal::Benchmark* b) {
  for (int window = 0; window <= 1; ++window)
    for (int repeat = 0; repeat <= 1; ++repeat)
      for (int i = 0; i < kPanels; ++i) b->Args({i, window, repeat});
}
BENCHMARK(BM_PanelOpen)
    ->ArgNames({"panel", "window", "repeat"})
    ->Apply(Panels)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
