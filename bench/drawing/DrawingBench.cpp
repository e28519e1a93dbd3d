// Goals: with only the ticket finger swinging, and during a pour, drawing what changed costs a
// small part of drawing the frame whole (Arg 0: changed regions only, Arg 1: whole frames); an
// idle frame, drawn only if it changed, allocates nothing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "../support/CountingNew.h"
#include "../support/MainScene.h"
#include "engine/input/PointerInput.h"
#include "puzzle/GameManager.h"
#include "puzzle/Glass.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace {

// A shipped level of 15 glasses, the board of the window figures.
constexpr int kLevel = 30;

// The real main scene on a throwaway store, drawn as the headless game draws it (an RGB888
// canvas, pictures blended straight into it), on level 30, past its first frames with the
// start-up gift closed. With `finger` no ticket was ever owned, so the ticket tutorial's
// finger swings at the shop button.
class Game {
 public:
  Game(bool fullRedraw, bool finger)
      : main({.platform = eng::PlatformKind::Other,
              .firstRoot = "",
              .canvasFormat = SDL_PIXELFORMAT_RGB888,
              .drawStraight = true}) {
    main.renderer->SetFullRedraw(fullRedraw);
    storage = StorageManager::Instance();
    ui = UIManager::Instance();
    game = GameManager::Instance();
    if (!finger) storage->BuyTicketFree(GoodId::Ticket1);
    storage->playerData.curLevel = kLevel;
    storage->playerData.maxLevel = kLevel;
    Frame();
    ui->ClosePanel("GetBgLayer");
    for (int i = 0; i < 30; ++i) Frame();
    // The panels' pictures decoded ahead on the worker thread are in before anything is
    // counted: its allocations are not the frame's.
    main.renderer->Textures().Worker().WaitUntilIdle();
    for (int i = 0; i < 10; ++i) Frame();
  }
  void Frame() {
    eng::PointerInput::Get().Process(*main.scene);
    main.Frame();
    if (main.renderer->DrawIfChanged(*main.scene)) {
      ++drawn;
      pixels += main.renderer->LastDrawnPixels();
    }
  }
  // The benchmark's frames, with what they drew and allocated.
  void TimedFrames(benchmark::State& state) {
    drawn = 0;
    pixels = 0;
    const long before = bench::g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
      Frame();
      ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(frames);
    Counters(state, frames);
  }
  void Counters(benchmark::State& state, long frames) const {
    state.counters["drawn_share"] =
        static_cast<double>(pixels) / (540.0 * 960.0 * static_cast<double>(frames));
    state.counters["drawn_frames"] = static_cast<double>(drawn) / static_cast<double>(frames);
  }
  // A pour the board allows: a source with units onto a glass with room for its top.
  bool FindPour(int& from, int& to) const {
    const auto& glasses = game->glassList;
    for (size_t s = 0; s < glasses.size(); ++s)
      for (size_t d = 0; d < glasses.size(); ++d) {
        Glass& a = *glasses[s];
        Glass& b = *glasses[d];
        if (s == d || a.isEmpty() || b.getWaterList().size() >= 4) continue;
        if (!b.isEmpty() && b.getTopWaterType() != a.getTopWaterType()) continue;
        from = static_cast<int>(s);
        to = static_cast<int>(d);
        return true;
      }
    return false;
  }

  bench::MainScene main;
  StorageManager* storage = nullptr;
  UIManager* ui = nullptr;
  GameManager* game = nullptr;
  long drawn = 0;
  long long pixels = 0;
};

// One frame with nothing moving but the ticket finger: update and drawing.
void BM_FrameWithTheFingerSwinging(benchmark::State& state) {
  Game game(state.range(0) != 0, true);
  game.TimedFrames(state);
}
BENCHMARK(BM_FrameWithTheFingerSwinging)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of a pour in flight (of the 40 after the tap that pours), update and drawing;
// between rounds, outside the timing, the level is built again and a glass lifted.
void BM_FrameOfAPour(benchmark::State& state) {
  Game game(state.range(0) != 0, false);
  constexpr int kRound = 40;
  int inRound = kRound;
  long frames = 0;
  for (auto _ : state) {
    if (inRound == kRound) {
      state.PauseTiming();
      game.game->StartLevel();
      for (int i = 0; i < 10; ++i) game.Frame();
      int from = 0, to = 0;
      if (!game.FindPour(from, to)) {
        state.SkipWithError("no pour on the board");
        break;
      }
      game.game->glassList[static_cast<size_t>(from)]->OnClick();
      for (int i = 0; i < 20; ++i) game.Frame();
      game.game->glassList[static_cast<size_t>(to)]->OnClick();
      game.drawn = 0;
      game.pixels = 0;
      frames = 0;
      inRound = 0;
      state.ResumeTiming();
    }
    game.Frame();
    ++frames;
    ++inRound;
  }
  game.Counters(state, frames);
}
BENCHMARK(BM_FrameOfAPour)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An idle frame of the settled board, drawn only if it changed: nothing is drawn and nothing
// allocated.
void BM_IdleFrameDrawnIfChanged(benchmark::State& state) {
  Game game(false, false);
  for (int i = 0; i < 120; ++i) game.Frame();
  game.TimedFrames(state);
}
BENCHMARK(BM_IdleFrameDrawnIfChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
