#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "TempDir.h"
#include "app/EventManager.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Log.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "net/NetManager.h"
#include "storage/StorageManager.h"

namespace storage_test {

// A real scene with the bus up, a real SQLite store in a fresh folder and a clock the test
// sets, so the record manager runs exactly as it does in the game.
class StorageEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.Path();
    OpenStore();
    ResetSingletons();
    eng::Scene::SetCurrent(&scene);
    EventManager::Instance()->Init();
    // Uploads stay off the network: a development server may be running on this machine.
    NetManager::Instance()->ip.clear();
    SetNow(1'700'000'000);
  }

  void TearDown() override {
    eng::Prefs::Install(nullptr);
    TimeManager::SetTickSource({});
    eng::Scene::SetCurrent(nullptr);
    ResetSingletons();
  }

  void OpenStore() { ASSERT_TRUE(eng::test::InstallStore(temp)); }

  // Unix seconds that TimeManager reports from now on.
  void SetNow(int64_t seconds) {
    TimeManager::SetTickSource([seconds] { return TimeManager::kEpochTicks + seconds * 10'000'000; });
  }

  // Puts a stored text in place (or none) and starts the manager as start-up does.
  StorageManager& Boot(const std::string* stored = nullptr) {
    if (stored) eng::Prefs::SetString("player_data", *stored);
    StorageManager* storage = StorageManager::Instance();
    storage->Init();
    return *storage;
  }
  StorageManager& Boot(const std::string& stored) { return Boot(&stored); }

  void Frame() { scene.Frame(1.0f / 60.0f); }

  // SQL run on a second connection to the store's file, as another tool would.
  void RawExec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(temp.File("prefs.db").c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }

  static std::string Stored() { return eng::Prefs::GetString("player_data", "<absent>"); }

  static int CountStarting(const eng::LogCapture& log, std::string_view prefix) {
    int n = 0;
    for (const auto& line : log.Lines())
      if (line.text.starts_with(prefix)) ++n;
    return n;
  }
  static int Writes(const eng::LogCapture& log) { return CountStarting(log, "QADEBUG: SaveToLocal ="); }
  static int Uploads(const eng::LogCapture& log) {
    return CountStarting(log, "QADEBUG NetManager UploadPlayerData playStr:");
  }

  eng::test::TempDir temp;
  std::filesystem::path dir;
  eng::Scene scene;
};

}  // namespace storage_test
