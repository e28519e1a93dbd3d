// Goals: opening the level list over the shipped file under 5 ms; one scrolling frame
// (RefreshItemList over every entry plus rebinding) under 0.1 ms with 1,200 levels and under
// 1 ms with 100,000; a frame with music and eight overlapping sounds adds under 0.1 ms to
// the main thread.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "puzzle/GameManager.h"
#include "storage/StorageManager.h"
#include "ui/AutoScrollView.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;

fs::path TempDir() {
  std::string pattern = (fs::temp_directory_path() / "cupful-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
}

// The real main scene on a throwaway store; `levels` > 0 puts a generated level file of
// that many levels in front of the shipped one.
class Game {
 public:
  explicit Game(int levels) : dir_(TempDir()) {
    eng::Log::SetStderrEnabled(false);
    std::vector<std::string> roots;
    if (levels > 0) {
      fs::create_directories(dir_ / "res" / "Cfg");
      std::ofstream out(dir_ / "res" / "Cfg" / "levelCfg.json");
      out << "{\"a\":[";
      for (int i = 0; i < levels; ++i)
        out << (i ? "," : "") << "{\"b\":[{\"c\":[1,1,1]},{\"c\":[1]},{\"c\":[]}]}";
      out << "]}";
      roots.push_back((dir_ / "res").string());
    }
    for (std::string& r : eng::Resources::DefaultRoots()) roots.push_back(std::move(r));
    eng::Resources::SetRoots(std::move(roots));
    std::string error;
    eng::Prefs::Install(eng::KvStore::Open((dir_ / "prefs.db").string(), error));
    eng::Audio::Setup(false);
    ResetSingletons();
    scene_ = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene_.get());
    scene_->Root()->AddChild(eng::LoadTemplate("Scenes/Main", &error));
    for (int i = 0; i < 3; ++i) scene_->Frame(1.0f / 60.0f);
    UIManager::Instance()->ClosePanel("GetBgLayer");
    scene_->Frame(1.0f / 60.0f);
    StorageData& data = StorageManager::Instance()->playerData;
    data.maxLevel = data.curLevel = std::max(1, GameManager::Instance()->GetMaxLevel() / 2);
  }
  ~Game() {
    scene_->Quit();
    eng::Scene::SetCurrent(nullptr);
    scene_.reset();
    ResetSingletons();
    eng::Prefs::Install(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Frame() { scene_->Frame(1.0f / 60.0f); }
  AutoScrollView* OpenList() {
    UIManager::Instance()->OpenPanel("Prefabs/ui/CheckPoint", {});
    Frame();
    eng::Node* panel = UIManager::Instance()->dialogLayer->Find("CheckPoint");
    return panel ? panel->GetComponent<AutoScrollView>() : nullptr;
  }

 private:
  fs::path dir_;
  std::unique_ptr<eng::Scene> scene_;
};

// Opening the level list over the shipped file: the template, its first frame (every entry
// laid out, the rows bound and filled); closed again between runs.
void BM_OpenLevelList(benchmark::State& state) {
  Game game(0);
  for (auto _ : state) {
    AutoScrollView* list = game.OpenList();
    benchmark::DoNotOptimize(list);
    state.PauseTiming();
    UIManager::Instance()->ClosePanel("LevelLayer");
    game.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLevelList)->Unit(benchmark::kMillisecond);

// One scrolling frame: the strip moves by half a row and the list passes over every entry,
// freeing and binding (and filling) rows as they leave and come into view.
void BM_ScrollFrame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  AutoScrollView* list = game.OpenList();
  if (!list) {
    state.SkipWithError("no level list");
    return;
  }
  eng::Node* content = list->scrollContent.Get();
  float offset = 0.0f;
  for (auto _ : state) {
    offset += 89.0f;
    if (offset > list->maxContentPosY) offset = 0.0f;
    content->localPosition.y = offset;
    list->RefreshItemList();
  }
}
BENCHMARK(BM_ScrollFrame)->Arg(1200)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The main thread's share of sound: starting eight overlapping one-shots over the music in
// one frame (the mixing itself runs on SDL's audio thread). The dummy driver stands in for a
// sound card.
void BM_EightSoundsOverMusic(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  eng::Log::SetStderrEnabled(false);
  eng::Resources::SetRoots(eng::Resources::DefaultRoots());
  eng::Audio::Setup(true);
  eng::Audio::PlayMusic("Music/game", true);
  if (!eng::Audio::DeviceOpen()) {
    state.SkipWithError("no audio device");
    return;
  }
  const char* sounds[] = {"Music/tan", "Music/chenggong", "Music/coin"};
  for (const char* s : sounds) eng::Audio::PlayEffect(s);  // loaded once, as in play
  eng::Audio::StopEffects();
  int n = 0;
  bool allStarted = true;
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) eng::Audio::PlayEffect(sounds[n++ % 3]);
    state.PauseTiming();
    allStarted = allStarted && eng::Audio::EffectsPlayingNow() == 8;
    eng::Audio::StopEffects();
    state.ResumeTiming();
  }
  if (!allStarted) state.SkipWithError("the sounds did not all start");
  eng::Audio::Shutdown();
}
BENCHMARK(BM_EightSoundsOverMusic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
