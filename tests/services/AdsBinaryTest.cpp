// The ads as a player meets them: the real game binary, headless, acting as an Android phone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

using eng::test::ShellQuote;

// The script's answers, one JSON object per command, and the log.
struct GameRun {
  // Stays -1 unless the game exits by itself, so a run ended by a signal cannot pass for a clean
  // exit.
  int exitCode = -1;
  // In script order, so the answer at index i belongs to the command on line i of the script,
  // counting from zero.
  std::vector<nlohmann::json> answers;
  // Everything the game wrote to standard error, which is where its log lines go.
  std::string err;
};

// The testers' binary: these runs reach their levels through the debug panel.
GameRun RunGame(const eng::test::TempDir& dir, const std::string& args, const std::string& script) {
  // The temporary stream is closed at the end of this statement, so the script is fully on disk
  // before the game opens it.
  std::ofstream(dir.File("script.txt")) << script;
  // The data directory lies inside the test's temporary one, so a run starts without saved
  // progress. `args` goes in unquoted, which lets one string carry several arguments.
  const std::string cmd = ShellQuote(CUPFUL_DEBUG_BINARY) + " --headless --platform android --data-dir " +
                          ShellQuote(dir.File("data")) + " " + args + " --script " +
                          ShellQuote(dir.File("script.txt")) + " > " + ShellQuote(dir.File("out.txt")) +
                          " 2> " + ShellQuote(dir.File("err.txt"));
  // Blocks until the game ends, which is why the scripts finish with quit.
  const int status = std::system(cmd.c_str());
  GameRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(dir.File("out.txt"));
  for (std::string line; std::getline(out, line);)
    r.answers.push_back(nlohmann::json::parse(line, nullptr, false));
  std::ostringstream err;
  // The temporary file stream lives until the end of the statement, long enough for its whole
  // buffer to be copied.
  err << std::ifstream(dir.File("err.txt")).rdbuf();
  r.err = err.str();
  return r;
}

// Counts matches that do not overlap: "aa" is found twice in "aaaa". `part` must not be empty, or
// the search would never move forward.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A first start greets the player with the free background; the tests begin behind it.
constexpr const char* kPastTheGift = "wait 0.5\ntap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn\n";
constexpr const char* kGame = "dump GameManager (Singleton)\n";
constexpr const char* kAds = "dump Main/Canvas/adLayer\n";
// The HUD's restart offer, answered with its video.
constexpr const char* kRestartVideo =
    "tap Main/Canvas/uiLayer/restartBtn\nwait 0.3\ntap Main/Canvas/uiLayer/refreshLayer/videoBtn\n";

// The result refers into `node`, which must outlive it, or to a shared null value when no
// component has that type. Looking up a key in that null throws, so a missing component fails the
// test instead of comparing equal to something.
const nlohmann::json& Component(const nlohmann::json& node, const std::string& type) {
  static const nlohmann::json none;
  for (const auto& c : node["components"])
    if (c.value("type", "") == type) return c;
  return none;
}

// Looks at direct children only and counts active ones only, so a node that is present but hidden
// reads as absent.
bool HasChild(const nlohmann::json& node, const std::string& name) {
  for (const auto& c : node["children"])
    if (c.value("name", "") == name && c.value("active", false)) return true;
  return false;
}

// One row of the level table: how many glasses, and a solution as "0>2 0>1".
struct LevelRow {
  // Stays zero, with an empty solution, when the level is not in the table; callers check the
  // solution before using it.
  int glasses = 0;
  std::vector<std::pair<int, int>> solution;
};

