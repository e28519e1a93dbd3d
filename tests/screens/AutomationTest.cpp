#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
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
                                      std::string& err, const char* binary = CUPFUL_BINARY,
                                      const std::string& options = "") {
  std::ofstream(dir.File("script.txt")) << script << "quit\n";
  const std::string cmd = std::string("'") + binary + "' --headless --data-dir '" + dir.File("data") + "' " +
                          options + " --script - < '" + dir.File("script.txt") + "' > '" +
                          dir.File("out.txt") + "' 2> '" + dir.File("err.txt") + "'";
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

// Every active node that a player sees (a picture, a text or a button) in a dumped subtree,
// by its path with each child's index, leaving out backdrops that cover the whole screen's
// height on purpose: the top of its rect in pixels.
void SeenTops(const nlohmann::json& node, const std::string& path, float screenHeight,
              std::map<std::string, float>& out) {
  if (!node.value("active", false)) return;
  bool seen = false;
  for (const auto& c : node["components"]) {
    const std::string type = c["type"];
    seen = seen || type == "Image" || type == "Text" || type == "Button";
  }
  if (seen && node["rect"][3].get<float>() < screenHeight * 0.9f) out[path] = node["rect"][1].get<float>();
  int index = 0;
  for (const auto& child : node["children"])
    SeenTops(child, path + "/" + child["name"].get<std::string>() + "#" + std::to_string(index++),
             screenHeight, out);
}

// With a 40-unit notch the HUD moved down but the level-1 tutorial card stayed under the level
// button, and no panel moved at all (the shop's close button stayed at 28.8 px, its margin
// eaten by the notch). For notches of 0, 30 and 40, reported at start (an Android phone) or
// later by the native side, the HUD with its tutorial card, the gift, the settings, the level
// list, the shop and the win screen keep everything they show below the notch, each with the
// margin it has on a screen without one (up to the HUD's own 30 units).
TEST(PanelAutomation, PanelsAndTheTutorialCardUnderTheNotch) {
  constexpr float kScreenW = 540.0f, kScreenH = 960.0f;
  // On a 540-pixel phone a reference unit is 540/768 of a pixel.
  constexpr float kUnit = kScreenW / 768.0f;
  const std::string d = kDialogs;
  const std::string hud = "Main/Canvas/uiLayer/";
  const std::string board = "Main/Canvas/gameLayer/";
  // The level-1 script: glass 2 onto 1, then 2 onto 0 wins.
  const std::string pours = "tap " + board + "Glass2\nwait 0.3\ntap " + board + "Glass1\nwait 1\ntap " +
                            board + "Glass2\nwait 0.3\ntap " + board + "Glass0\nwait 3\n";
  struct Route {
    const char* what;
    std::string options;
    bool native;
  };
  for (const Route& route : {Route{"an Android phone", "--platform android --notch ", false},
                             Route{"the native message", "--platform other", true}}) {
    std::map<std::string, float> noNotch;
    for (int notch : {0, 30, 40}) {
      SCOPED_TRACE(std::string(route.what) + ", notch " + std::to_string(notch));
      eng::test::TempDir dir;
      std::string err;
      const std::string arrive =
          route.native ? "native SetNotchHeight " + std::to_string(notch) + "\nframes 2\n" : "";
      const std::string script =
          "frames 5\n" + arrive + "dump " + d + "Update_Compensation\n" + "tap " + d +
          "Update_Compensation/bg/okBtn\nframes 30\n" + "dump Main/Canvas/uiLayer\n" + "tap " + hud +
          "settingBtn\nframes 2\ndump " + d + "Setup\ntap " + d + "Setup/bg/closeBtn\n" + "tap " + hud +
          "levelBtn\nframes 2\ndump " + d + "CheckPoint\ntap " + d + "CheckPoint/bg/closeBtn\n" + "tap " +
          hud + "shopBtn\nframes 30\ndump " + d + "ShopLayer\ntap " + d + "ShopLayer/top/closeBtn\n" +
          "frames 30\n" + pours + "dump " + d + "WinLayer\n";
      const auto a = RunScript(dir, script, err, CUPFUL_BINARY,
                               route.options + (route.native ? "" : std::to_string(notch)));
      ASSERT_FALSE(a.empty()) << err;
      for (const auto& answer : a) ASSERT_EQ(answer["ok"], true) << answer.dump();
      std::map<std::string, float> tops;
      int dumps = 0;
      for (const auto& answer : a) {
        if (!answer.contains("node")) continue;
        ++dumps;
        SeenTops(answer["node"], answer["node"]["name"], kScreenH, tops);
      }
      EXPECT_EQ(dumps, 6);
      const float notchPx = static_cast<float>(notch) * kUnit;
      if (notch == 0) noNotch = tops;
      for (const auto& [path, top] : tops) {
        const auto was = noNotch.find(path);
        if (was == noNotch.end()) continue;
        EXPECT_GE(top - notchPx, std::min(was->second, 30.0f * kUnit) - 0.5f) << path << " in the notch";
      }
      EXPECT_GT(tops.size(), 50u);
      // The tutorial card stays clear of the HUD's top row.
      float rowBottom = 0.0f;
      for (const char* button : {"settingBtn#1", "levelBtn#2", "shopBtn#5"}) {
        const auto it = tops.find(std::string("uiLayer/") + button);
        ASSERT_NE(it, tops.end()) << button;
        rowBottom = std::max(rowBottom, it->second + 100.0f * kUnit);
      }
      const auto card = tops.find("uiLayer/guideImg#0");
      ASSERT_NE(card, tops.end()) << "no tutorial card on level 1";
      EXPECT_GE(card->second, rowBottom - 0.5f) << "the top row overlaps the tutorial card";
    }
  }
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

// Whether the ray from `from` through `to` meets the rectangle [x, y, w, h].
bool RayMeets(const nlohmann::json& from, const nlohmann::json& to, const nlohmann::json& rect) {
  const float ox = from[0], oy = from[1];
  const float dx = to[0].get<float>() - ox, dy = to[1].get<float>() - oy;
  float near = 0.0f, far = 1e9f;
  const float lo[2] = {rect[0], rect[1]};
  const float hi[2] = {lo[0] + rect[2].get<float>(), lo[1] + rect[3].get<float>()};
  const float o[2] = {ox, oy}, d[2] = {dx, dy};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(d[axis]) < 1e-6f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
  }
  return near <= far;
}

// The level-8 balloon "A free gift is waiting in the shop!" pointed at the level label and
// the "Enjoy!" balloon at the shop's title, while the finger pointed at the shop button and
// the close button. On every screen shape, each balloon's tail starts on the balloon, pokes
// out of it, and points at the finger's target.
TEST(PanelAutomation, BalloonTailsPointedAwayFromTheFingersTarget) {
  const std::string mask = "Main/Canvas/guideMask/";
  for (const char* size : {"540x960", "450x1000", "360x640", "768x1024"}) {
    SCOPED_TRACE(size);
    eng::test::TempDir dir;
    std::string err;
    // A first start, then a player on level 8 who never had a ticket.
    auto first =
        RunScript(dir, std::string("frames 5\ntap ") + kDialogs + "Update_Compensation/bg/okBtn\nframes 5\n",
                  err, CUPFUL_BINARY, std::string("--size ") + size);
    ASSERT_FALSE(first.empty()) << err;
    const std::string db = dir.File("data") + "/prefs.db";
    const std::string edit = "sqlite3 '" + db +
                             "' \"update prefs set value = json_set(value, '$.curLevel', 8, '$.maxLevel', 8) "
                             "where key = 'player_data'\"";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    const auto a = RunScript(dir,
                             "frames 30\ndump Main/UIManager\n"  // 1: the shop button
                             "tap " +
                                 mask + "shopBtn\nframes 60\ntap " + mask + "tab3\nframes 90\ntap " + mask +
                                 "buyBtn\nframes 60\ndump Main/UIManager\n",  // 8: the close button
                             err, CUPFUL_BINARY, std::string("--ads fill=0 --size ") + size);
    ASSERT_EQ(a.size(), 10u) << err;
    for (const auto& answer : a) ASSERT_EQ(answer["ok"], true) << answer.dump();
    struct Step {
      size_t answer;
      const char* target;
      int balloon;
    } steps[] = {{1, "shopBtn", 0}, {8, "closeBtn", 1}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.target);
      const nlohmann::json& manager = ComponentOf(a[step.answer]["node"], "UIManager");
      ASSERT_EQ(manager["guideTarget"], step.target);
      const nlohmann::json& tip = manager["guideTip"];
      ASSERT_TRUE(tip.is_object()) << manager.dump();
      EXPECT_EQ(tip["index"], step.balloon);
      const nlohmann::json& base = tip["tailBase"];
      const nlohmann::json& end = tip["tailTip"];
      const nlohmann::json& body = tip["rect"];
      auto inside = [&body](const nlohmann::json& p, float slack) {
        return p[0].get<float>() >= body[0].get<float>() - slack &&
               p[0].get<float>() <= body[0].get<float>() + body[2].get<float>() + slack &&
               p[1].get<float>() >= body[1].get<float>() - slack &&
               p[1].get<float>() <= body[1].get<float>() + body[3].get<float>() + slack;
      };
      EXPECT_TRUE(inside(base, 0.5f)) << "the tail starts off the balloon " << tip.dump();
      EXPECT_FALSE(inside(end, 0.0f)) << "the tail stays inside the balloon " << tip.dump();
      EXPECT_TRUE(RayMeets(base, end, tip["targetRect"])) << "the tail points elsewhere " << tip.dump();
    }
  }
}

