#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/platform/KvStore.h"
#include "puzzle/ElementCfg.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every picture under the node, depth first.
void Pictures(const nlohmann::json& node, std::vector<std::string>& out) {
  if (node.contains("image") && node["image"].is_string() && node["active"] == true)
    out.push_back(node["image"]);
  if (node.contains("children"))
    for (const auto& c : node["children"]) Pictures(c, out);
}

nlohmann::json Component(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node["components"])
    if (c["type"] == type) return c;
  return nullptr;
}

// Runs the binary headless on a data folder holding `record` (a new player's fields changed by
// it) with the automation script; every answer must be ok.
std::vector<nlohmann::json> RunGame(const eng::test::TempDir& dir, const nlohmann::json& changes,
                                    const std::string& script) {
  {
    std::string error;
    auto store = eng::KvStore::Open(dir.File("prefs.db"), error);
    EXPECT_TRUE(store) << error;
    if (!store) return {};
    nlohmann::ordered_json record = {{"deviceId", "e2e"},
                                     {"userId", ""},
                                     {"platform", "other"},
                                     {"maxLevel", 3},
                                     {"curLevel", 3},
                                     {"coin", 0},
                                     {"ver", 0},
                                     {"appleId", ""},
                                     {"curElement", 1},
                                     {"curBg", 1},
                                     {"freeBgId", 9},
                                     {"freeBgTime", static_cast<int32_t>(std::time(nullptr))},
                                     {"deviceList", nlohmann::json::array()},
                                     {"elementList", nlohmann::json::array()},
                                     {"bgList", nlohmann::json::array()},
                                     {"buyIdList", {1}},
                                     {"buyTimeList", {1}}};
    for (const auto& [key, value] : changes.items()) record[key] = value;
    EXPECT_TRUE(store->SetString("player_data", record.dump()));
  }
  std::ofstream(dir.File("script.txt")) << script << "quit\n";
  const std::string cmd = std::string("'") + CUPFUL_BINARY + "' --headless --data-dir '" +
                          dir.Path().string() + "' --script - < '" + dir.File("script.txt") + "' > '" +
                          dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir.File("err.txt"));
  std::vector<nlohmann::json> answers;
  std::istringstream lines(ReadAll(dir.File("out.txt")));
  for (std::string line; std::getline(lines, line);) {
    answers.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(answers.back()["ok"], true) << line;
  }
  return answers;
}

const std::string kShop = "Main/Canvas/dialogLayer/ShopLayer";

