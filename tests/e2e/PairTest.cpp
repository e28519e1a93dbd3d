#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ServerProcess.h"
#include "ShellRun.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "storage/StorageData.h"

// The real pair: the game binary, headless and scripted, against a real cupful-server on
// 127.0.0.1 with an ephemeral port and the development key of Cfg/netCfg.
namespace {

namespace fs = std::filesystem;
using server_test::ServerProcess;

constexpr const char* kDevKey = "cupful-local-dev";
const std::string kBoard = "Main/Canvas/gameLayer/";
const std::string kNotice = "Prefabs/ui/ChangeAcountLayer";
const std::string kGift = "Prefabs/event/20221029_Halloween/Update_Compensation";

using eng::test::ReadFile;
using eng::test::ShellQuote;

struct GameRun {
  int exitCode = -1;
  std::vector<nlohmann::json> answers;
  std::string err;

  // The stored record the `kv player_data` answer showed.
  StorageData Record() const {
    StorageData r;
    std::string error;
    for (const auto& a : answers)
      if (a.contains("value") && a["value"].is_string() && FromJson(a["value"].get<std::string>(), r, error))
        return r;
    ADD_FAILURE() << "no player_data in the answers";
    return r;
  }
  // The secret a `kv account_secret` answer showed, empty when none.
  std::string Secret() const {
    for (const auto& a : answers) {
      if (!a.contains("value") || !a["value"].is_string()) continue;
      const nlohmann::json kept = nlohmann::json::parse(a["value"].get<std::string>(), nullptr, false);
      if (kept.is_object() && kept.contains("secret") && kept["secret"].is_string()) return kept["secret"];
    }
    return "";
  }
  // Whether the screen manager showed the panel open in the `dump` answer.
  bool Opened(const std::string& path) const {
    const auto panels = Panels();
    return std::find(panels.begin(), panels.end(), path) != panels.end();
  }
  std::vector<std::string> Panels() const {
    std::vector<std::string> panels;
    for (const auto& one : PanelsPerDump()) panels.insert(panels.end(), one.begin(), one.end());
    return panels;
  }
  // The open panels' keys, one list per `dump` answer, in order.
  std::vector<std::vector<std::string>> PanelsPerDump() const {
    std::vector<std::vector<std::string>> out;
    std::function<void(const nlohmann::json&, std::vector<std::string>&)> walk =
        [&](const nlohmann::json& node, std::vector<std::string>& panels) {
          for (const auto& c : node.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "UIManager")
              for (const auto& p : c["panels"]) panels.push_back(p.get<std::string>());
          for (const auto& child : node.value("children", nlohmann::json::array())) walk(child, panels);
        };
    for (const auto& a : answers)
      if (a.contains("node")) walk(a["node"], out.emplace_back());
    return out;
  }
};

class PairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(temp.File("key")) << kDevKey << "\n";
    server = std::make_unique<ServerProcess>(
        CUPFUL_SERVER_BINARY, std::vector<std::string>{"--db", Db(), "--key-file", temp.File("key")});
    ASSERT_FALSE(server->BaseUrl().empty()) << server->FirstLine();
  }
  void TearDown() override { server.reset(); }

  std::string Db() const { return temp.File("server.db"); }
  fs::path Data(const std::string& name) const { return temp.Path() / name; }

  // The game acting as an Android phone, with the data folder `data`, until its script quits.
  GameRun Game(const std::string& data, const std::string& script, const std::string& platform = "android") {
    const fs::path scriptFile = temp.Path() / "script.txt";
    std::ofstream(scriptFile) << script << "quit\n";
    const std::string cmd = "env -u CUPFUL_SIGNING_KEY " + ShellQuote(CUPFUL_BINARY) +
                            " --headless --platform " + platform + " --server " +
                            ShellQuote(server->BaseUrl()) + " --data-dir " + ShellQuote(Data(data).string()) +
                            " --script " + ShellQuote(scriptFile.string()) + " > " +
                            ShellQuote(temp.File("out")) + " 2> " + ShellQuote(temp.File("err"));
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(ReadFile(temp.File("out")));
    for (std::string line; std::getline(lines, line);)
      r.answers.push_back(nlohmann::json::parse(line, nullptr, false));
    r.err = ReadFile(temp.File("err"));
    return r;
  }

  std::unique_ptr<server::SqliteStore> OpenDb() {
    std::string error;
    auto store = server::SqliteStore::Open(Db(), error);
    EXPECT_TRUE(store) << error;
    return store;
  }

  // Takes the gift of the first start, then wins level 1 the way the tutorial leads it; the
  // win screen advances to level 2.
  static std::string WinLevelOne() {
    return "tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn\nwait 0.5\ntap " + kBoard +
           "Glass2\nwait 0.3\ntap " + kBoard + "Glass1\nwait 1\n" + "tap " + kBoard +
           "Glass2\nwait 0.3\ntap " + kBoard + "Glass0\nwait 3\n";
  }

  eng::test::TempDir temp;
  std::unique_ptr<ServerProcess> server;
};

