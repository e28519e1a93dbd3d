/*
 * Pins the text NetManager logs for each message by capturing the engine log around the calls.
 * Every test boots the storage first, because the messages draw on its record: BiLevelTime and
 * Suggest put the record's userId in the body, while Login and UploadPlayerData carry the whole
 * record as JSON.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StorageTestEnv.h"
#include "net/NetManager.h"

namespace storage_test {
namespace {

using NetManagerTest = StorageEnv;

// The message bodies the server link will sign and send; logged exactly as sent.
TEST_F(NetManagerTest, BodiesAreCompactInFieldOrderAndEscaped) {
  StorageManager& storage = Boot();
  NetManager& net = *NetManager::Instance();
  struct Case {
    const char* userId;
    std::function<void(NetManager&)> send;
    std::string line;
  };
  const Case cases[] = {
      {"", [](NetManager& n) { n.BiLevelTime(3, 90000); },
       R"(QADEBUG NetManager BiLevelTime sendStr:{"userId":"","level":3,"time":90000})"},
      {"u1", [](NetManager& n) { n.BiLevelTime(12, 61234); },
       R"(QADEBUG NetManager BiLevelTime sendStr:{"userId":"u1","level":12,"time":61234})"},
      {"", [](NetManager& n) { n.Suggest("more \"levels\"\nplease"); },
       R"(QADEBUG NetManager Suggest sendStr:{"userId":"","suggest":"more \"levels\"\nplease"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The id is changed on the live record between sends, so a NetManager that kept the id from an
    // earlier call would fail the "u1" case.
    storage.playerData.userId = c.userId;
    eng::LogCapture log;
    c.send(net);
    EXPECT_TRUE(log.Contains(c.line));
  }
}

TEST_F(NetManagerTest, EmptyFeedbackSendsNothing) {
  Boot();
  eng::LogCapture log;
  NetManager::Instance()->Suggest("");
  // Checks for no lines at all, so even a warning about the empty text would fail.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NetManagerTest, LoginAndUploadCarryTheRecordText) {
  StorageManager& storage = Boot();
  storage.AddCoin(7);
  eng::LogCapture log;
  NetManager::Instance()->Login();
  NetManager::Instance()->UploadPlayerData();
  // No frame runs since the calls, so this is still the record both messages were built from.
  const std::string json = storage.GetPlayerDataString();
  EXPECT_TRUE(log.Contains("QADEBUG NetManager Login playStr:" + json));
  EXPECT_TRUE(log.Contains("QADEBUG NetManager UploadPlayerData playStr:" + json));
}

}  // namespace
}  // namespace storage_test
