#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellRun.h"
#include "TempDir.h"

// Runs the real game binary headless, as a tester or CI does.
namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::vector<std::string> out;  // stdout lines
  std::string err;
};

using eng::test::ReadFile;
using eng::test::ShellQuote;

class Binary : public ::testing::Test {
 protected:
  // The binary with a fresh data folder, the script on standard input.
  RunResult Run(const std::string& args, const std::string& script = "") {
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = ShellQuote(CUPFUL_BINARY) + " --data-dir " + ShellQuote((dir / "data").string()) +
                            " " + args + " < " + ShellQuote((dir / "script.txt").string()) + " > " +
                            ShellQuote((dir / "out.txt").string()) + " 2> " +
                            ShellQuote((dir / "err.txt").string());
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(ReadFile(dir / "out.txt"));
    for (std::string line; std::getline(lines, line);) r.out.push_back(line);
    r.err = ReadFile(dir / "err.txt");
    return r;
  }

  static std::string Fixture(const char* name) {
    return ShellQuote(std::string(CUPFUL_E2E_DIR) + "/" + name);
  }

  eng::test::TempDir temp;
  fs::path dir = temp.Path();
};

TEST_F(Binary, ScriptAnswersDumpTapAndQuitOneJsonLineEach) {
  const RunResult r = Run("--headless --resources " + Fixture("fixture") + " --script -",
                          "frames 2\ndump Main/Canvas/title\ntap Main/Canvas/play\nnonsense\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.size(), 5u) << r.err;
  std::vector<nlohmann::json> a;
  for (const std::string& line : r.out) a.push_back(nlohmann::json::parse(line));
  EXPECT_EQ(a[0]["ok"], true);
  const nlohmann::json& title = a[1]["node"];
  EXPECT_EQ(title["name"], "title");
  EXPECT_EQ(title["text"], "Cupful 杯");
  EXPECT_EQ(title["active"], true);
  // 600 canvas units at 540/768 px each, centred.
  EXPECT_NEAR(title["rect"][2].get<double>(), 421.9, 0.1);
  EXPECT_NEAR(title["rect"][0].get<double>(), 59.1, 0.1);
  EXPECT_EQ(a[2]["hit"], "Main/Canvas/play");
  EXPECT_EQ(a[2]["clicked"], true);
  EXPECT_EQ(a[3]["ok"], false);
  EXPECT_EQ(a[4], nlohmann::json::parse(R"({"ok":true})"));
}

TEST_F(Binary, FramesAndScreenshotWriteAPictureOfTheWindowSize) {
  const fs::path shot = dir / "out.png";
  const RunResult r = Run("--headless --resources " + Fixture("fixture") + " --frames 120 --screenshot " +
                          ShellQuote(shot.string()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string png = ReadFile(shot);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  // The IHDR chunk: width then height.
  EXPECT_EQ(be32(16), 540u);
  EXPECT_EQ(be32(20), 960u);
}

TEST_F(Binary, TheGamesOwnMainSceneLoadsAndAnswers) {
  const RunResult r = Run("--headless --script -", "frames 3\ndump\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.size(), 3u) << r.err;
  const nlohmann::json dump = nlohmann::json::parse(r.out[1]);
  ASSERT_EQ(dump["ok"], true);
  bool hasMain = false;
  for (const auto& child : dump["node"]["children"]) hasMain = hasMain || child["name"] == "Main";
  EXPECT_TRUE(hasMain) << r.out[1].substr(0, 400);
}

TEST_F(Binary, StartUpFaultsEndWithAMessageAndAnExitCode) {
  struct Case {
    std::string args;
    int code;
    const char* errPart;
  } cases[] = {
      {"--headless --resources " + Fixture("broken") + " --frames 1", 1, "Scenes/Main"},
      {"--headless --resources " + Fixture("broken") + " --frames 1", 1, "NoSuchWidget"},
      {"--headless --frames 1 --bogus", 2, "unknown option '--bogus'"},
      {"--headless --size 12", 2, "--size"},
      // A folder that does not exist was once taken without a word.
      {"--headless --resources /nonexistent/cupful-resources --frames 1", 2,
       "--resources: '/nonexistent/cupful-resources' is not a folder"},
      {"--headless --resources " + Fixture("fixture") + " --script " + ShellQuote("/nonexistent/script"), 1,
       "/nonexistent/script"},
      // A number too large for a double once escaped the scene reader and aborted the game.
      {"--headless --resources " + Fixture("overflow") + " --frames 1", 1,
       "Template Scenes/Main: not valid JSON"},
      // A malformed level file once left an empty board and exit status 0.
      {"--headless --resources " + Fixture("badlevels") + " --frames 5", 1, "Cfg/levelCfg"},
      {"--headless --resources " + Fixture("badlevels") + " --script -", 1, "more than 4 units"},
      // A broken glass template once left an empty board to play on, with exit status 0.
      {"--headless --resources " + Fixture("badglass") + " --frames 5", 1, "template Prefabs/Glass: "},
      {"--headless --resources " + Fixture("glassless") + " --frames 5", 1,
       "template Prefabs/Glass: no Glass at its root"},
  };
  for (const Case& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << c.args;
  }
}

}  // namespace

namespace {

// Every answer's log lines, joined, from a run whose script ends in `log` and `quit`.
std::string LoggedText(const RunResult& r) {
  std::string all;
  for (const std::string& line : r.out) {
    const nlohmann::json a = nlohmann::json::parse(line, nullptr, false);
    if (a.is_object() && a.contains("lines"))
      for (const auto& l : a["lines"]) all += l.get<std::string>() + "\n";
  }
  return all;
}

std::vector<int> Units(const std::string& dumpLine) {
  const nlohmann::json a = nlohmann::json::parse(dumpLine);
  for (const auto& c : a["node"]["components"])
    if (c["type"] == "Glass") return c["myWaterList"].get<std::vector<int>>();
  return {};
}

}  // namespace

// A first start greets the player with the free-background gift, which a tap closes.
const std::string kCloseGift = "tap Main/Canvas/dialogLayer/Update_Compensation/bg/okBtn\n";

TEST_F(Binary, LevelOneIsPlayedToItsWinWithTapsAndWaits) {
  const std::string board = "Main/Canvas/gameLayer/";
  const RunResult r = Run("--headless --script -", "frames 5\n" + kCloseGift + "tap " + board +
                                                       "Glass2\nwait 0.3\ntap " + board +
                                                       "Glass1\nwait 1\n"
                                                       "tap " +
                                                       board + "Glass2\nwait 0.3\ntap " + board +
                                                       "Glass0\nwait 1.5\n"
                                                       "dump " +
                                                       board + "Glass0\ndump " + board +
                                                       "Glass1\n"
                                                       "dump Main/Canvas/dialogLayer/WinLayer\nlog\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.size(), 15u) << r.err;
  EXPECT_EQ(Units(r.out[10]), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(Units(r.out[11]), (std::vector<int>{2, 2, 2, 2}));
  const std::string log = LoggedText(r);
  // A win without the extra glass reports its time; a second later the win screen is open.
  EXPECT_NE(log.find("QADEBUG NetManager BiLevelTime sendStr:"), std::string::npos) << log;
  const nlohmann::json win = nlohmann::json::parse(r.out[12]);
  ASSERT_EQ(win["ok"], true) << r.out[12];
  bool open = false;
  for (const auto& c : win["node"]["components"])
    if (c["type"] == "WinLayer") open = c["isOpen"] == true && c["curLevel"] == 1;
  EXPECT_TRUE(open) << r.out[12].substr(0, 400);
}

// A new player wins levels 1, 2 and 3 by tapping glasses and the win screen's button: the
// coins go 0 → 25 → 50 → 75 and the HUD's level text follows to 4.
TEST_F(Binary, ThreeWinsFromLevelOneToLevelFourPayTheirCoins) {
  const std::string board = "Main/Canvas/gameLayer/Glass";
  auto pour = [&](int s, int d) {
    return "tap " + board + std::to_string(s) + "\nwait 0.3\ntap " + board + std::to_string(d) + "\nwait 1\n";
  };
  const std::string next = "wait 1.2\ntap Main/Canvas/dialogLayer/WinLayer/panel/oneBtn/nextBtn\nwait 0.2\n";
  const std::string look = "kv player_data\ndump Main/Canvas/uiLayer/levelBg/levelTxt\n";
  // The shipped levels: 1 is the tutorial's two pours; 2 and 3 are solved by pouring glass 0
  // onto glasses 1 and 2.
  const std::string script = "frames 5\n" + kCloseGift + pour(2, 1) + pour(2, 0) + next + look + pour(0, 1) +
                             pour(0, 2) + next + look + pour(0, 1) + pour(0, 2) + next + look + "quit\n";
  const RunResult r = Run("--headless --script -", script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> records;
  std::vector<std::string> levelTexts;
  for (const std::string& line : r.out) {
    const nlohmann::json a = nlohmann::json::parse(line);
    ASSERT_EQ(a["ok"], true) << line;
    if (a.contains("value") && a["value"].is_string())
      records.push_back(nlohmann::json::parse(a["value"].get<std::string>()));
    if (a.contains("node")) levelTexts.push_back(a["node"]["text"].get<std::string>());
  }
  ASSERT_EQ(records.size(), 3u) << r.err;
  ASSERT_EQ(levelTexts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("win " + std::to_string(i + 1));
    EXPECT_EQ(records[i]["coin"], 25 * static_cast<int>(i + 1));
    EXPECT_EQ(records[i]["curLevel"], static_cast<int>(i + 2));
    EXPECT_EQ(levelTexts[i], std::to_string(i + 2));
  }
}

// The same session played twice, drawing only what changed and drawing every changed frame
// whole: the screenshots along the way (the gift, a glass lifted, a pour in flight and landed,
// the win screen opening) are the same bytes, and the log says which way each run drew.
TEST_F(Binary, ScreenshotsDrawnInChangedRegionsAreThoseOfFullRedraws) {
  const std::string board = "Main/Canvas/gameLayer/";
  int shot = 0;
  const auto script = [&](const std::string& run) {
    std::string s;
    shot = 0;
    const auto screenshot = [&] {
      return "screenshot " + (dir / (run + std::to_string(shot++) + ".png")).string() + "\n";
    };
    s += "frames 5\n" + screenshot() + kCloseGift + screenshot();
    s += "tap " + board + "Glass2\nwait 0.3\n" + screenshot();
    s += "tap " + board + "Glass1\nwait 0.2\n" + screenshot() + "wait 0.8\n" + screenshot();
    s += "tap " + board + "Glass2\nwait 0.3\ntap " + board + "Glass0\nwait 1.2\n" + screenshot();
    return s + "wait 0.3\n" + screenshot() + "quit\n";
  };
  const RunResult regions = Run("--headless --script -", script("regions"));
  ASSERT_EQ(regions.exitCode, 0) << regions.err;
  EXPECT_NE(regions.err.find("Drawing: changed regions only"), std::string::npos) << regions.err;
  fs::remove_all(dir / "data");
  const RunResult whole = Run("--headless --full-redraw --script -", script("whole"));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_NE(whole.err.find("Drawing: whole frames (full redraw asked for)"), std::string::npos) << whole.err;
  for (int i = 0; i < shot; ++i) {
    const std::string a = ReadFile(dir / ("regions" + std::to_string(i) + ".png"));
    ASSERT_FALSE(a.empty()) << "screenshot " << i;
    EXPECT_TRUE(a == ReadFile(dir / ("whole" + std::to_string(i) + ".png"))) << "screenshot " << i;
  }
}

TEST_F(Binary, TheUndoKeyTakesBackThePour) {
  const std::string glass = "Main/Canvas/gameLayer/Glass2";
  const RunResult r =
      Run("--headless --script -", "frames 5\n" + kCloseGift + "tap " + glass +
                                       "\nwait 0.3\ntap Main/Canvas/gameLayer/Glass1\nwait 1\n"
                                       "dump " +
                                       glass + "\nkey u\nwait 0.5\ndump " + glass + "\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.size(), 11u) << r.err;
  EXPECT_EQ(Units(r.out[6]), (std::vector<int>{1}));
  EXPECT_EQ(Units(r.out[9]), (std::vector<int>{1, 2}));
}

// A store that is no database (or is damaged) once ended every start; now it is kept aside
// whole and the game plays on a new store. Where a new file would not help, the game ends
// and touches nothing.
TEST_F(Binary, AnUnreadableStoreIsMovedAsideAndTheGamePlaysOnANewOne) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  const std::string garbage = "not a database at all\n" + std::string(5000, 'q');
  std::ofstream(data / "prefs.db", std::ios::binary) << garbage;
  std::ofstream(data / "prefs.db-wal", std::ios::binary) << "journal";
  const RunResult r = Run("--headless --script -", "frames 3\nkv player_data\nquit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.out.size(), 3u) << r.err;
  const nlohmann::json kv = nlohmann::json::parse(r.out[1]);
  ASSERT_TRUE(kv["value"].is_string()) << r.out[1];
  EXPECT_NE(kv["value"].get<std::string>().find("\"maxLevel\":1"), std::string::npos);
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.path().filename().string().starts_with("prefs.db.unreadable-"))
      aside.push_back(entry.path().string());
  std::sort(aside.begin(), aside.end());
  // The file, its -shm (SQLite makes one while it looks) and its -wal.
  ASSERT_EQ(aside.size(), 3u) << r.err;
  EXPECT_EQ(ReadFile(aside[0]), garbage);
  EXPECT_EQ(aside[1], aside[0] + "-shm");
  EXPECT_EQ(ReadFile(aside[2]), "journal");
  EXPECT_NE(r.err.find((data / "prefs.db").string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(aside[0]), std::string::npos) << r.err;

  // The data folder is a file: no new store can help, nothing is changed.
  fs::remove_all(data);
  std::ofstream(data) << "a file where the folder should be";
  const RunResult blocked = Run("--headless --frames 2");
  EXPECT_EQ(blocked.exitCode, 1) << blocked.err;
  EXPECT_EQ(ReadFile(data), "a file where the folder should be");
}

namespace {

// Two games on one data folder overwrote each other's progress (a stale instance wrote 4970
// coins over 4920). The second refuses at start; a lock left by a game that has ended does
// not block.
TEST_F(Binary, ASecondGameOnTheSameDataFolderIsRefused) {
  const fs::path data = dir / "data";
  const RunResult first = Run("--headless --frames 2");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(fs::exists(data / "cupful.lock")) << "the lock file is left behind";

  // A game that stays up: its script waits on a pipe until it is told to quit.
  const std::string cmd = ShellQuote(CUPFUL_BINARY) + " --headless --data-dir " + ShellQuote(data.string()) +
                          " --script - > " + ShellQuote((dir / "running.txt").string()) + " 2>&1";
  FILE* running = popen(cmd.c_str(), "w");
  ASSERT_NE(running, nullptr);
  std::fputs("frames 2\nkv player_data\n", running);
  std::fflush(running);
  // Up once it has answered.
  for (int i = 0; i < 500 && ReadFile(dir / "running.txt").find("\"value\"") == std::string::npos; ++i)
    usleep(10'000);

  const RunResult second = Run("--headless --frames 2");
  std::fputs("quit\n", running);
  const int firstStatus = pclose(running);
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_NE(second.err.find("another Cupful is already running on the data folder \"" + data.string() + "\""),
            std::string::npos)
      << second.err;
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << ReadFile(dir / "running.txt");

  // The first has ended: its lock file is still there and blocks nothing.
  const RunResult third = Run("--headless --frames 2");
  EXPECT_EQ(third.exitCode, 0) << third.err;
}

}  // namespace