// A player with 2,500 coins opens the shop from the HUD, buys a skin and a background, chooses
// both and closes the shop: the board's units are drawn in the new skin and the new
// background is on screen.
TEST(ShopBinary, BoughtSkinAndBackgroundShowOnTheBoardAfterClose) {
  eng::test::TempDir dir;
  const std::string cup = kShop + "/viewport/viewRoot/cupPage";
  const std::string bg = kShop + "/viewport/viewRoot/bgPage";
  const std::vector<nlohmann::json> answers =
      RunGame(dir, {{"coin", 2500}},
              "frames 5\n"
              "tap Main/Canvas/uiLayer/shopBtn\nframes 2\n"
              "tap " +
                  cup +
                  "/actions/buyBtn\nframes 2\n"
                  "tap Main/Canvas/dialogLayer/Shop_yuansu_Claim/panel/confirmBtn\nframes 2\n"
                  "tap " +
                  cup +
                  "/list/listRoot/ShopCupItem#1\n"
                  "tap " +
                  kShop +
                  "/tabs/tab2\nwait 0.3\n"
                  "tap " +
                  bg +
                  "/actions/buyBtn\nframes 2\n"
                  "tap Main/Canvas/dialogLayer/Shop_bg_Claim/panel/confirmBtn\nframes 2\n"
                  "tap " +
                  bg +
                  "/list/listRoot/ShopBgItem#1\n"
                  "tap " +
                  kShop +
                  "/top/closeBtn\nframes 2\n"
                  "kv player_data\n"
                  "dump Main/Canvas/gameLayer\n"
                  "dump Main/UIManager\n"
                  "dump Main/Canvas/bg\n");
  ASSERT_EQ(answers.size(), 22u);
  // The last four answers before quit: the record, the board, the screen manager, the background.
  const size_t kv = answers.size() - 5;
  const nlohmann::json record = nlohmann::json::parse(answers[kv]["value"].get<std::string>());
  EXPECT_EQ(record["coin"], 500);
  ASSERT_EQ(record["elementList"].size(), 1u);
  ASSERT_EQ(record["bgList"].size(), 1u);
  const int skin = record["elementList"][0];
  const int background = record["bgList"][0];
  EXPECT_EQ(record["curElement"], skin);
  EXPECT_EQ(record["curBg"], background);

  std::vector<std::string> units;
  Pictures(answers[kv + 1]["node"], units);
  const std::string skinName = ElementCfgRows()[static_cast<size_t>(skin - 1)].name;
  int inNewSkin = 0;
  for (const std::string& p : units) {
    if (p.find("UIpicture/" + ElementCfgRows()[0].name + "_") == 0)
      ADD_FAILURE() << "a unit still in skin 1: " << p;
    if (p.find("UIpicture/" + skinName + "_") == 0) ++inNewSkin;
  }
  EXPECT_GT(inNewSkin, 0) << "no unit drawn in skin " << skin;

  EXPECT_EQ(Component(answers[kv + 2]["node"], "UIManager")["curBgId"], background);
  const nlohmann::json& bgNode = answers[kv + 3]["node"];
  if (background == 7) {
    // The animated background stands in front of the picture.
    EXPECT_EQ(bgNode["children"][0]["active"], true);
  } else {
    EXPECT_EQ(bgNode["image"], "UIpicture/game_bg_0" + std::to_string(background));
  }
}

// A level-8 player who never had a ticket is led by the finger from the HUD's shop button to
// the ticket tab and a free ticket, then to the close button, and plays on without ads.
TEST(ShopBinary, TicketTutorialLeadsFromTheHudToAFreeTicket) {
  eng::test::TempDir dir;
  const std::string ads = "dump AdManager (Singleton)\n";
  // Answers 2 and 9 show the banner before and after the free ticket, 10 the shop, 13 the
  // record and 14 the screen manager after the close.
  const std::string script = "frames 5\nwait 1.5\n" + ads +
                             "tap Main/Canvas/guideMask/shopBtn\nframes 3\n"
                             "tap Main/Canvas/guideMask/tab3\nwait 0.4\n"
                             "tap Main/Canvas/guideMask/buyBtn\nwait 1.2\n" +
                             ads + "dump " + kShop +
                             "\n"
                             "tap Main/Canvas/guideMask/closeBtn\nframes 2\n"
                             "kv player_data\n"
                             "dump Main/UIManager\n";
  const std::vector<nlohmann::json> answers = RunGame(dir,
                                                      {{"maxLevel", 8},
                                                       {"curLevel", 8},
                                                       {"buyIdList", nlohmann::json::array()},
                                                       {"buyTimeList", nlohmann::json::array()}},
                                                      script);
  ASSERT_EQ(answers.size(), 16u);
  EXPECT_EQ(Component(answers[2]["node"], "AdManager")["bannerView"], "loaded");
  EXPECT_NE(Component(answers[9]["node"], "AdManager")["bannerView"], "loaded");
  EXPECT_EQ(Component(answers[10]["node"], "ShopLayer")["guideTarget"], 2);
  const nlohmann::json record = nlohmann::json::parse(answers[13]["value"].get<std::string>());
  EXPECT_EQ(record["buyIdList"], nlohmann::json::array({1}));
  EXPECT_EQ(record["coin"], 0);
  const nlohmann::json ui = Component(answers[14]["node"], "UIManager");
  EXPECT_EQ(ui["panels"], nlohmann::json::array());
  ASSERT_TRUE(ui.contains("guideTarget")) << ui.dump();
  EXPECT_TRUE(ui["guideTarget"].is_null()) << ui.dump();
  EXPECT_EQ(ui["mask"], false);
}

}  // namespace
