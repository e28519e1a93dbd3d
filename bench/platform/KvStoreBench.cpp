// The cost of a durable SetString next to the floor any durable write pays: a
// plain write() plus fsync() of the same bytes in the same folder. Both run in
// one process so they meet the same disk. The folder is CUPFUL_BENCH_DIR when
// set, else a fresh folder under the current directory (not /tmp, which may be
// a memory file system where fsync costs nothing).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/KvStore.h"
#include "storage/StorageData.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t VALUE_BYTES = 500;

// Empty when the folder could not be made; the benchmarks then skip.
fs::path BenchFolder() {
  static fs::path folder = [] {
    const char* env = getenv("CUPFUL_BENCH_DIR");
    fs::path base = env != nullptr ? fs::path(env) : fs::current_path();
    std::string pattern = (base / "bench-platform-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return fs::path();
    return fs::path(pattern);
  }();
  return folder;
}

// Building the value costs well under a microsecond, next to milliseconds of
// syncing, so it stays inside the timed loop.
// The value changes every iteration so that no layer can skip an identical write.
std::string Value(int64_t iteration) {
  std::string value(VALUE_BYTES, 'a');
  std::string stamp = std::to_string(iteration);
  value.replace(0, stamp.size(), stamp);
  return value;
}

void BM_KvStoreSetStringDurable(benchmark::State& state) {
  if (BenchFolder().empty()) {
    state.SkipWithError("cannot create the bench folder");
    return;
  }
  std::string path = (BenchFolder() / "prefs.db").string();
  std::string error;
  auto store = eng::KvStore::Open(path, error);
  if (store == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  int64_t i = 0;
  for (auto _ : state) {
    std::string value = Value(i++);
    if (!store->SetString("player_data", value)) {
      state.SkipWithError("SetString failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(VALUE_BYTES));
}
BENCHMARK(BM_KvStoreSetStringDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the game does once per changed frame: a full record to its JSON text, stored durably.
// Its text is about as long as the raw write's bytes, so the two compare directly.
void BM_SaveToLocalFullRecord(benchmark::State& state) {
  if (BenchFolder().empty()) {
    state.SkipWithError("cannot create the bench folder");
    return;
  }
  std::string error;
  auto store = eng::KvStore::Open((BenchFolder() / "record.db").string(), error);
  if (store == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  StorageData record;
  record.deviceId = "3C7A9F21B8E4";
  record.userId = "u-000000012345";
  record.platform = "android";
  record.maxLevel = record.curLevel = 873;
  record.coin = 125430;
  record.curElement = 6;
  record.curBg = 9;
  record.freeBgId = 9;
  record.freeBgTime = 1798000000;
  record.deviceList = {"3C7A9F21B8E4", "A1B2C3D4E5F6"};
  record.elementList = {2, 3, 4, 5, 6, 7, 8};
  record.bgList = {2, 3, 4, 5, 6, 7, 8, 9};
  record.buyIdList = {1, 2, 3, 4, 1, 2};
  record.buyTimeList = {1797000000, 1797100000, 1797200000, 1797300000, 1797400000, 1797500000};
  size_t bytes = 0;
  for (auto _ : state) {
    record.coin += 1;
    const std::string json = ToJson(record);
    bytes = json.size();
    if (!store->SetString("player_data", json)) {
      state.SkipWithError("SetString failed");
      break;
    }
  }
  state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveToLocalFullRecord)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Appends, as the WAL journal does, and syncs after every write.
void BM_RawWriteFsync(benchmark::State& state) {
  if (BenchFolder().empty()) {
    state.SkipWithError("cannot create the bench folder");
    return;
  }
  std::string path = (BenchFolder() / "raw.bin").string();
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    state.SkipWithError("cannot open the raw file");
    return;
  }
  int64_t i = 0;
  for (auto _ : state) {
    std::string value = Value(i++);
    if (write(fd, value.data(), value.size()) != static_cast<ssize_t>(value.size()) || fsync(fd) != 0) {
      state.SkipWithError("write or fsync failed");
      break;
    }
  }
  close(fd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(VALUE_BYTES));
}
BENCHMARK(BM_RawWriteFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!BenchFolder().empty()) {
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
  }
  return 0;
}
