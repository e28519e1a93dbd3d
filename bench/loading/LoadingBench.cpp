// What the readers of outside data cost: building the main scene and a board template from
// their files, and loading a full player record from the store at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Template.h"
#include "storage/StorageManager.h"

namespace {

namespace fs = std::filesystem;

// Parse and build: the cache is dropped before every load.
void BM_LoadMainSceneFromFile(benchmark::State& state) {
  eng::Log::SetStderrEnabled(false);
  for (auto _ : state) {
    eng::ClearTemplateCache();
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Scenes/Main");
    if (!tree) state.SkipWithError("Scenes/Main did not load");
    benchmark::DoNotOptimize(tree.get());
  }
}
BENCHMARK(BM_LoadMainSceneFromFile)->Unit(benchmark::kMicrosecond);

// Build only, from the parsed file: what each pooled glass costs at start-up.
void BM_BuildGlassTemplate(benchmark::State& state) {
  eng::Log::SetStderrEnabled(false);
  for (auto _ : state) {
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Prefabs/Glass");
    if (!tree) state.SkipWithError("Prefabs/Glass did not load");
    benchmark::DoNotOptimize(tree.get());
  }
}
BENCHMARK(BM_BuildGlassTemplate)->Unit(benchmark::kMicrosecond);

// StorageManager::Init on a store holding a full record: the read, the JSON and the repairs.
void BM_LoadStoredRecord(benchmark::State& state) {
  eng::Log::SetStderrEnabled(false);
  std::string pattern = (fs::temp_directory_path() / "cupful-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string error;
  auto store = eng::KvStore::Open(pattern + "/prefs.db", error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  eng::Prefs::Install(std::move(store));
  eng::Prefs::SetString(
      StorageManager::STORAGE_PLAYER_DATA,
      R"({"deviceId":"7f3c2a9e-41d2-4c8b-9a51-0e6b2f8d4c17","userId":"u-1029384756",)"
      R"("platform":"other","maxLevel":412,"curLevel":410,"coin":98765,"ver":12,)"
      R"("appleId":"","curElement":5,"curBg":7,"freeBgId":9,"freeBgTime":1766400000,)"
      R"("deviceList":["a","b"],"elementList":[2,3,4,5,6,7,8],"bgList":[2,3,4,5,6,7,8,9],)"
      R"("buyIdList":[1,2,3,1,2],"buyTimeList":[1766000000,1766100000,1766200000,1766300000,1766400000]})");
  for (auto _ : state) {
    StorageManager storage;
    storage.Init();
    benchmark::DoNotOptimize(storage.playerData.coin);
  }
  eng::Prefs::Install(nullptr);
  fs::remove_all(pattern);
}
BENCHMARK(BM_LoadStoredRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
