// Goals: opening the shop (three pages, 17 slots, their pictures) under 10 ms; a frame of
// dragging the strip or a list under 0.2 ms of update time.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../support/CountingNew.h"
#include "../support/MainScene.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/HitTest.h"
#include "shop/ShopLayer.h"
#include "shop/ShopView.h"
#include "ui/UIManager.h"

namespace {

// The real main scene on a throwaway store, past its first frames, drawn by the software
// renderer the headless game uses.
class Game {
 public:
  Game() : main(bench::DesktopOnCanvas()) {
    ui = UIManager::Instance();
    for (int i = 0; i < 10; ++i) Frame();
    // The free-background notice of a first start stays out of the way.
    ui->ClosePanel("GetBgLayer");
    Frame();
  }
  ~Game() { eng::PointerInput::Get().Reset(); }
  void Frame() { main.Frame(); }
  void Draw() { main.Draw(); }
  void Pointer(eng::PointerAction action, eng::Vec2 at) {
    eng::PointerInput::Get().Push(action, at);
    eng::PointerInput::Get().Process(*main.scene);
  }
  eng::Vec2 ListCentre() {
    const eng::Rect r = eng::ScreenRect(*main.scene, *ShopLayer::Inst()->CurrentView()->scrollContent.Get());
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }

  bench::MainScene main;
  UIManager* ui = nullptr;
};

// Open and the frame that runs the pages' first-frame hooks (the slots are made there); with
// the argument 1 that frame is also drawn, loading the pictures. Closing is not timed.
void BM_OpenShop(benchmark::State& state) {
  Game game;
  const bool draw = state.range(0) == 1;
  for (auto _ : state) {
    game.ui->OpenPanel(ShopLayer::skinPath);
    game.Frame();
    if (draw) game.Draw();
    state.PauseTiming();
    game.ui->ClosePanel(ShopLayer::skinPath);
    game.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenShop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of a drag held on the shop: argument 0 drags the page strip sideways, 1 drags the
// skins list up and down. The pointer event and the frame's update are timed, not the drawing.
void BM_DragFrame(benchmark::State& state) {
  Game game;
  game.ui->OpenPanel(ShopLayer::skinPath);
  game.Frame();
  const bool list = state.range(0) == 1;
  const eng::Vec2 c = game.ListCentre();
  game.Pointer(eng::PointerAction::Press, c);
  game.Frame();
  game.Pointer(eng::PointerAction::Move, list ? eng::Vec2{c.x, c.y - 40} : eng::Vec2{c.x - 40, c.y});
  game.Frame();
  long frames = 0;
  const long before = bench::g_allocations.load();
  for (auto _ : state) {
    const float d = static_cast<float>(frames % 60) - 30.0f;
    game.Pointer(eng::PointerAction::Move, list ? eng::Vec2{c.x, c.y + d} : eng::Vec2{c.x + d * 2.0f, c.y});
    game.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(
      static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(frames));
  state.counters["dragDir"] = ShopLayer::Inst()->dragDir;
}
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
