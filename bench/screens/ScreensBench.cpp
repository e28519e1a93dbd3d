// Goals: opening and closing the win screen (template load, copy, hooks, destroy) under 2 ms;
// an idle frame of a level with the HUD, drawn at 540×960 in software, under 2 ms; a frame with
// an offer's clip playing, 20 coins flying and the guide finger swinging under 0.2 ms of update
// time.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../support/MainScene.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/input/PointerInput.h"
#include "screens/UiLayer.h"
#include "screens/WinLayer.h"
#include "storage/StorageManager.h"
#include "ui/EffectManager.h"
#include "ui/UIManager.h"

namespace {

constexpr int kLevel = 30;

// The real main scene on a throwaway store and a 540×960 software canvas, on level 30 of the
// shipped level file, past its first frames and with the start-up gift closed.
class Game {
 public:
  Game() : main(bench::DesktopOnCanvas()) {
    storage = StorageManager::Instance();
    ui = UIManager::Instance();
    bench::PlayerPastTutorialsAt(kLevel);
    Frame();
    ui->ClosePanel("GetBgLayer");
    for (int i = 0; i < 30; ++i) Frame();
  }
  void Frame() {
    eng::PointerInput::Get().Process(*main.scene);
    main.Frame();
  }

  bench::MainScene main;
  StorageManager* storage = nullptr;
  UIManager* ui = nullptr;
};

// Open (OnShowing lays out the reward and the chest bar), the frame that runs the panel's
// first-frame hooks and its first tween step, close, the frame that destroys it. The record
// goes back to the won level each time, as the screen advances it.
void BM_OpenAndCloseWinScreen(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.storage->playerData.curLevel = kLevel;
    game.ui->OpenPanel(WinLayer::skinPath);
    game.Frame();
    game.ui->ClosePanel("WinLayer");
    game.Frame();
  }
}
BENCHMARK(BM_OpenAndCloseWinScreen)->Unit(benchmark::kMicrosecond);

// The same two frames with no panel, to tell the win screen's share from the scene's own.
void BM_TwoFramesWithoutTheWinScreen(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.Frame();
    game.Frame();
  }
}
BENCHMARK(BM_TwoFramesWithoutTheWinScreen)->Unit(benchmark::kMicrosecond);

// One idle frame of the level with the HUD: input, hooks, routines, tweens, drawing.
void BM_IdleFrameWithTheHud(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    game.Frame();
    game.main.Draw();
  }
  state.counters["draw_calls"] = game.main.renderer->LastDrawCalls();
}
BENCHMARK(BM_IdleFrameWithTheHud)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: what the HUD's and the board's hooks cost.
void BM_IdleFrameWithTheHudLogicOnly(benchmark::State& state) {
  Game game;
  for (auto _ : state) game.Frame();
}
BENCHMARK(BM_IdleFrameWithTheHudLogicOnly)->Unit(benchmark::kMicrosecond);

// The busiest HUD frame: the restart offer's clip playing (started again whenever it ends), 20
// coins in flight (a new pay-out as soon as the last one allows) and the finger swinging over
// the shop button. Update time only.
void BM_FrameWithOfferClipCoinsAndFinger(benchmark::State& state) {
  Game game;
  auto* hud = dynamic_cast<UiLayer*>(game.ui->uiController.Get());
  EffectManager* effects = EffectManager::Instance();
  if (!hud || !effects) {
    state.SkipWithError("no HUD or effects");
    return;
  }
  hud->OnClickRestart();
  eng::AnimationPlayer* offer = hud->refreshLayer->GetComponent<eng::AnimationPlayer>();
  game.ui->ShowGuide(game.ui->shopObj.Get(), {150, -80, 0}, {200, -130, 0}, -20.0f, 1.0f, 0);
  for (auto _ : state) {
    if (!offer->IsPlaying()) offer->Play(UiLayer::kOpenClip);
    if (!effects->isPlayAnim) effects->PlayCoinAnim(20);
    game.Frame();
  }
}
BENCHMARK(BM_FrameWithOfferClipCoinsAndFinger)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
