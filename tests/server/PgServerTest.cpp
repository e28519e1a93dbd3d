// Servers over one PostgreSQL database, as they run behind a load balancer: the real
// cupful-server binaries on 127.0.0.1, the database on a throwaway cluster.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "PgCluster.h"
#include "PlayerRecord.h"
#include "RequestSigning.h"
#include "ServerProcess.h"
#include "TempDir.h"
#include "storage/StorageData.h"

namespace server_test {
namespace {

constexpr const char* kKey = "cupful-local-dev";

long GetStatus(const std::string& url, std::string* body = nullptr) {
  CURL* curl = curl_easy_init();
  std::string text;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
        static_cast<std::string*>(u)->append(d, s * n);
        return s * n;
      });
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (body) *body = text;
  return status;
}

class PgServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PgCluster::Shared().Up()) GTEST_SKIP() << PgCluster::Shared().Why();
    uri = PgCluster::Shared().NewDatabase();
    ASSERT_FALSE(uri.empty());
    std::ofstream(temp.File("key")) << kKey << "\n";
    std::ofstream(temp.File("account-key")) << "0123456789abcdef0123456789abcdef\n";
  }

  std::unique_ptr<ServerProcess> Instance(const std::string& name) {
    auto s = std::make_unique<ServerProcess>(
        CUPFUL_SERVER_BINARY,
        std::vector<std::string>{"--db", uri, "--key-file", temp.File("key"), "--account-key-file",
                                 temp.File("account-key"), "--rate-limits", "off"},
        std::vector<std::string>{}, false, temp.File(name + ".log"));
    EXPECT_FALSE(s->BaseUrl().empty()) << s->FirstLine();
    return s;
  }

  // A signed login; the record held and the account's secret when one came.
  nlohmann::json Login(const ServerProcess& s, const StorageData& record, const std::string& secret = "") {
    const PostResult r = PostSigned(s.BaseUrl(), "login", ToJson(record), kKey, secret);
    nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
    if (!answer.is_object()) answer = {{"code", -1}, {"reason", "status " + std::to_string(r.status)}};
    if (!r.secret.empty()) answer["secret"] = r.secret;
    return answer;
  }

  std::string Db() const { return uri.substr(uri.find(":///") + 4, uri.find('?') - uri.find(":///") - 4); }

  eng::test::TempDir temp;
  std::string uri;
};

TEST_F(PgServerTest, TwoInstancesServeOneAccountAndShareTheNonces) {
  auto a = Instance("a");
  auto b = Instance("b");
  const nlohmann::json made = Login(*a, PlayerRecord("device-1", 3));
  ASSERT_EQ(made["code"], 1) << made.dump();
  StorageData held;
  std::string error;
  ASSERT_TRUE(FromJson(made["data"].get<std::string>(), held, error));
  const std::string secret = made.value("secret", "");
  ASSERT_FALSE(secret.empty());
  // The other instance knows the account, its secret and its progress.
  const nlohmann::json other = Login(*b, PlayerRecord("device-2", 1, held.userId), secret);
  ASSERT_EQ(other["code"], 1) << other.dump();
  StorageData seen;
  ASSERT_TRUE(FromJson(other["data"].get<std::string>(), seen, error));
  EXPECT_EQ(seen.userId, held.userId);
  EXPECT_EQ(seen.maxLevel, 3);
  // A request taken by one instance and sent again to the other is a replay there too.
  const std::string body = nlohmann::json{{"userId", held.userId}, {"level", 2}, {"time", 5000}}.dump();
  const SignedHeaders h = SignRequest("BiLevelTime", body, kKey, secret);
  const std::vector<std::string> extra{"cupfulTime: " + h.time, "cupfulNonce: " + h.nonce,
                                       "cupfulSign: " + h.sign, "cupfulProof: " + h.proof};
  const PostResult first = PostTo(a->BaseUrl() + "BiLevelTime", body, h.sum, extra);
  EXPECT_NE(first.body.find("\"code\":1"), std::string::npos) << first.body;
  const PostResult again = PostTo(b->BaseUrl() + "BiLevelTime", body, h.sum, extra);
  EXPECT_NE(again.body.find("replayed request"), std::string::npos) << again.body;
  EXPECT_EQ(PgCluster::Shared().Sql(Db(), "SELECT count(*) FROM level_times").value, "1");
  // The report reads the database the instances share, as the SQLite one reads its file.
  const std::string report = std::string(CUPFUL_SERVER_BINARY) + " report --db '" + uri + "' --csv " +
                             temp.File("r.csv") + " --svg " + temp.File("r.svg") + " > " + temp.File("r.txt");
  ASSERT_EQ(std::system(report.c_str()), 0);
  auto text = [&](const std::string& f) {
    std::ifstream file(f);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  EXPECT_EQ(text(temp.File("r.csv")), "level,wins,median_ms,p90_ms\n2,1,5000.0,5000\n");
  EXPECT_NE(text(temp.File("r.svg")).find("<title>level 2: 1 players, 1 wins</title>"), std::string::npos);
  // One line per request, readable by key, and never the account's secret.
  a->Stop();
  std::ifstream in(temp.File("a.log"));
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find(" op=\"/login\" status=200 code=1 ms="), std::string::npos) << log;
  EXPECT_EQ(log.find(secret), std::string::npos);
}

