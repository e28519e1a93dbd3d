#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "NetEnv.h"
#include "storage/StorageData.h"
#include "ui/UIManager.h"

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
      {"", [](NetManager& n) { n.BiLevelTime(3, 90000); }, "BiLevelTime",
       R"({"userId":"","level":3,"time":90000})", "QADEBUG NetManager BiLevelTime sendStr:"},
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

// A level won while the first login is on its way: the login's answer holds the record as
// sent, under its new account. The progress stays and goes up under that account, even when
// the upload that carried it fails; an answer that really is ahead still takes over.
TEST_F(OperationsTest, ProgressMadeWhileTheFirstLoginIsAnsweredIsKept) {
  struct Case {
    int serverMaxLevel;  // the record the login's answer holds
    int wantMaxLevel;
    bool wantNotice;
  } cases[] = {
      {1, 2, false},  // the record as sent: behind the local one
      {5, 5, true},   // progress from elsewhere on this account
  };
  const std::string account = "0123456789abcdef0123456789abcdef";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serverMaxLevel);
    StorageManager& storage = Boot();
    storage.playerData = StorageData{};
    storage.ChechPlayData();
    storage.needSave = false;
    StorageData held = storage.playerData;
    held.userId = account;
    held.maxLevel = c.serverMaxLevel;
    const size_t before = server.Requests().size();
    ScriptedServer::Reply slowLogin{SignedAnswer(ToJson(held))};
    slowLogin.gate = std::make_shared<std::atomic<bool>>(false);
    server.Push(slowLogin);
    server.Push({ScriptedServer::Answer(500, "")});  // the upload of the won level is lost
    server.Push({ScriptedServer::Answer(500, "")});  // and so is any later one
    eng::LogCapture log;
    net->Login();
    // The login has reached the server (its answer is on its way) when the level is won.
    for (int i = 0; i < 2000 && server.Requests().size() == before; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.Requests().size(), before + 1);
    storage.playerData.maxLevel = 2;
    storage.playerData.curLevel = 2;
    storage.Save();
    Frame();  // the won level's upload is sent, and waits behind the login
    *slowLogin.gate = true;
    ASSERT_TRUE(RunUntilAnswered());
    Frame();
    ASSERT_TRUE(RunUntilAnswered());
    EXPECT_TRUE(log.Contains("QADEBUG NetManager: Login=True"));
    EXPECT_EQ(storage.playerData.userId, account);
    EXPECT_EQ(storage.playerData.maxLevel, c.wantMaxLevel);
    StorageData kept;
    std::string error;
    ASSERT_TRUE(FromJson(Stored(), kept, error)) << error;
    EXPECT_EQ(kept.maxLevel, c.wantMaxLevel);
    // The notice of another device's progress is open on screen exactly when it took over.
    const char* notice = "Prefabs/ui/ChangeAcountLayer";
    EXPECT_EQ(UIManager::Instance()->panelDict.contains(notice), c.wantNotice);
    UIManager::Instance()->ClosePanel(notice);
    if (!c.wantNotice) {
      // The kept progress went up again, now under the account the server made.
      const auto got = server.Requests();
      ASSERT_EQ(got.size(), before + 3);
      EXPECT_NE(got.back().body.find("\"userId\":\"" + account + "\""), std::string::npos) << got.back().body;
      EXPECT_NE(got.back().body.find("\"maxLevel\":2"), std::string::npos) << got.back().body;
    }
  }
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

// A signed answer was trusted whole: a hostile or broken server's coin -2^31, a 20,005-entry
// list or a 900 KB deviceId was adopted and stored. Such an answer is refused as a failed
// request: nothing changes.
TEST_F(OperationsTest, AnswersOutsideTheRecordsBoundsAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(StorageData&);
  } cases[] = {
      {"coin -2^31", [](StorageData& d) { d.coin = INT32_MIN; }},
      {"a 20,005-entry list", [](StorageData& d) { d.bgList = std::vector<int32_t>(20'005, 3); }},
      {"a 900 KB deviceId", [](StorageData& d) { d.deviceId = std::string(900'000, 'x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorageManager& storage = Boot();
    const std::string before = storage.GetPlayerDataString();
    StorageData hostile = storage.playerData;
    hostile.userId = "someone-else";
    hostile.maxLevel = 40;
    c.spoil(hostile);
    server.Push({SignedAnswer(ToJson(hostile))});
    eng::LogCapture log;
    net->UploadPlayerData();
    ASSERT_TRUE(RunUntilAnswered());
    EXPECT_TRUE(log.Contains("QADEBUG NetManager: UploadPlayerData=False"));
    EXPECT_TRUE(log.ContainsSubstring("outside the bounds"));
    EXPECT_EQ(storage.GetPlayerDataString(), before);
    EXPECT_EQ(eng::Prefs::GetString("player_data"), before) << "nothing stored";
    EXPECT_FALSE(storage.needSave);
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
