#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "StorageTestEnv.h"
#include "storage/RecordBounds.h"
#include "engine/core/FatalError.h"
#include "services/PlatformUtil.h"

namespace storage_test {
namespace {

using InitTest = StorageEnv;

constexpr const char* kNewRecordOnDesktop =
    R"({"deviceId":"","userId":"","platform":"other","maxLevel":1,"curLevel":1,"coin":0,"ver":0,)"
    R"("appleId":"","curElement":1,"curBg":1,"freeBgId":0,"freeBgTime":0,"deviceList":[],)"
    R"("elementList":[],"bgList":[],"buyIdList":[],"buyTimeList":[]})";

TEST_F(InitTest, FirstStartWritesTheNewRecordAtOnceWithoutUpload) {
  eng::LogCapture log;
  StorageManager& storage = Boot();

  EXPECT_EQ(Stored(), kNewRecordOnDesktop);
  EXPECT_EQ(storage.GetPlayerDataString(), kNewRecordOnDesktop);
  EXPECT_EQ(Writes(log), 1);
  EXPECT_FALSE(storage.needSave);
  Frame();
  Frame();
  EXPECT_EQ(Writes(log), 1);
  EXPECT_EQ(Uploads(log), 0);
}

// The record must survive a restart of the game: a new store connection reads it back.
TEST_F(InitTest, RecordWrittenByOneRunIsLoadedByTheNext) {
  Boot();
  StorageManager::Instance()->AddCoin(40);
  StorageManager::Instance()->AddBg(3);
  Frame();
  eng::Prefs::Install(nullptr);
  OpenStore();

  StorageManager reloaded;
  reloaded.Init();
  EXPECT_EQ(reloaded.playerData.coin, 40);
  EXPECT_EQ(reloaded.playerData.bgList, (std::vector<int32_t>{3}));
}

TEST_F(InitTest, LoadRepairsWithoutMarkingDirty) {
  struct Case {
    const char* stored;
    int32_t curLevel, maxLevel, curElement, curBg;
  };
  const Case cases[] = {
      {R"({"curLevel":0,"maxLevel":5})", 5, 5, 1, 1},
      {R"({"curLevel":0,"maxLevel":0})", 1, 1, 1, 1},
      {R"({"curLevel":3,"maxLevel":7,"curBg":-3,"curElement":0})", 3, 7, 1, 1},
      {R"({"curLevel":4,"maxLevel":9,"curBg":2,"curElement":6,"platform":"ios"})", 4, 9, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StorageManager storage;
    eng::Prefs::SetString("player_data", c.stored);
    eng::LogCapture log;
    storage.Init();
    EXPECT_EQ(storage.GetCurLevel(), c.curLevel);
    EXPECT_EQ(storage.GetMaxLevel(), c.maxLevel);
    EXPECT_EQ(storage.GetCurElement(), c.curElement);
    EXPECT_EQ(storage.GetCurBg(), c.curBg);
    EXPECT_EQ(storage.playerData.platform, "other");
    EXPECT_FALSE(storage.needSave);
    EXPECT_EQ(Writes(log), 0);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_TRUE(log.Contains("QADEBUG StorageManager playerData.coin=0"));
  }
}

TEST_F(InitTest, UnreadableStoredRecordIsKeptAndANewOneStarts) {
  struct Case {
    const char* label;
    std::function<void()> put;
    const char* kept;
  };
  const auto text = [](const char* t) { return [t] { eng::Prefs::SetString("player_data", t); }; };
  const Case cases[] = {
      {"cut short", text("{\"coin\":5"), "{\"coin\":5"},
      {"not an object", text("[1,2,3]"), "[1,2,3]"},
      {"wrong type", text(R"({"coin":"many","maxLevel":9})"), R"({"coin":"many","maxLevel":9})"},
      {"wrong type in a list", text(R"({"maxLevel":9,"bgList":[2,"3"]})"),
       R"({"maxLevel":9,"bgList":[2,"3"]})"},
      // Read as text a number answers empty, which must not pass for a first start.
      {"a number, not a text", [] { eng::Prefs::SetInt("player_data", 42); }, "42"},
      // Other tools may store any SQLite type: a blob (or null) once read as absent and
      // was overwritten by a new record with no backup and no error.
      {"a blob, not a text",
       [this] { RawExec("INSERT INTO prefs VALUES('player_data', X'7B22636F696E223A357D')"); },
       "{\"coin\":5}"},
      {"null, not a text", [this] { RawExec("INSERT INTO prefs VALUES('player_data', NULL)"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    eng::Prefs::DeleteAll();
    c.put();
    eng::LogCapture log;
    StorageManager& storage = Boot();

    EXPECT_TRUE(eng::Prefs::HasKey("player_data_unreadable"));
    EXPECT_EQ(eng::Prefs::GetString("player_data_unreadable"), c.kept);
    EXPECT_EQ(Stored(), kNewRecordOnDesktop);
    EXPECT_EQ(storage.GetMaxLevel(), 1);
    bool named = false;
    for (const auto& line : log.Lines())
      named |= line.level == eng::LogLevel::Error && line.text.find("\"player_data\"") != std::string::npos &&
               line.text.find("player_data_unreadable") != std::string::npos;
    EXPECT_TRUE(named) << "no error naming the key and the backup";
    Frame();
    EXPECT_EQ(Uploads(log), 0);
  }
}

// A stored record out of what play can reach: the level build once clamped the current
// level to the last one and raised the highest to it, unlocking every level.
TEST_F(InitTest, StoredLevelsOutOfRangeAreRepairedAtLoad) {
  struct Case {
    const char* stored;
    int32_t curLevel, maxLevel;
  };
  const Case cases[] = {
      {R"({"curLevel":99999,"maxLevel":1})", 1, 1},
      {R"({"curLevel":3,"maxLevel":-7})", 1, 1},
      {R"({"curLevel":40,"maxLevel":25})", 25, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StorageManager storage;
    eng::Prefs::SetString("player_data", c.stored);
    storage.Init();
    EXPECT_EQ(storage.GetCurLevel(), c.curLevel);
    EXPECT_EQ(storage.GetMaxLevel(), c.maxLevel);
  }
}

// A stored record the server refuses (coin -5, maxLevel 2,000,000, 150 backgrounds) was kept
// for ever and every later login refused. It is repaired at load, said in the log, and
// written back on the next frame; the levels follow the level file once it is read.
TEST_F(InitTest, AnOutOfBoundStoredRecordIsRepairedLoggedAndWrittenBack) {
  std::string bg;
  for (int i = 0; i < 150; ++i) bg += (i ? "," : "") + std::to_string(i % 120);
  eng::Prefs::SetString("player_data",
                        R"({"coin":-5,"maxLevel":2000000,"curLevel":5,"bgList":[)" + bg + "]}");
  StorageManager storage;
  eng::LogCapture log;
  storage.Init();
  EXPECT_EQ(storage.playerData.coin, 0);
  EXPECT_EQ(storage.playerData.bgList.size(), 100u);
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG StorageManager the stored record was out of bounds, repaired: "));
  EXPECT_TRUE(storage.needSave);
  storage.SetLevelCount(1200);
  EXPECT_EQ(storage.GetMaxLevel(), 1201);
  EXPECT_EQ(storage.GetCurLevel(), 5);
  storage.Update(0.0f);
  StorageData stored;
  std::string error;
  ASSERT_TRUE(FromJson(Stored(), stored, error)) << error;
  EXPECT_TRUE(CheckRecordBounds(stored, error)) << error;
  EXPECT_EQ(stored.maxLevel, 1201);
}

// A read that fails (here a page damaged while the game runs) once answered an empty text,
// and a new record was written over the one that could not be read.
TEST_F(InitTest, AFailedReadIsNoFirstStartAndNothingIsWritten) {
  eng::Prefs::SetString("player_data", R"({"maxLevel":40,"curLevel":40,"coin":700})");
  RawExec("PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string file = temp.File("prefs.db");
  const auto size = std::filesystem::file_size(file);
  ASSERT_GE(size, 3u * 4096u);
  {
    // Every page after the schema's is garbage; a change to the schema makes the store
    // drop what it has cached and read the damaged pages.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    const std::string garbage(size - 4096, '\xff');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  RawExec("CREATE TABLE unrelated(x)");
  eng::ClearEndError();
  eng::LogCapture log;
  StorageManager& storage = Boot();

  ASSERT_NE(eng::PendingEndError(), nullptr);
  EXPECT_NE(eng::PendingEndError()->find("\"player_data\" cannot be read"), std::string::npos)
      << *eng::PendingEndError();
  EXPECT_EQ(Writes(log), 0);
  storage.AddCoin(5);
  Frame();
  EXPECT_EQ(Writes(log), 0);
  EXPECT_EQ(Uploads(log), 0);
  eng::ClearEndError();
}

TEST_F(InitTest, ASecondUnreadableRecordDoesNotOverwriteTheFirstBackup) {
  eng::Prefs::SetString("player_data_unreadable", "{\"coin\":5");
  eng::Prefs::SetString("player_data", "{\"coin\":6");
  Boot();
  EXPECT_EQ(eng::Prefs::GetString("player_data_unreadable"), "{\"coin\":5");
  EXPECT_EQ(eng::Prefs::GetString("player_data_unreadable_2"), "{\"coin\":6");
  EXPECT_EQ(Stored(), kNewRecordOnDesktop);
}

TEST_F(InitTest, ClearAllStartsOverAndIsUploadedOnTheNextFrame) {
  StorageManager& storage =
      Boot(std::string(R"({"userId":"u7","maxLevel":30,"curLevel":30,"coin":900,"bgList":[4]})"));
  eng::LogCapture log;
  storage.ClearAll();
  EXPECT_EQ(storage.GetPlayerDataString(), kNewRecordOnDesktop);
  Frame();
  EXPECT_EQ(Stored(), kNewRecordOnDesktop);
  EXPECT_EQ(Uploads(log), 1);
}

TEST_F(InitTest, UpdateUUIDChangesTheDeviceOnlyWhenItDiffers) {
  StorageManager& storage = *StorageManager::Instance();
  // Before start-up there is no record to bring up to date.
  storage.UpdateUUID("dev-early");
  EXPECT_FALSE(storage.needSave);

  storage.Init();
  PlatformUtil::Instance()->uuid = "dev-1";
  storage.UpdateUUID("dev-1");
  EXPECT_EQ(storage.playerData.deviceId, "dev-1");
  EXPECT_TRUE(storage.needSave);
  Frame();
  storage.UpdateUUID("dev-1");
  EXPECT_FALSE(storage.needSave);
}

TEST_F(InitTest, BiInfoCarriesIdentityAndProgress) {
  StorageManager& storage =
      Boot(std::string(R"({"userId":"u9","deviceId":"d9","maxLevel":12,"curLevel":11,"coin":345})"));
  const nlohmann::json info = storage.GetBiInfo();
  EXPECT_EQ(info, (nlohmann::json{{"userId", "u9"},
                                  {"deviceId", "d9"},
                                  {"platform", "other"},
                                  {"curLevel", 11},
                                  {"maxLevel", 12},
                                  {"coin", 345}}));
}

}  // namespace
}  // namespace storage_test