// A new player is given an account id and adopts it quietly; a win is uploaded with its
// level time; a fresh install on the same device gets that progress back, with the notice.
TEST_F(PairTest, ProgressFollowsTheDeviceToAFreshInstall) {
  const GameRun first =
      Game("first", "frames 5\nwait 2\n" + WinLevelOne() + "kv player_data\nkv account_secret\ndump\n");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const StorageData mine = first.Record();
  EXPECT_TRUE(std::regex_match(mine.userId, std::regex("[0-9a-f]{32}"))) << mine.userId;
  EXPECT_EQ(mine.maxLevel, 2);
  EXPECT_FALSE(first.Opened(kNotice)) << "the first account id comes without a notice";
  EXPECT_TRUE(first.Opened("Prefabs/ui/Clear"));
  // The account's secret is kept beside the record, which it leaves as it was.
  EXPECT_EQ(first.Secret().size(), 32u);
  {
    auto db = OpenDb();
    EXPECT_EQ(db->AccountCount(), 1);
    const auto times = db->AllLevelTimes();
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].userId, mine.userId);
    EXPECT_EQ(times[0].level, 1);
    EXPECT_GT(times[0].timeMs, 0);
  }

  // The same device (its id kept in the data folder), a new data folder.
  fs::create_directories(Data("second"));
  fs::copy_file(Data("first") / "android_device_id", Data("second") / "android_device_id");
  // The fresh install's gift shows first; the notice waits for it to close, then shows.
  const GameRun second = Game("second",
                              "frames 5\nwait 4\nkv player_data\nkv account_secret\ndump Main/UIManager\n"
                              "tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn\nframes 2\n"
                              "dump Main/UIManager\n");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const StorageData restored = second.Record();
  EXPECT_EQ(restored.userId, mine.userId);
  EXPECT_EQ(restored.maxLevel, 2);
  EXPECT_EQ(second.Secret(), first.Secret());
  const auto dumps = second.PanelsPerDump();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_TRUE(std::count(dumps[0].begin(), dumps[0].end(), kGift) > 0) << "the gift is shown first";
  EXPECT_EQ(std::count(dumps[0].begin(), dumps[0].end(), kNotice), 0) << "one notice at a time";
  EXPECT_EQ(std::count(dumps[1].begin(), dumps[1].end(), kGift), 0);
  EXPECT_TRUE(std::count(dumps[1].begin(), dumps[1].end(), kNotice) > 0) << "then the notice";
  EXPECT_EQ(OpenDb()->AccountCount(), 1);
}

// Level 2 won with the extra glass reports no time; level 1 before it did. (On the desktop
// platform the rewarded video that pays for the glass is granted at once.)
TEST_F(PairTest, AWinAfterTheExtraGlassReportsNoTime) {
  const std::string ui = "Main/Canvas/uiLayer/";
  const GameRun run = Game("desktop",
                           "frames 5\nwait 1\n" + WinLevelOne() +
                               "tap Main/Canvas/dialogLayer/WinLayer/panel/oneBtn/nextBtn\nwait 1\n"
                               "tap " +
                               ui + "addGlassBtn\nframes 2\ntap " + ui +
                               "addGlassLayer/videoBtn\nwait 1\n"
                               "kv add_glass\n"
                               "tap " +
                               kBoard + "Glass0\nwait 0.3\ntap " + kBoard +
                               "Glass1\nwait 1.5\n"
                               "tap " +
                               kBoard + "Glass0\nwait 0.3\ntap " + kBoard +
                               "Glass2\nwait 3\n"
                               "kv player_data\n",
                           "other");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  bool glassAdded = false;
  for (const auto& a : run.answers) glassAdded = glassAdded || (a.contains("value") && a["value"] == 1);
  EXPECT_TRUE(glassAdded) << "the extra glass was in use on level 2";
  EXPECT_EQ(run.Record().maxLevel, 3) << "level 2 was won";
  const auto times = OpenDb()->AllLevelTimes();
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].level, 1);
}

// With the server gone the game plays on; the upload of the next change fails quietly.
TEST_F(PairTest, WithTheServerStoppedTheGamePlaysOn) {
  ASSERT_EQ(server->Stop(), 0);
  const GameRun run = Game("offline", "frames 5\nwait 1\n" + WinLevelOne() + "kv player_data\nlog\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const StorageData record = run.Record();
  EXPECT_EQ(record.maxLevel, 2);
  EXPECT_EQ(record.userId, "");
  EXPECT_NE(run.err.find("QADEBUG NetManager: UploadPlayerData=False"), std::string::npos);
}

}  // namespace
