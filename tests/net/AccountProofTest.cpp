#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "NetEnv.h"
#include "engine/platform/Hmac.h"
#include "engine/platform/Prefs.h"
#include "storage/StorageData.h"

// The headers beside the checksum: every request's time, nonce and signature, and the
// account's proof once the server has given the account a secret.
namespace net_test {
namespace {

using AccountProofTest = NetEnv;

constexpr const char* kSecret = "00112233445566778899aabbccddeeff";

// The request's headers by lower-case name.
std::map<std::string, std::string> HeadersOf(const ScriptedServer::Received& r) {
  std::map<std::string, std::string> out;
  size_t at = r.head.find("\r\n");
  while (at != std::string::npos && at + 2 < r.head.size()) {
    const size_t end = r.head.find("\r\n", at + 2);
    const std::string line =
        r.head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string name = line.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    at = end;
  }
  return out;
}

std::string Message(const std::string& endpoint, std::map<std::string, std::string>& h,
                    const std::string& body) {
  return endpoint + "\n" + h["cupfultime"] + "\n" + h["cupfulnonce"] + "\n" + body;
}

TEST_F(AccountProofTest, TheSecretOfALoginAnswerIsKeptAndProvesTheAccountsRequests) {
  StorageManager& storage = Boot();
  StorageData held = storage.playerData;
  held.userId = "0123456789abcdef0123456789abcdef";
  const std::string body = nlohmann::json{{"code", 1}, {"data", ToJson(held)}}.dump();
  server.Push({ScriptedServer::Answer(
      200, body,
      "checkSumFlag: " + Sum(ToJson(held)) + "\r\ncupfulSecret: " + std::string(kSecret) + "\r\n")});
  net->Login();
  ASSERT_TRUE(RunUntilAnswered());
  ASSERT_EQ(storage.playerData.userId, held.userId);
  EXPECT_EQ(storage.GetAccountSecret(held.userId), kSecret);
  // Kept beside the record, which keeps its form.
  EXPECT_EQ(eng::Prefs::GetString("player_data").find(kSecret), std::string::npos);

  server.Push({SignedAnswer("")});
  server.Push({SignedAnswer(ToJson(held))});
  net->BiLevelTime(3, 5000);
  net->UploadPlayerData();
  ASSERT_TRUE(RunUntilAnswered());
  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    auto h = HeadersOf(got[i]);
    const std::string endpoint = got[i].head.substr(6, got[i].head.find(' ', 6) - 6);
    SCOPED_TRACE(endpoint);
    EXPECT_EQ(h["cupfulsign"], eng::HmacSha256Hex(kKey, Message(endpoint, h, got[i].body)));
    EXPECT_EQ(h["cupfulproof"], eng::HmacSha256Hex(kSecret, Message(endpoint, h, got[i].body)));
  }
  EXPECT_NE(HeadersOf(got[1])["cupfulnonce"], HeadersOf(got[2])["cupfulnonce"]);
}

// A server that speaks only the checksum gives no secret: requests carry no proof, the game
// plays as before, and a secret kept for another account is not used.
TEST_F(AccountProofTest, WithoutASecretNothingIsProved) {
  StorageManager& storage = Boot();
  storage.SetAccountSecret("someone-else", kSecret);
  storage.playerData.userId = "u1";
  server.Push({SignedAnswer("")});
  net->Suggest("hello");
  ASSERT_TRUE(RunUntilAnswered());
  auto h = HeadersOf(server.Requests().at(0));
  EXPECT_EQ(h.count("cupfulproof"), 0u);
  EXPECT_EQ(h["cupfulnonce"].size(), 32u);
  EXPECT_EQ(h["cupfulsign"], eng::HmacSha256Hex(kKey, Message("suggest", h, server.Requests()[0].body)));
  EXPECT_EQ(storage.GetAccountSecret("u1"), "");
}

// A device whose clock is an hour off sends, after one answer, times by the server's clock.
TEST_F(AccountProofTest, RequestTimesFollowTheServersClock) {
  Boot();
  const long long serverNow = static_cast<long long>(std::time(nullptr)) + 3600;
  server.Push({ScriptedServer::Answer(200, R"({"code":0,"reason":"too old"})",
                                      "cupfulTime: " + std::to_string(serverNow) + "\r\n")});
  server.Push({SignedAnswer("")});
  net->Suggest("one");
  ASSERT_TRUE(RunUntilAnswered());
  net->Suggest("two");
  ASSERT_TRUE(RunUntilAnswered());
  const long long sent = std::stoll(HeadersOf(server.Requests().at(1))["cupfultime"]);
  EXPECT_NEAR(static_cast<double>(sent), static_cast<double>(serverNow), 5.0);
}

}  // namespace
}  // namespace net_test
