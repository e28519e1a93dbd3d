/*
 * Starts a server process for each test, points the game's NetManager at it and checks both ends
 * of an exchange. Requests go out through NetManager, RunUntilAnswered drives frames until none is
 * in flight, and the outcome is then read from the captured log, the player data and the server's
 * own database file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ServerProcess.h"
#include "SqliteStore.h"
#include "StorageTestEnv.h"
#include "net/NetManager.h"

// The game's own server link in a test scene against the real cupful-server.
namespace {

constexpr const char* kDevKey = "cupful-local-dev";

class ClientServerTest : public storage_test::StorageEnv {
 protected:
  void SetUp() override {
    StorageEnv::SetUp();
    // The temporary stream closes at the end of this statement, so the key is on disk before the
    // server is told to read it.
    std::ofstream(temp.File("key")) << kDevKey << "\n";
    server = std::make_unique<server_test::ServerProcess>(
        CUPFUL_SERVER_BINARY,
        std::vector<std::string>{"--db", temp.File("server.db"), "--key-file", temp.File("key")});
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_FALSE(server->BaseUrl().empty()) << server->FirstLine();
    net = NetManager::Instance();
    net->ip = server->BaseUrl();
    // Set anew for every test, since RefusalsStoreNothing leaves a different key behind.
    net->SIGING_KEY = kDevKey;
  }
  void TearDown() override {
    server.reset();
    StorageEnv::TearDown();
  }

  // A guard against a hang, not a measure (the first request opens libcurl and reads the
  // system's certificates, slow under the sanitizers).
  bool RunUntilAnswered() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With nothing in flight this returns true at once, so send the request first.
    while (net->InFlight() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::unique_ptr<server::SqliteStore> Db() {
    std::string error;
    auto db = server::SqliteStore::Open(temp.File("server.db"), error);
    // ASSERT_TRUE would not compile here, as it needs a function returning void.
    EXPECT_TRUE(db) << error;
    return db;
  }

  std::unique_ptr<server_test::ServerProcess> server;
  NetManager* net = nullptr;
};

TEST_F(ClientServerTest, FeedbackIsStoredAsSent) {
  StorageManager& storage = Boot();
  // Logging in first fills in the userId that the stored feedback is compared with.
  net->Login();
  ASSERT_TRUE(RunUntilAnswered());
  ASSERT_FALSE(storage.playerData.userId.empty());
  const std::string text = "第三关太难了 \"really\"\nsecond line";
  eng::LogCapture log;
  net->Suggest(text);
  ASSERT_TRUE(RunUntilAnswered());
  EXPECT_TRUE(log.Contains("QADEBUG NetManager: Suggest=True"));
  const auto feedback = Db()->AllFeedback();
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0].userId, storage.playerData.userId);
  EXPECT_EQ(feedback[0].text, text);
}

// What the server refuses reaches the game as a failure and is not stored.
TEST_F(ClientServerTest, RefusalsStoreNothing) {
  StorageManager& storage = Boot();
  // The cases share playerData and run in order, so each undoes the previous change to be refused
  // for its own reason alone. The wrong key comes last because nothing here restores it.
  struct Case {
    const char* what;
    std::function<void()> send;
    const char* answerLine;
  } cases[] = {
      {"feedback over 4 KiB", [&] { net->Suggest(std::string(5000, 'a')); },
       "QADEBUG NetManager: Suggest=False"},
      {"a record with negative coins",
       [&] {
         storage.playerData.coin = -3;
         net->UploadPlayerData();
       },
       "QADEBUG NetManager: UploadPlayerData=False"},
      {"a body over 64 KiB",
       [&] {
         storage.playerData.coin = 0;
         // 600 entries of 120 characters make 72,000 bytes, over the 65,536 of 64 KiB.
         storage.playerData.deviceList.assign(600, std::string(120, 'd'));
         net->UploadPlayerData();
       },
       "QADEBUG NetManager: UploadPlayerData=False"},
      {"a message signed with another key",
       [&] {
         storage.playerData.deviceList.clear();
         net->SIGING_KEY = "another-key-0000";
         net->Login();
       },
       "QADEBUG NetManager: Login=False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, as two of them expect the same answer line.
    eng::LogCapture log;
    c.send();
    ASSERT_TRUE(RunUntilAnswered());
    EXPECT_TRUE(log.Contains(c.answerLine));
    EXPECT_TRUE(log.ContainsSubstring("QADEBUG NetManager Response error reason="));
    auto db = Db();
    EXPECT_EQ(db->AccountCount(), 0);
    EXPECT_TRUE(db->AllFeedback().empty());
    EXPECT_EQ(storage.playerData.userId, "");
  }
}

}  // namespace
