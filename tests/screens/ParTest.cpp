#include <nlohmann/json.hpp>

#include <map>
#include <utility>
#include <vector>

#include "ScreensEnv.h"
#include "screens/LevelItem.h"
#include "screens/WinLayer.h"
#include "storage/BestPoursManager.h"

namespace screens_test {
namespace {

// data/par: the pars of its levels are their fewest pours, as a breadth-first count gives them.
enum ParLevel : int {
  kSevenPours = 2,  // [1,2,1,2] [2,1,2,1] [] []: par 7, proven
  kNoPar = 3,       // [1,1,1] [1]: no par recorded
  kUnproven = 4,    // [1,1] [1] [1]: won in 2, its par 3 not proven
  kWrongPar = 6,    // the same, its par 3 wrongly marked proven
};
using Line = std::vector<std::pair<int, int>>;
const Line kSevenPourLine{{0, 2}, {1, 0}, {1, 2}, {0, 1}, {0, 2}, {1, 0}, {1, 2}};

constexpr const char* kWin = "Main/Canvas/dialogLayer/WinLayer/panel/";

class ParTest : public ScreensEnv {
 protected:
  ParTest() { levelData = SCREENS_TEST_DATA "/par"; }

  // The extra glass for its 50 coins, through its offer.
  void AddTheExtraGlass() {
    TapHud("addGlassBtn");
    TapHud("addGlassLayer/coinBtn");
    Step(0.5f);
    ASSERT_EQ(game->glassList.size(), 5u);
  }
  void Play(const Line& line) {
    for (const auto& [s, d] : line) PourAndLand(s, d);
  }
  // What `dump` tells of the board.
  nlohmann::json BoardDump() const {
    nlohmann::json out;
    game->Dump(out);
    return out;
  }
  int Pours() const { return BoardDump()["pours"].get<int>(); }
  WinLayer* Win() const { return dynamic_cast<WinLayer*>(ui->GetPanel(WinLayer::skinPath)); }
  // The win screen's line as shown, "" when hidden.
  std::string SolvedLine() const {
    const eng::Node* line = Node(kWin + std::string("parObj"));
    if (!line || !line->ActiveInHierarchy()) return "";
    return Node(kWin + std::string("parObj/parTxt"))->GetComponent<eng::Text>()->GetText();
  }
  bool WinMarkShown() const { return Node(kWin + std::string("parObj/parMark"))->ActiveInHierarchy(); }
  void GoOn() {
    TapPath(kWin + std::string("oneBtn/nextBtn"));
    Step(0.5f);
  }
  // The level list as the player opens it: the rows bound, by level, and whether each is marked.
  std::map<int, bool> ListMarks() {
    TapHud("levelBtn");
    Frames(2);
    std::vector<LevelItem*> rows;
    ui->dialogLayer->GetComponentsInChildren(rows);
    std::map<int, bool> marks;
    for (const LevelItem* row : rows)
      if (row->GetNode()->ActiveInHierarchy() && row->levelId != LevelItem::kMoreId)
        marks[row->levelId] = row->parMark->ActiveSelf();
    return marks;
  }
};

// Three wins in a row, as a player goes on from one to the next: each screen says the pours
// against the par, a win at par (or under an unproven one) is marked there and in the level
// list, and the marks are still there when the game is opened again.
TEST_F(ParTest, TheWinScreenTellsThePoursAndTheListMarksLevelsSolvedAtPar) {
  struct Case {
    int level;
    Line line;
    std::string text;
    bool atPar;
  } cases[] = {
      {kSevenPours, kSevenPourLine, "Solved in 7 pours \u2014 best 7", true},
      {kNoPar, {{1, 0}}, "Solved in 1 pour", false},
      // The player beat a par that was only the fewest found: the best shown is the player's.
      {kUnproven, {{1, 0}, {2, 0}}, "Solved in 2 pours \u2014 best 2", true},
  };
  Boot(kSevenPours);
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ASSERT_EQ(storage->playerData.curLevel, c.level);
    Play(c.line);
    Step(1.0f);
    ASSERT_NE(Win(), nullptr);
    EXPECT_EQ(SolvedLine(), c.text);
    EXPECT_EQ(WinMarkShown(), c.atPar);
    nlohmann::json dump;
    Win()->Dump(dump);
    EXPECT_EQ(dump["solvedLine"], c.text);
    EXPECT_EQ(dump["atPar"], c.atPar);
    GoOn();
  }
  const std::map<int, bool> expected{{1, false},        {kSevenPours, true}, {kNoPar, false},
                                     {kUnproven, true}, {5, false},          {kWrongPar, false}};
  EXPECT_EQ(ListMarks(), expected);
  EXPECT_EQ(eng::Prefs::GetString(BestPoursManager::STORAGE_BEST_POURS), R"({"2":7,"3":1,"4":2})");