LevelRow ReadLevelRow(int level) {
  std::ifstream table(CUPFUL_LEVEL_TABLE);
  LevelRow row;
  for (std::string line; std::getline(table, line);) {
    // The comma belongs to the match: level 7 looks for "7," and so passes over the rows for 70 or
    // 71.
    if (!line.starts_with(std::to_string(level) + ",")) continue;
    std::vector<std::string> cells;
    std::stringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    // The second cell holds the glass count and the last one the solution, whatever number of
    // cells lies between.
    row.glasses = std::stoi(cells.at(1));
    // Moves are separated by spaces and split at the '>': "0>2" becomes the pair 0, 2. A malformed
    // number throws and ends the test.
    std::stringstream moves(cells.back());
    for (std::string move; moves >> move;)
      row.solution.emplace_back(std::stoi(move.substr(0, move.find('>'))),
                                std::stoi(move.substr(move.find('>') + 1)));
    break;
  }
  return row;
}

// Through the settings and the debug panel to a level, as a tester gets there.
std::string ToLevel(int level) {
  // The waits let each panel open before the next tap, which needs its target to be on screen.
  return "tap Main/Canvas/uiLayer/settingBtn\nwait 0.5\ntap Main/Canvas/dialogLayer/Setup/bg/debugBtn\nwait "
         "0.5\n"
         "tap Main/Canvas/dialogLayer/DebugLayer/bg/input\ntype " +
         std::to_string(level) +
         "\n"
         "tap Main/Canvas/dialogLayer/DebugLayer/bg/toLevelBtn\nwait 1\n";
}

std::string Pour(int src, int des) {
  // The first tap lifts the source and the second names the destination. The longer wait after it
  // lets the pour finish before the next command touches the board.
  return "tap Main/Canvas/gameLayer/Glass" + std::to_string(src) +
         "\nwait 0.4\ntap Main/Canvas/gameLayer/Glass" + std::to_string(des) + "\nwait 1.2\n";
}