// Gone: every request fails with the reason and the health check says so; back: both
// recover by themselves.
TEST_F(PgServerTest, ADatabaseThatGoesAwayFailsClearlyAndIsRecoveredFrom) {
  auto a = Instance("a");
  ASSERT_EQ(Login(*a, PlayerRecord("device-1", 1))["code"], 1);
  std::string body;
  EXPECT_EQ(GetStatus(a->BaseUrl() + "health", &body), 200);
  EXPECT_EQ(body, "ready\n");
  ASSERT_TRUE(PgCluster::Shared().Stop());
  const nlohmann::json refused = Login(*a, PlayerRecord("device-2", 1));
  EXPECT_EQ(refused["code"], 0) << refused.dump();
  EXPECT_NE(refused.value("reason", "").find("database"), std::string::npos) << refused.dump();
  EXPECT_EQ(GetStatus(a->BaseUrl() + "health", &body), 503);
  EXPECT_NE(body.find("database"), std::string::npos) << body;
  ASSERT_TRUE(PgCluster::Shared().Start());
  EXPECT_EQ(GetStatus(a->BaseUrl() + "health"), 200);
  const nlohmann::json back = Login(*a, PlayerRecord("device-2", 1));
  EXPECT_EQ(back["code"], 1) << back.dump();
  EXPECT_EQ(PgCluster::Shared().Sql(Db(), "SELECT count(*) FROM accounts").value, "2");
}

// An instance killed while its transaction waits, after the account's row was written but
// before the device link was: the database keeps neither, and the device, tried again on
// the other instance, gets one whole account.
TEST_F(PgServerTest, AnInstanceKilledMidTransactionLeavesNothingHalfWritten) {
  auto a = Instance("a");
  auto b = Instance("b");
  // A link of our own for the device, not yet committed: the instance's link waits on it.
  PGconn* hold = PQconnectdb(uri.c_str());
  ASSERT_EQ(PQstatus(hold), CONNECTION_OK);
  PQclear(PQexec(hold, "BEGIN"));
  PQclear(PQexec(hold, "INSERT INTO devices(deviceId, userId) VALUES('device-x', 'held')"));
  std::thread request([&] { Login(*a, PlayerRecord("device-x", 5)); });
  bool waiting = false;
  for (int i = 0; i < 500 && !waiting; ++i) {
    waiting = PgCluster::Shared()
                  .Sql(Db(),
                       "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'cupful-server' "
                       "AND wait_event_type = 'Lock'")
                  .value == "1";
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(waiting);
  kill(a->Pid(), SIGKILL);
  request.join();
  PQclear(PQexec(hold, "ROLLBACK"));
  PQfinish(hold);
  EXPECT_EQ(PgCluster::Shared().Sql(Db(), "SELECT count(*) FROM accounts").value, "0");
  EXPECT_EQ(PgCluster::Shared().Sql(Db(), "SELECT count(*) FROM devices").value, "0");
  const nlohmann::json again = Login(*b, PlayerRecord("device-x", 5));
  ASSERT_EQ(again["code"], 1) << again.dump();
  EXPECT_EQ(PgCluster::Shared().Sql(Db(), "SELECT count(*) FROM accounts").value, "1");
  EXPECT_EQ(PgCluster::Shared().Sql(Db(), "SELECT count(*) FROM devices").value, "1");
}

TEST_F(PgServerTest, MigrateAloneThenTheServerNeedsNoStep) {
  auto run = [&](const std::string& out) {
    const std::string command =
        std::string(CUPFUL_SERVER_BINARY) + " migrate --db '" + uri + "' > " + out + " 2>&1";
    return std::system(command.c_str());
  };
  EXPECT_EQ(run(temp.File("first")), 0);
  EXPECT_EQ(run(temp.File("second")), 0);
  auto text = [&](const std::string& f) {
    std::ifstream in(f);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(text(temp.File("first")), "schema at version 2 (2 steps run)\n");
  EXPECT_EQ(text(temp.File("second")), "schema at version 2 (0 steps run)\n");
  // The password belongs in the environment or a file, never on the command line.
  const std::string withPassword = std::string(CUPFUL_SERVER_BINARY) +
                                   " migrate --db 'postgresql://cupful:secret@127.0.0.1/x' > " +
                                   temp.File("refused") + " 2>&1";
  EXPECT_NE(std::system(withPassword.c_str()), 0);
  EXPECT_NE(text(temp.File("refused")).find("PGPASSWORD"), std::string::npos);
  EXPECT_EQ(text(temp.File("refused")).find("secret"), std::string::npos);
}

}  // namespace
}  // namespace server_test