  Restart();
  ui = UIManager::Instance();
  game = GameManager::Instance();
  Frames(2);
  EXPECT_EQ(ListMarks(), expected) << "read back from the store";
}

// An undo takes its pour back, the extra glass is one pour, a restart starts the count again
// (the extra glass, still on the board, still counts); a level resumed after the game was
// closed starts from the file, and so does its count. Only the fewest pours are kept.
TEST_F(ParTest, UndosTakePoursBackAndTheExtraGlassCountsOne) {
  enum class Detour { None, Undo, ExtraGlass, Restart, ExtraGlassAndRestart, Reopen };
  struct Case {
    const char* name;
    Detour detour;
    int poursAfterDetour;
    std::string text;
    bool atPar;
  } cases[] = {
      {"straight", Detour::None, 0, "Solved in 7 pours \u2014 best 7", true},
      {"two pours, one undone", Detour::Undo, 1, "Solved in 7 pours \u2014 best 7", true},
      {"extra glass", Detour::ExtraGlass, 1, "Solved in 8 pours \u2014 best 7", false},
      {"three pours, restart", Detour::Restart, 0, "Solved in 7 pours \u2014 best 7", true},
      {"extra glass, restart", Detour::ExtraGlassAndRestart, 1, "Solved in 8 pours \u2014 best 7", false},
      {"two pours, game reopened", Detour::Reopen, 0, "Solved in 7 pours \u2014 best 7", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Boot(kSevenPours, 200);
    switch (c.detour) {
      case Detour::None:
        break;
      case Detour::Undo:
        Play({{0, 2}, {1, 3}});
        EXPECT_EQ(Pours(), 2);
        TapHud("backBtn");
        break;
      case Detour::ExtraGlass:
      case Detour::ExtraGlassAndRestart:
        AddTheExtraGlass();
        if (c.detour == Detour::ExtraGlass) break;
        [[fallthrough]];
      case Detour::Restart:
        Play({{0, 2}, {1, 3}, {1, 2}});
        TapHud("restartBtn");
        Step(0.3f);
        TapHud("refreshLayer/coinBtn");
        Step(0.5f);
        break;
      case Detour::Reopen:
        Play({{0, 2}, {1, 3}});
        Restart();
        storage = StorageManager::Instance();
        ui = UIManager::Instance();
        game = GameManager::Instance();
        hud = dynamic_cast<UiLayer*>(ui->uiController.Get());
        Frame();
        break;
    }
    // The undo leaves one pour on the board; the line goes on from it.
    Line line = kSevenPourLine;
    if (c.detour == Detour::Undo) line.erase(line.begin());
    EXPECT_EQ(Pours(), c.poursAfterDetour);
    Play(line);
    Step(1.0f);
    ASSERT_NE(Win(), nullptr);
    EXPECT_EQ(SolvedLine(), c.text);
    EXPECT_EQ(WinMarkShown(), c.atPar);
    EXPECT_EQ(BoardDump()["lastWin"]["pours"], c.atPar ? 7 : 8);
    EXPECT_EQ(BestPoursManager::Instance()->Best(kSevenPours), c.atPar ? 7 : 8);
  }
}

// A later, longer win keeps the fewest pours; a shorter one replaces them.
TEST_F(ParTest, OnlyTheFewestPoursAreKept) {
  Boot(kSevenPours, 100);
  AddTheExtraGlass();
  Play(kSevenPourLine);
  Step(1.0f);
  ASSERT_NE(Win(), nullptr);
  EXPECT_EQ(BestPoursManager::Instance()->Best(kSevenPours), 8);
  GoOn();
  for (int pours : {7, 8}) {
    game->ChangeToLevel(kSevenPours);
    Frame();
    if (pours == 8) AddTheExtraGlass();
    Play(kSevenPourLine);
    Step(1.0f);
    ASSERT_NE(Win(), nullptr);
    EXPECT_EQ(SolvedLine(), "Solved in " + std::to_string(pours) + " pours \u2014 best 7");
    EXPECT_EQ(BestPoursManager::Instance()->Best(kSevenPours), 7);
    GoOn();
  }
}

// A win under a par the level file calls proven means the file (or the count) is wrong: it
// is said in the log, and the player's fewer pours are what the screen shows as the best.
TEST_F(ParTest, AWinUnderAProvenParIsToldAndShowsThePlayersBest) {
  Boot(kWrongPar);
  eng::LogCapture log;
  Play({{1, 0}, {2, 0}});
  Step(1.0f);
  ASSERT_NE(Win(), nullptr);
  EXPECT_EQ(SolvedLine(), "Solved in 2 pours \u2014 best 2");
  EXPECT_TRUE(WinMarkShown());
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                           "QADEBUG GameManager level 6 won in 2 pours, under its proven par 3"));
}

// The debug panel opens the win screen with no win on the board: it has no pours to tell.
TEST_F(ParTest, AWinScreenOpenedWithoutAWinTellsNoPours) {
  Boot(kSevenPours);
  PourAndLand(0, 2);
  ui->OpenPanel(WinLayer::skinPath, {});
  Frames(2);
  ASSERT_NE(Win(), nullptr);
  EXPECT_EQ(SolvedLine(), "");
  nlohmann::json dump;
  Win()->Dump(dump);
  EXPECT_TRUE(dump["solvedLine"].is_null());
  EXPECT_EQ(BestPoursManager::Instance()->Best(kSevenPours), 0);
}

}  // namespace
}  // namespace screens_test
