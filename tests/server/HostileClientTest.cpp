#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "RawClient.h"
#include "RequestSigning.h"
#include "ServerProcess.h"
#include "SqliteStore.h"
#include "TempDir.h"

// The real cupful-server on 127.0.0.1 against clients that are slow, oversized, malformed or
// hostile. The waits here are guards against a hang, not measures.
namespace server_test {
namespace {

constexpr const char* kKey = "cupful-local-dev";

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(temp.File("key")) << kKey << "\n"; }
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--db", temp.File("server.db"), "--key-file", temp.File("key")};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<ServerProcess>(CUPFUL_SERVER_BINARY, args, std::vector<std::string>{}, true);
    ASSERT_FALSE(server->BaseUrl().empty()) << server->FirstLine();
  }
  // A signed login of a new device; its answer as JSON, with the secret it brought.
  nlohmann::json Login(const std::string& device, std::string* secret = nullptr,
                       const std::string& userId = "", const std::string& proofSecret = "") {
    const PostResult r =
        PostSigned(server->BaseUrl(), "login",
                   nlohmann::json{{"deviceId", device}, {"userId", userId}}.dump(), kKey, proofSecret);
    if (secret) *secret = r.secret;
    return nlohmann::json::parse(r.body, nullptr, false);
  }
  static int Status(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
  }
  size_t PeakMemoryKiB() {
    std::ifstream status("/proc/" + std::to_string(server->Pid()) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
  }

  eng::test::TempDir temp;
  std::unique_ptr<ServerProcess> server;
};

