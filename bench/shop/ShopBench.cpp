// Goals: opening the shop (three pages, 17 slots, their pictures) under 10 ms; a frame of
// dragging the strip or a list under 0.2 ms of update time.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../support/CountingNew.h"
#include "../support/ThrowawayStore.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/Widgets.h"
#include "shop/ShopLayer.h"
#include "shop/ShopView.h"
#include "ui/UIManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The real main scene on a throwaway store, past its first frames, drawn by the software
// renderer the headless game uses.
class Game {
 public:
  Game() {
    eng::Log::SetStderrEnabled(false);
    eng::RegisterWidgets();
    eng::SetCurrentPlatform(eng::PlatformKind::Other);
    TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<eng::Renderer>(sdl);
    ResetSingletons();
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    std::string error;
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Scenes/Main", &error);
    if (tree) scene->Root()->AddChild(std::move(tree));
    ui = UIManager::Instance();
    for (int i = 0; i < 10; ++i) Frame();
    // The free-background notice of a first start stays out of the way.
    ui->ClosePanel("GetBgLayer");
    Frame();
  }
  ~Game() {
    eng::PointerInput::Get().Reset();
    scene->Quit();
    eng::Scene::SetCurrent(nullptr);
    scene.reset();
    ResetSingletons();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    TTF_Quit();
  }
  void Frame() { scene->Frame(kDt); }
  void Draw() { renderer->Draw(*scene); }
  void Pointer(eng::PointerAction action, eng::Vec2 at) {
    eng::PointerInput::Get().Push(action, at);
    eng::PointerInput::Get().Process(*scene);
  }
  eng::Vec2 ListCentre() {
    const eng::Rect r = eng::ScreenRect(*scene, *ShopLayer::Inst()->CurrentView()->scrollContent.Get());
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }

  bench::ThrowawayStore store;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::Scene> scene;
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