// A tester presses the hint with the desktop key H and reads where it points from the dump: on
// the first level (2 onto 1, then 2 onto 0 wins) the free hint shows the first pour of that
// line, the spinner gone; no pour has lost the board, so no verdict. With "--solver sync" the
// answer lands on the frame that asks, as it must for a script that reads it a frame later.
TEST(HintAutomation, TheKeyHShowsTheHintAndTheDumpSaysWhere) {
  eng::test::TempDir dir;
  std::string err;
  const auto a = RunScript(dir,
                           std::string("frames 5\ntap ") + kDialogs +
                               "Update_Compensation/bg/okBtn\nframes 5\nkey h\nwait 1\n"
                               "dump GameManager (Singleton)\ndump Main/Canvas/uiLayer\n",
                           err, CUPFUL_BINARY, "--solver sync");
  ASSERT_EQ(a.size(), 8u) << err;
  for (const auto& answer : a) ASSERT_EQ(answer["ok"], true) << answer.dump();
  const nlohmann::json game = ComponentOf(a[5]["node"], "GameManager");
  EXPECT_EQ(game["hint"]["state"], "shown") << game.dump();
  EXPECT_EQ(game["hint"]["src"], 2);
  EXPECT_EQ(game["hint"]["des"], 1);
  EXPECT_EQ(game["hint"]["free"], false);
  EXPECT_EQ(game["deadEnd"]["verdict"], "none");
  const nlohmann::json hud = ComponentOf(a[6]["node"], "UiLayer");
  EXPECT_EQ(hud["hintSpinner"], false);
  EXPECT_EQ(hud["hintFree"], false);
}

}  // namespace
