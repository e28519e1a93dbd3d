#include <gtest/gtest.h>

#include <functional>

#include "NetEnv.h"
#include "storage/StorageData.h"

namespace net_test {
namespace {

using OperationsTest = NetEnv;

// The message bodies: compact, in field order, escaped; logged exactly as sent.
TEST_F(OperationsTest, BodiesAreSentAsLogged) {
  StorageManager& storage = Boot();
  struct Case {
    const char* userId;
    std::function<void(NetManager&)> send;
    std::string endpoint;
    std::string body;
    std::string line;
  };
  const Case cases[] = {
      {"", [](NetManager& n) { n.BiLevelTime(3, 90000); }, "BiLevelTime", R"({"userId":"","level":3,"time":90000})",
       "QADEBUG NetManager BiLevelTime sendStr:"},
      {"u1", [](NetManager& n) { n.BiLevelTime(12, 61234); }, "BiLevelTime",
       R"({"userId":"u1","level":12,"time":61234})", "QADEBUG NetManager BiLevelTime sendStr:"},
      {"", [](NetManager& n) { n.Suggest("more \"levels\"\nplease"); }, "suggest",
       R"({"userId":"","suggest":"more \"levels\"\nplease"})", "QADEBUG NetManager Suggest sendStr:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    storage.playerData.userId = c.userId;
    server.Push({SignedAnswer("")});
    const size_t before = server.Requests().size();
    eng::LogCapture log;
    c.send(*net);
    ASSERT_TRUE(RunUntilAnswered());
    EXPECT_TRUE(log.Contains(c.line + c.body));
    const auto got = server.Requests();
    ASSERT_EQ(got.size(), before + 1);
    EXPECT_EQ(got.back().body, c.body);
    EXPECT_TRUE(got.back().head.starts_with("POST /" + c.endpoint + " ")) << got.back().head;
    EXPECT_TRUE(log.ContainsSubstring("=True"));
  }
}

TEST_F(OperationsTest, EmptyFeedbackSendsNothing) {
  Boot();
  eng::LogCapture log;
  net->Suggest("");
  EXPECT_EQ(net->InFlight(), 0);
  EXPECT_TRUE(log.Lines().empty());
}

// The login answer's record takes over by the merge rule; a refusal changes nothing.
TEST_F(OperationsTest, LoginMergesTheServersRecord) {
  StorageManager& storage = Boot();
  StorageData held = storage.playerData;
  held.userId = "0123456789abcdef0123456789abcdef";
  server.Push({SignedAnswer(ToJson(held))});
  eng::LogCapture log;
  const std::string sent = storage.GetPlayerDataString();
  net->Login();
  EXPECT_TRUE(log.Contains("QADEBUG NetManager Login playStr:" + sent));
  ASSERT_TRUE(RunUntilAnswered());
  EXPECT_TRUE(log.Contains("QADEBUG NetManager: Login=True"));
  EXPECT_EQ(storage.playerData.userId, held.userId);
  EXPECT_EQ(Stored(), storage.GetPlayerDataString());
  // Taken over, not marked dirty: it is not sent back.
  EXPECT_FALSE(storage.needSave);
}

TEST_F(OperationsTest, RefusedOrBadlySignedRecordsChangeNothing) {
  StorageManager& storage = Boot();
  StorageData held = storage.playerData;
  held.userId = "someone-else";
  held.maxLevel = 40;
  const ScriptedServer::Reply replies[] = {
      {SignedAnswer(ToJson(held), "checkSumFlag", std::string(32, '0'))},
      {ScriptedServer::Answer(200, R"({"code":0,"reason":"no"})")},
      {ScriptedServer::Answer(500, "")},
  };
  for (const auto& reply : replies) {
    server.Push(reply);
    eng::LogCapture log;
    net->UploadPlayerData();
    ASSERT_TRUE(RunUntilAnswered());
    EXPECT_TRUE(log.Contains("QADEBUG NetManager: UploadPlayerData=False"));
    EXPECT_EQ(storage.playerData.userId, "");
    EXPECT_EQ(storage.playerData.maxLevel, 1);
  }
}

// Every frame with changes uploads once, however many changes it held.
TEST_F(OperationsTest, OneUploadPerChangedFrame) {
  StorageManager& storage = Boot();
  for (int i = 0; i < 10; ++i) storage.AddCoin(1);
  Frame();
  ASSERT_TRUE(RunUntilAnswered());
  EXPECT_EQ(server.Requests().size(), 1u);
  for (int i = 0; i < 3; ++i) {
    storage.AddCoin(1);
    Frame();
  }
  ASSERT_TRUE(RunUntilAnswered());
  ASSERT_EQ(server.Requests().size(), 4u);
  EXPECT_NE(server.Requests().back().body.find("\"coin\":13"), std::string::npos);
}

}  // namespace
}  // namespace net_test