// Slow clients hold a socket each, never a thread: 200 of them trickling their headers do
// not keep a login from being answered, and each is cut off once its request's time is up.
// Beyond the limit per address, connections are closed at once.
TEST_F(HostileClientTest, SlowConnectionsCannotHoldTheServer) {
  Start({"--request-timeout", "1500"});
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(server->Port(), "127.0.0." + std::to_string(2 + i % 10)));
    ASSERT_TRUE(slow.back()->Connected());
    ASSERT_TRUE(slow.back()->Send("POST /login HTTP/1.1\r\nHost: x\r\n"));
  }
  for (int round = 0; round < 3; ++round) {
    for (auto& c : slow) c->Send("X");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(Login("health")["code"], 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  size_t cut = 0;
  for (auto& c : slow) cut += c->ClosedByServer();
  EXPECT_EQ(cut, slow.size());

  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int i = 0; i < 40; ++i) crowd.push_back(std::make_unique<RawClient>(server->Port(), "127.0.0.50"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  size_t closed = 0;
  for (auto& c : crowd) closed += c->ClosedByServer();
  EXPECT_EQ(closed, 40u - 32u);
}

TEST_F(HostileClientTest, ABodyOverTheLimitIsRefusedAsItArrives) {
  Start();
  {
    // Refused on its declared length, before a byte of it is sent.
    RawClient c(server->Port());
    c.Send("POST /login HTTP/1.1\r\nHost: x\r\ncheckSumFlag: 0\r\nContent-Length: 1000000000\r\n\r\n");
    EXPECT_EQ(Status(c.ReadUntilClosed()), 413);
  }
  // Chunks are counted as they arrive and cut at 1 MiB: 10 MiB never sit in memory.
  RawClient c(server->Port());
  c.Send("POST /login HTTP/1.1\r\nHost: x\r\ncheckSumFlag: 0\r\nTransfer-Encoding: chunked\r\n\r\n");
  const std::string piece(64 * 1024, 'x');
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  int sent = 0;
  while (sent < 160 && c.Send(size + piece + "\r\n")) ++sent;
  c.Send("0\r\n\r\n");
  const std::string answer = c.ReadUntilClosed();
  EXPECT_LT(sent, 160);
  if (!answer.empty()) {
    EXPECT_EQ(Status(answer), 413);
  }
  EXPECT_LT(PeakMemoryKiB(), 64u * 1024u);
  EXPECT_EQ(Login("after")["code"], 1);
}

TEST_F(HostileClientTest, OneContentLengthThatIsANumber) {
  Start();
  const std::string body = R"({"deviceId":"d","userId":""})";
  const SignedHeaders h = SignRequest("login", body, kKey);
  const std::string signedPart = "checkSumFlag: " + h.sum + "\r\ncupfulTime: " + h.time +
                                 "\r\ncupfulNonce: " + h.nonce + "\r\ncupfulSign: " + h.sign + "\r\n";
  const std::string n = std::to_string(body.size());
  for (const std::string& lengths :
       {"Content-Length: " + n + "\r\nContent-Length: " + n + "\r\n",
        "Content-Length: " + n + "\r\nContent-Length: 5\r\n", "Content-Length: " + n + ", " + n + "\r\n",
        std::string("Content-Length: abc\r\n"), std::string("Content-Length: -1\r\n"),
        "Content-Length: " + n + "\r\nTransfer-Encoding: chunked\r\n"}) {
    SCOPED_TRACE(lengths);
    RawClient c(server->Port());
    c.Send("POST /login HTTP/1.1\r\nHost: x\r\n" + signedPart + lengths + "\r\n" + body);
    EXPECT_EQ(Status(c.ReadUntilClosed()), 400);
  }
  std::string error;
  EXPECT_EQ(server::SqliteStore::Open(temp.File("server.db"), error, true)->AccountCount(), 0);
}

// The key ships with every game: with it, B can still neither read nor overwrite A's account
// by its id, nor send A's requests again, nor create accounts without end.
TEST_F(HostileClientTest, AccountsReplaysAndFloods) {
  Start();
  std::string secretA;
  const nlohmann::json a = Login("device-a", &secretA);
  ASSERT_EQ(a["code"], 1);
  ASSERT_EQ(secretA.size(), 32u);
  const std::string userA = nlohmann::json::parse(a["data"].get<std::string>())["userId"];

  const nlohmann::json byB = Login("device-b", nullptr, userA);
  EXPECT_EQ(byB["code"], 0);
  EXPECT_FALSE(byB.contains("data"));
  // Level times and feedback need a known account and its proof.
  for (const auto& [endpoint, body] :
       {std::pair<std::string, std::string>{"BiLevelTime", R"({"userId":"nobody","level":3,"time":5})"},
        {"BiLevelTime", nlohmann::json{{"userId", userA}, {"level", 3}, {"time", 5}}.dump()},
        {"suggest", nlohmann::json{{"userId", userA}, {"suggest", "spam"}}.dump()}})
    EXPECT_EQ(nlohmann::json::parse(PostSigned(server->BaseUrl(), endpoint, body, kKey).body)["code"], 0)
        << body;

  // The same request twice: the second is refused.
  const std::string upload = nlohmann::json{{"deviceId", "device-a"}, {"userId", userA}, {"coin", 1}}.dump();
  const SignedHeaders h = SignRequest("login", upload, kKey, secretA);
  const std::vector<std::string> headers{"cupfulTime: " + h.time, "cupfulNonce: " + h.nonce,
                                         "cupfulSign: " + h.sign, "cupfulProof: " + h.proof};
  EXPECT_EQ(nlohmann::json::parse(PostTo(server->BaseUrl() + "login", upload, h.sum, headers).body)["code"],
            1);
  EXPECT_EQ(nlohmann::json::parse(PostTo(server->BaseUrl() + "login", upload, h.sum, headers).body),
            nlohmann::json({{"code", 0}, {"reason", "replayed request"}}));

  long limited = 0;
  for (int i = 0; i < 30 && !limited; ++i) {
    const PostResult r = PostSigned(server->BaseUrl(), "login",
                                    nlohmann::json{{"deviceId", "flood-" + std::to_string(i)}}.dump(), kKey);
    if (r.status == 429) limited = i;
  }
  EXPECT_GT(limited, 0);
  std::string error;
  auto db = server::SqliteStore::Open(temp.File("server.db"), error, true);
  EXPECT_EQ(db->AccountCount(), limited + 1);
  EXPECT_TRUE(db->AllLevelTimes().empty());
  EXPECT_TRUE(db->AllFeedback().empty());
}

// SIGTERM closes an idle kept-alive connection at once instead of waiting it out.
TEST_F(HostileClientTest, StopsAtOnceWithAnIdleKeptAliveConnection) {
  Start();
  RawClient c(server->Port());
  const std::string body = R"({"deviceId":"d","userId":""})";
  const SignedHeaders h = SignRequest("login", body, kKey);
  c.Send("POST /login HTTP/1.1\r\nHost: x\r\ncheckSumFlag: " + h.sum + "\r\ncupfulTime: " + h.time +
         "\r\ncupfulNonce: " + h.nonce + "\r\ncupfulSign: " + h.sign +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server->Stop(1.0), 0);
}

}  // namespace
}  // namespace server_test
