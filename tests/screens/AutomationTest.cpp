#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TempDir.h"

// The real binary driven by its automation mode, as a tester drives it: the panels are
// reached by taps on their paths and show their state in `dump`.
namespace {

namespace fs = std::filesystem;

std::vector<nlohmann::json> RunScript(const eng::test::TempDir& dir, const std::string& script,
                                      std::string& err, const char* binary = CUPFUL_BINARY) {
  std::ofstream(dir.File("script.txt")) << script << "quit\n";
  const std::string cmd = std::string("'") + binary + "' --headless --data-dir '" + dir.File("data") +
                          "' --script - < '" + dir.File("script.txt") + "' > '" + dir.File("out.txt") +
                          "' 2> '" + dir.File("err.txt") + "'";
  const int status = std::system(cmd.c_str());
  std::ifstream errIn(dir.File("err.txt"));
  std::stringstream ss;
  ss << errIn.rdbuf();
  err = ss.str();
  std::vector<nlohmann::json> answers;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return answers;
  std::ifstream in(dir.File("out.txt"));
  for (std::string line; std::getline(in, line);) answers.push_back(nlohmann::json::parse(line));
  return answers;
}

// The first component of a type in a dumped node.
nlohmann::json ComponentOf(const nlohmann::json& node, const std::string& type) {
  for (const auto& c : node["components"])
    if (c["type"] == type) return c;
  return nullptr;
}

constexpr const char* kDialogs = "Main/Canvas/dialogLayer/";
// A first start's gift closed, then the settings opened from the HUD: answers 0 to 3.
const std::string kToTheSettings = std::string("frames 5\n") + "tap " + kDialogs +
                                   "Update_Compensation/bg/okBtn\n" + "tap Main/Canvas/uiLayer/settingBtn\n" +
                                   "frames 1\n";

TEST(PanelAutomation, SettingsAndLevelListAreDrivenByTapsAndDumped) {
  eng::test::TempDir dir;
  std::string err;
  const std::string d = kDialogs;
  const auto a = RunScript(dir,
                           kToTheSettings + "tap " + d +
                               "Setup/bg/musicRow/musicSlider\n"  // 4: the middle
                               "tap " +
                               d +
                               "Setup/bg/virateRow/virateBtn\n"  // 5
                               "dump " +
                               d +
                               "Setup\n"                   // 6
                               "dump Main/AudioManager\n"  // 7
                               "tap " +
                               d +
                               "Setup/bg/closeBtn\n"                 // 8
                               "kv setting_music_volume\n"           // 9
                               "kv setting_virate_close\n"           // 10
                               "tap Main/Canvas/uiLayer/levelBtn\n"  // 11
                               "frames 1\n"                          // 12
                               "dump " +
                               d + "CheckPoint\n",  // 13
                           err);
  ASSERT_EQ(a.size(), 15u) << err;
  for (const auto& answer : a) EXPECT_EQ(answer["ok"], true) << answer.dump();

  const nlohmann::json setting = ComponentOf(a[6]["node"], "SettingLayer");
  EXPECT_NEAR(setting["music"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(setting["vibration"], false);
  EXPECT_EQ(setting["viratePicture"], "UIpicture/setup_vibrate_close");
  const nlohmann::json audio = ComponentOf(a[7]["node"], "AudioManager");
  EXPECT_NEAR(audio["musicPlayerVolume"].get<double>(), 0.5, 0.02) << "live";
  EXPECT_EQ(audio["musicVolume"], 1.0) << "not yet stored";
  EXPECT_EQ(audio["music"], "Music/game");

  EXPECT_NEAR(std::stod(a[9]["value"].dump()), 0.5, 0.02) << a[9].dump();
  EXPECT_EQ(a[10]["value"].dump(), "1");

  const nlohmann::json& list = a[13]["node"];
  const nlohmann::json scroll = ComponentOf(list, "AutoScrollView");
  EXPECT_EQ(scroll["offset"], 0.0);
  ASSERT_FALSE(scroll["bound"].empty());
  EXPECT_EQ(scroll["bound"][0], 1);
}

TEST(PanelAutomation, TheDebugPanelIsReachedByTapsAndTypedInto) {
  eng::test::TempDir dir;
  std::string err;
  const std::string d = kDialogs;
  const auto a = RunScript(dir,
                           kToTheSettings + "tap " + d +
                               "Setup/bg/debugBtn\n"  // 4
                               "frames 1\n"           // 5
                               "tap " +
                               d +
                               "DebugLayer/bg/input\n"  // 6
                               "type -5\n"              // 7
                               "tap " +
                               d +
                               "DebugLayer/bg/setCoinBtn\n"  // 8
                               "dump " +
                               d +
                               "DebugLayer\n"       // 9
                               "kv player_data\n",  // 10
                           err, CUPFUL_DEBUG_BINARY);
  ASSERT_EQ(a.size(), 12u) << err;
  for (const auto& answer : a) EXPECT_EQ(answer["ok"], true) << answer.dump();
  const nlohmann::json debug = ComponentOf(a[9]["node"], "DebugLayer");
  EXPECT_EQ(debug["input"], "-5");
  EXPECT_EQ(nlohmann::json::parse(a[10]["value"].get<std::string>())["coin"], -5) << a[10].dump();
}

// The player's binary and the testers' one, from one build: only the testers' settings show
// the debug button, and only a tap there opens the debug panel.
TEST(PanelAutomation, OnlyTheTestersBinaryShowsTheDebugButton) {
  struct Case {
    const char* binary;
    bool debug;
  } cases[] = {{CUPFUL_BINARY, false}, {CUPFUL_DEBUG_BINARY, true}};
  for (const Case& c : cases) {
    eng::test::TempDir dir;
    std::string err;
    const std::string d = kDialogs;
    const auto a = RunScript(dir,
                             kToTheSettings + "dump " + d + "Setup/bg/debugBtn\n" +  // 4
                                 "tap " + d + "Setup/bg/debugBtn\n" +                // 5
                                 "frames 1\n" +                                      // 6
                                 "dump " + d + "DebugLayer\n",                       // 7
                             err, c.binary);
    ASSERT_EQ(a.size(), 9u) << c.binary << "\n" << err;
    EXPECT_EQ(a[4]["node"]["active"], c.debug) << c.binary << " " << a[4].dump().substr(0, 300);
    EXPECT_EQ(a[7]["ok"], c.debug) << c.binary << " " << a[7].dump().substr(0, 300);
  }
}

}  // namespace