TEST(AdsBinary, TheUndoOffersVideoPaysFiveUndosOnlyWhenWatchedToTheEnd) {
  eng::test::TempDir dir;
  std::string script = kPastTheGift;
  // Away from the first level, whose tutorial takes only its own pours.
  const LevelRow seven = ReadLevelRow(7);
  // The loop below reads the first move, so an unread table has to stop the test here.
  ASSERT_FALSE(seven.solution.empty());
  script += "wait 1.5\n" + ToLevel(7);
  // Five pours and five undos use up the free undos.
  for (int i = 0; i < 5; ++i)
    script += Pour(seven.solution[0].first, seven.solution[0].second) +
              "tap Main/Canvas/uiLayer/backBtn\nwait 0.6\n";
  script += kGame;  // 0: all used
  script +=
      "tap Main/Canvas/uiLayer/backBtn\nwait 0.5\ntap Main/Canvas/uiLayer/backFiveLayer/videoBtn\nwait 2\n";
  // Two seconds in, the video is still short of the five that earn its reward.
  script += kAds;  // 1: video on screen
  script += "tap Main/Canvas/adLayer/RewardedVideo/closeBtn\nwait 1.5\n";
  script += kGame;  // 2: closed early
  script +=
      "tap Main/Canvas/uiLayer/backBtn\nwait 0.5\ntap Main/Canvas/uiLayer/backFiveLayer/videoBtn\nwait 5.5\n";
  // 5.5 seconds have passed by now, so the reward is earned before the close.
  script += "tap Main/Canvas/adLayer/RewardedVideo/closeBtn\nwait 0.5\n";
  script += kGame;  // 3: watched
  script += kAds;   // 4: gone
  script += "quit\n";
  const GameRun r = RunGame(dir, "", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> dumps;
  for (const auto& a : r.answers) {
    ASSERT_TRUE(a.value("ok", false)) << a.dump() << "\n" << r.err;
    // Only dumps carry a node, so this list follows the numbers written beside the dump commands
    // in the script.
    if (a.contains("node")) dumps.push_back(a["node"]);
  }
  ASSERT_EQ(dumps.size(), 5u);
  // The field counts undos spent, not undos left: five means none remain, and the reward brings it
  // back to zero.
  EXPECT_EQ(Component(dumps[0], "GameManager")["curBackNum"], 5);
  EXPECT_TRUE(HasChild(dumps[1], "RewardedVideo"));
  EXPECT_EQ(Component(dumps[2], "GameManager")["curBackNum"], 5) << "closing early granted undos";
  EXPECT_EQ(Component(dumps[3], "GameManager")["curBackNum"], 0);
  EXPECT_FALSE(HasChild(dumps[4], "RewardedVideo"));
  EXPECT_EQ(Count(r.err, "QADEBUG AdManager OnRewardedUserEarnedReward"), 1);
  // Both viewings close, but only one earns: hence two closings, one reward and one failure in the
  // log.
  EXPECT_EQ(Count(r.err, "QADEBUG AdManager OnRewardedClosed"), 2);
  EXPECT_EQ(Count(r.err, "QADEBUG WatchAddBack fail"), 1);
}

TEST(AdsBinary, WinningLevelSevenShowsAnInterstitialOverTheNextLevelUntilClosed) {
  const LevelRow seven = ReadLevelRow(7), eight = ReadLevelRow(8);
  ASSERT_FALSE(seven.solution.empty());
  eng::test::TempDir dir;
  std::string script = kPastTheGift;
  script += "wait 1.5\n" + ToLevel(7);
  // Playing the table's solution to its end wins the level, and the win panel then offers the next
  // one.
  for (auto [src, des] : seven.solution) script += Pour(src, des);
  script += "wait 1.5\ntap Main/Canvas/dialogLayer/WinLayer/panel/oneBtn/nextBtn\nwait 0.3\n";
  script += kAds;                                  // 0: the interstitial is up
  script += "tap Main/Canvas/gameLayer/Glass0\n";  // a tap meant for the board
  script += kGame;                                 // 1: it never got there
  script += "tap Main/Canvas/adLayer/Interstitial/closeBtn\nwait 0.5\n";
  script += kAds;                                // 2: gone
  script += kGame;                               // 3: level 8 underneath
  script += "dump Main/Canvas/uiLayer\nquit\n";  // 4: the HUD says so
  const GameRun r = RunGame(dir, "", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> dumps;
  nlohmann::json boardTap;
  for (const auto& a : r.answers) {
    ASSERT_TRUE(a.value("ok", false)) << a.dump() << "\n" << r.err;
    if (a.contains("node")) dumps.push_back(a["node"]);
    // Other taps report a hit too. The one on Glass0 is the only tap between the first and second
    // dumps, so a dump count of one picks it out.
    if (a.contains("hit") && dumps.size() == 1) boardTap = a;
  }
  ASSERT_EQ(dumps.size(), 5u);
  EXPECT_TRUE(HasChild(dumps[0], "Interstitial"));
  EXPECT_EQ(boardTap["hit"], "Main/Canvas/adLayer/Interstitial");
  // -1 means that no glass is lifted.
  EXPECT_EQ(Component(dumps[1], "GameManager")["selectIndex"], -1);
  EXPECT_FALSE(HasChild(dumps[2], "Interstitial"));
  // Level 8's glass count comes from the same table the game is played against, so the board under
  // the ad is checked without a fixed number here.
  EXPECT_EQ(Component(dumps[3], "GameManager")["glasses"].size(), static_cast<size_t>(eight.glasses));
  EXPECT_EQ(Component(dumps[4], "UiLayer")["levelTxt"], "8");
  EXPECT_EQ(Count(r.err, "QADEBUG AdManager OnInterstitialClosed"), 1);
}

TEST(AdsBinary, WithNoFillThePlayerOnlyEverSeesTheTipAndLoadsAreRetried) {
  eng::test::TempDir dir;
  std::string script = kPastTheGift;
  script += std::string("wait 8\n") + kRestartVideo + "dump Main/Canvas/tipLayer\n" + kAds + "ads\nquit\n";
  const GameRun r = RunGame(dir, "--ads fill=0", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Two answers from the gift, one for the wait, three for the restart offer, then the tip dump at
  // 6, the ad layer at 7, the ads state at 8 and quit at 9.
  ASSERT_EQ(r.answers.size(), 10u) << r.err;
  const nlohmann::json tips = r.answers[6]["node"];
  ASSERT_EQ(tips["children"].size(), 1u);
  EXPECT_EQ(tips["children"][0]["children"][0]["text"], "Video is not ready");
  EXPECT_FALSE(HasChild(r.answers[7]["node"], "RewardedVideo"));
  EXPECT_FALSE(HasChild(r.answers[7]["node"], "Banner"));
  const nlohmann::json& state = r.answers[8]["ads"];
  // Nobody is left waiting for a video that will not come.
  EXPECT_EQ(state["rewardPending"], false);
  EXPECT_NE(state["bannerView"], "loaded");
  EXPECT_NE(state["rewardedAd"], "loaded");
  // A second failure can only follow a second request, so two or more show that the load was
  // retried.
  EXPECT_GE(Count(r.err, "[error] QADEBUG AdManager OnBannerFailedToLoad message: No fill"), 2);
  EXPECT_GE(Count(r.err, "[error] QADEBUG AdManager OnInterstitialFailedToLoad message: No fill"), 2);
  EXPECT_GE(Count(r.err, "[error] No fill"), 2);
  EXPECT_EQ(Count(r.err, "QADEBUG UiLayer showRefreshVideo fail"), 1);
}

TEST(AdsBinary, TheAdsCommandChangesTheNetworkAndMakesTheNextShowFail) {
  eng::test::TempDir dir;
  std::string script = kPastTheGift;
  // The first wait lets the video load, so the request further on reaches the show and fails
  // there. The three bad commands come before the good ones to show that they neither end the run
  // nor change anything.
  script += "wait 1.5\nads bogus\nads fail-show x\nads set fill=2\nads set latency=0.5\nads fail-show 1\n";
  script += std::string(kRestartVideo) + "wait 0.2\n" + kAds + "ads\nquit\n";
  const GameRun r = RunGame(dir, "", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.answers.size(), 15u) << r.err;
  // Indexes 3 to 5 are the bad commands, after the gift's two and the wait. Defaulting "ok" to
  // true makes an answer without that field fail the check.
  for (size_t i : {3u, 4u, 5u}) EXPECT_FALSE(r.answers[i].value("ok", true)) << r.answers[i].dump();
  EXPECT_NE(r.answers[5]["error"].get<std::string>().find("fill '2'"), std::string::npos);
  // Fill is still 1 and showfail still 0, so the refused values left no trace; only the latency
  // changed.
  EXPECT_EQ(r.answers[6]["network"], "latency=0.5,fill=1,showfail=0,seed=1,sync=1");
  EXPECT_EQ(r.answers[7]["count"], 1);
  // Index 12 is the ad layer after the failed show: eight commands up to fail-show, three for the
  // offer, one wait.
  EXPECT_FALSE(HasChild(r.answers[12]["node"], "RewardedVideo"));
  EXPECT_EQ(r.answers[13]["ads"]["rewardPending"], false);
  EXPECT_EQ(Count(r.err, "QADEBUG AdManager OnRewardedFailedToShow"), 1);
  EXPECT_EQ(Count(r.err, "QADEBUG UiLayer showRefreshVideo fail"), 1);
}

TEST(AdsBinary, ABadAdsSettingEndsTheRunWithItsReason) {
  eng::test::TempDir dir;
  const GameRun r = RunGame(dir, "--ads fill=2", "quit\n");
  // A bad value on the command line ends the run with code 2, whereas the same value in a script
  // command is only answered with an error.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--ads: fill '2' is not a share from 0 to 1"), std::string::npos) << r.err;
}

}  // namespace
