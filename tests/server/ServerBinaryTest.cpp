#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "ShellRun.h"
#include "RequestSigning.h"
#include "Signing.h"
#include "TempDir.h"

namespace server_test {
namespace {

constexpr const char* kKey = "cupful-local-dev";

using eng::test::ReadFile;

class ServerBinaryTest : public ::testing::Test {
 protected:
  // The file ends in a newline but the tests sign with the bare kKey, so checksums match only if
  // the server leaves that newline out of the key.
  void SetUp() override { std::ofstream(temp.File("key")) << kKey << "\n"; }
  std::vector<std::string> Args() { return {"--db", temp.File("server.db"), "--key-file", temp.File("key")}; }
  eng::test::TempDir temp;
};

// The wire form over real HTTP, then a clean stop on SIGTERM.
TEST_F(ServerBinaryTest, AnswersSignedAndStopsOnSigterm) {
  ServerProcess server(CUPFUL_SERVER_BINARY, Args());
  ASSERT_FALSE(server.BaseUrl().empty()) << server.FirstLine();
  const std::string body = R"({"deviceId":"dev-1","userId":""})";
  const PostResult good = PostSigned(server.BaseUrl(), "login", body, kKey);
  ASSERT_EQ(good.status, 200);
  const nlohmann::json answer = nlohmann::json::parse(good.body);
  ASSERT_EQ(answer["code"], 1);
  EXPECT_EQ(good.checksum, server::CalcSum(answer["data"].get<std::string>(), kKey));

  const PostResult bad = PostTo(server.BaseUrl() + "login", body, "00");
  EXPECT_EQ(nlohmann::json::parse(bad.body), nlohmann::json({{"code", 0}, {"reason", "bad checksum"}}));
  EXPECT_TRUE(bad.checksum.empty());
  // Far beyond any message: refused by the HTTP layer before it is held in memory.
  const std::string huge(2 << 20, 'x');
  EXPECT_EQ(PostTo(server.BaseUrl() + "login", huge, server::CalcSum(huge, kKey)).status, 413);
  EXPECT_EQ(server.Stop(), 0);
}

// Anyone may ask for any path: a newline or an escape sequence in it must not forge a log
// line of its own or drive the terminal that shows the log.
TEST_F(ServerBinaryTest, RequestedPathsCannotForgeLogLines) {
  std::string log;
  {
    ServerProcess server(CUPFUL_SERVER_BINARY, Args(), {}, false, temp.File("server.log"));
    ASSERT_FALSE(server.BaseUrl().empty()) << server.FirstLine();
    const PostResult missing =
        PostTo(server.BaseUrl() + "nothing%0a2026-01-01T00:00:00Z%20/login%20code=1%1b[2J", "{}", "");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(server.Stop(), 0);
    log = ReadFile(temp.File("server.log"));
  }
  EXPECT_NE(log.find(" op=\"/nothing\\n2026-01-01T00:00:00Z /login code=1?[2J\" status=404 ms="),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_EQ(log.find("\n2026-01-01T00:00:00Z"), std::string::npos) << log;
}

TEST_F(ServerBinaryTest, TheKeyMayComeFromTheEnvironmentButIsNeverPrinted) {
  ServerProcess server(CUPFUL_SERVER_BINARY, {"--db", temp.File("server.db")},
                       {std::string("CUPFUL_SIGNING_KEY=") + kKey});
  ASSERT_FALSE(server.BaseUrl().empty()) << server.FirstLine();
  const std::string body = R"({"deviceId":"dev-1","userId":""})";
  EXPECT_EQ(nlohmann::json::parse(PostSigned(server.BaseUrl(), "login", body, kKey).body)["code"], 1);
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_EQ(server.FirstLine().find(kKey), std::string::npos);
}

TEST_F(ServerBinaryTest, WithoutAKeyItDoesNotStart) {
  const std::string cmd = "env -u CUPFUL_SIGNING_KEY " + std::string(CUPFUL_SERVER_BINARY) +
                          " --listen 127.0.0.1:0 --db " + temp.File("server.db") + " 2>" + temp.File("err");
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(ReadFile(temp.File("err")).find("no signing key"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(temp.File("server.db")));
}

// Answered before the key or the database is looked at: nothing is opened or created.
TEST_F(ServerBinaryTest, VersionNeedsNoKeyAndCreatesNothing) {
  const std::string cmd = "cd " + temp.File("") + " && env -u CUPFUL_SIGNING_KEY " +
                          std::string(CUPFUL_SERVER_BINARY) + " --version >" + temp.File("out") + " 2>" +
                          temp.File("err");
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(temp.File("err"));
  const std::string out = ReadFile(temp.File("out"));
  EXPECT_TRUE(out.starts_with("cupful-server ") && out.size() > 15 && std::isdigit(out[14]) &&
              out.ends_with("\n"))
      << out;
  EXPECT_FALSE(std::filesystem::exists(temp.File("cupful-server.db")));
}

TEST_F(ServerBinaryTest, AReportOfAMissingDatabaseFailsAndCreatesNothing) {
  const std::string cmd = std::string(CUPFUL_SERVER_BINARY) + " report --db " + temp.File("nothere.db") +
                          " --csv " + temp.File("r.csv") + " >/dev/null 2>" + temp.File("err");
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(temp.File("err")).find("nothere.db"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(temp.File("nothere.db")));
  EXPECT_FALSE(std::filesystem::exists(temp.File("r.csv")));
}

// A second server on a taken port would split the players between two databases.
TEST_F(ServerBinaryTest, APortInUseFailsAtStartNamingTheAddress) {
  ServerProcess first(CUPFUL_SERVER_BINARY, Args());
  ASSERT_FALSE(first.BaseUrl().empty()) << first.FirstLine();
  std::string address = first.BaseUrl().substr(std::string("http://").size());
  address.pop_back();
  const std::string cmd = "timeout 5 " + std::string(CUPFUL_SERVER_BINARY) + " --listen " + address +
                          " --db " + temp.File("second.db") + " --key-file " + temp.File("key") + " >" +
                          temp.File("out") + " 2>" + temp.File("err");
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(temp.File("err")).find(address), std::string::npos) << ReadFile(temp.File("err"));
  EXPECT_EQ(ReadFile(temp.File("out")).find("listening"), std::string::npos);
}

TEST_F(ServerBinaryTest, ReportPrintsAndWritesCsv) {
  {
    ServerProcess server(CUPFUL_SERVER_BINARY, Args());
    ASSERT_FALSE(server.BaseUrl().empty());
    for (const auto& [device, ms] : {std::pair{"dev-a", 3000}, std::pair{"dev-b", 5000}}) {
      const PostResult login = PostSigned(server.BaseUrl(), "login",
                                          nlohmann::json{{"deviceId", device}, {"userId", ""}}.dump(), kKey);
      const std::string userId =
          nlohmann::json::parse(nlohmann::json::parse(login.body)["data"].get<std::string>())["userId"];
      const std::string body = nlohmann::json{{"userId", userId}, {"level", 2}, {"time", ms}}.dump();
      ASSERT_EQ(
          nlohmann::json::parse(PostSigned(server.BaseUrl(), "BiLevelTime", body, kKey, login.secret).body),
          nlohmann::json({{"code", 1}, {"data", ""}}));
    }
    ASSERT_EQ(server.Stop(), 0);
  }
  const std::string cmd = std::string(CUPFUL_SERVER_BINARY) + " report --db " + temp.File("server.db") +
                          " --csv " + temp.File("r.csv") + " >" + temp.File("out");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(ReadFile(temp.File("out")).find("    2     2       4.0    5.0"), std::string::npos)
      << ReadFile(temp.File("out"));
  EXPECT_EQ(ReadFile(temp.File("r.csv")), "level,wins,median_ms,p90_ms\n2,2,4000.0,5000\n");
}

}  // namespace
}  // namespace server_test
