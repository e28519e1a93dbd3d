/*
 * Drives the debug panel through its own buttons and checks what each tap does to the player
 * record, the tips, the HUD and the board. A test starts with BootWithDebug, enters text with Type
 * where a button reads the field, taps, then compares. Input that is refused must leave the record
 * as it was and the panel open. The loops that boot once per case end each pass with Stop, so that
 * the next case starts from a fresh run. The number parser is tested on its own, without booting
 * the game.
 */
#include <gtest/gtest.h>

#include "PanelEnv.h"
#include "engine/ui/TextInput.h"
#include "app/Common.h"
#include "puzzle/GameManager.h"
#include "screens/DebugLayer.h"
#include "screens/UiLayer.h"

namespace {

constexpr const char* kDebug = "Prefabs/ui/DebugLayer";

class DebugPanelTest : public PanelEnv {
 protected:
  // Level 3 of a 20-level file, with 5 as the highest reached. The tests rely on these values: a
  // refused jump must leave curLevel at 3, and 21 is the first id past the file's end.
  void BootWithDebug() {
    UseLevelFile(20);
    Boot();
    record().maxLevel = 5;
    record().curLevel = 3;
    Open(kDebug);
    ASSERT_TRUE(IsOpen(kDebug));
  }
  // Typing as a player does: a tap on the field, then the keyboard's text.
  void Type(const std::string& text) {
    Tap("DebugLayer/bg/input");
    eng::TextInput* field = Find("DebugLayer/bg/input")->GetComponent<eng::TextInput>();
    ASSERT_TRUE(field->IsFocused());
    // The panel stays open after refused input, so text from the previous case could still be in
    // the field; without clearing it, "21" might be typed on to "0".
    field->SetText("");
    field->InsertText(text);
  }
  std::string HudText(const std::string& path) const {
    const eng::Node* hud = ui()->uiController->GetNode();
    return hud->Find(path)->GetComponent<eng::Text>()->GetText();
  }
};

// An empty optional means "not a number", which keeps it apart from a real 0. Blanks around the
// number are accepted but not inside it, and one past either the digits or the int range is
// refused, not cut short or wrapped: 2147483647 parses, 2147483648 does not.
TEST(DebugNumbers, WholeNumbersWithSignAndBlanks) {
  struct Case {
    const char* text;
    std::optional<int> want;
  } cases[] = {{"12", 12},
               {"  12 ", 12},
               {"+7", 7},
               {"-5", -5},
               {"0", 0},
               {"", std::nullopt},
               {"   ", std::nullopt},
               {"abc", std::nullopt},
               {"12a", std::nullopt},
               {"1 2", std::nullopt},
               {"+-3", std::nullopt},
               {"--3", std::nullopt},
               {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN},
               {"2147483648", std::nullopt},
               {"1.5", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(DebugLayer::ParseWholeNumber(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(DebugPanelTest, ShowsTheNumberOfLevelsInChinese) {
  BootWithDebug();
  const eng::Text* tip = Find("DebugLayer/bg/levelTip")->GetComponent<eng::Text>();
  EXPECT_EQ(tip->GetText(), "一共20关");
  EXPECT_TRUE(tip->WantsCjkFont());
}

// Two refusals with different tips: 0, 21 and -1 are numbers outside 1 to 20 and get the wrong-id
// tip, while "" and "abc" do not parse and get the request to enter an id.
TEST_F(DebugPanelTest, ALevelOutsideTheFileOrNotANumberChangesNothing) {
  BootWithDebug();
  struct Case {
    const char* input;
    const char* tip;
  } cases[] = {{"0", "关卡id错误"},
               {"21", "关卡id错误"},
               {"-1", "关卡id错误"},
               {"", "请输入关卡id"},
               {"abc", "请输入关卡id"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Type(c.input);
    Tap("DebugLayer/bg/toLevelBtn");
    ASSERT_FALSE(Tips().empty());
    EXPECT_EQ(Tips().back(), c.tip);
    EXPECT_TRUE(IsOpen(kDebug));
    EXPECT_EQ(record().curLevel, 3);
  }
}

// Level 17 lies beyond maxLevel 5, so the jump is limited by the level file and not by the
// player's progress.
TEST_F(DebugPanelTest, AJumpLaysOutThatLevelAndCloses) {
  BootWithDebug();
  eng::LogCapture log;
  Type(" 17 ");
  Tap("DebugLayer/bg/toLevelBtn");
  EXPECT_TRUE(log.Contains("QADEBUG ClickToLevel 17 "));
  EXPECT_FALSE(IsOpen(kDebug));
  EXPECT_EQ(record().curLevel, 17);
  EXPECT_EQ(GameManager::Instance()->glassList.size(), GlassesOf(17));
}

TEST_F(DebugPanelTest, CoinsAreSetExactlyEvenBelowZero) {
  BootWithDebug();
  for (const char* bad : {"", "lots"}) {
    Type(bad);
    Tap("DebugLayer/bg/setCoinBtn");
    ASSERT_FALSE(Tips().empty());
    EXPECT_EQ(Tips().back(), "请输入金币数量");
  }
  EXPECT_EQ(record().coin, 0);
  Type("-5");
  Tap("DebugLayer/bg/setCoinBtn");
  EXPECT_EQ(record().coin, -5);
  EXPECT_TRUE(IsOpen(kDebug)) << "the panel stays open";
}

// The win screen for the current level, unplayed; going on from it moves to the next level,
// paying the win's coins only when the current level is the newest one reached.
TEST_F(DebugPanelTest, NextLevelOpensTheWinScreenAndGoesOn) {
  struct Case {
    int cur, max;
    bool paid;
  } cases[] = {{5, 5, true}, {3, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cur);
    BootWithDebug();
    record().curLevel = c.cur;
    record().maxLevel = c.max;
    // Taken before the win screen opens, so the difference counts the payment whichever step makes
    // it.
    const int coins = record().coin;
    Tap("DebugLayer/bg/nextLevelBtn");
    EXPECT_FALSE(IsOpen(kDebug));
    ASSERT_TRUE(IsOpen("Prefabs/ui/Clear"));
    Frames(90);
    // The win screen has a one-button and a two-button layout; the tap goes to whichever is
    // active.
    eng::Node* one = Find("WinLayer/panel/oneBtn");
    Tap(one && one->ActiveInHierarchy() ? "WinLayer/panel/oneBtn/nextBtn" : "WinLayer/panel/twoBtn/nextBtn");
    Frames(5);
    EXPECT_FALSE(IsOpen("Prefabs/ui/Clear"));
    EXPECT_EQ(record().curLevel, c.cur + 1);
    EXPECT_EQ(record().coin - coins, c.paid ? Common::winAddCoin : 0);
    Stop();
  }
}

TEST_F(DebugPanelTest, WipesCloseThePanel) {
  struct Case {
    const char* button;
  } cases[] = {{"clearElementBtn"}, {"clearBgBtn"}, {"clearAllBtn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    BootWithDebug();
    record().elementList = {2, 3};
    record().curElement = 3;
    record().bgList = {4, 9};
    record().curBg = 4;
    StorageManager::Instance()->SetCoin(700);
    // Applies background 4 before the wipe; the record was written directly, and a curBgId still
    // at 1 would let the later checks pass without a reset.
    ui()->RefreshBg();
    Tap(std::string("DebugLayer/bg/") + c.button);
    EXPECT_FALSE(IsOpen(kDebug));
    const std::string b = c.button;
    if (b == "clearElementBtn") {
      EXPECT_TRUE(record().elementList.empty());
      EXPECT_EQ(record().curElement, 1);
      // Backgrounds 4 and 9 survive a wipe of the elements.
      EXPECT_EQ(record().bgList.size(), 2u);
    } else if (b == "clearBgBtn") {
      EXPECT_TRUE(record().bgList.empty());
      EXPECT_EQ(record().curBg, 1);
      EXPECT_EQ(ui()->curBgId, 1);
      EXPECT_EQ(record().coin, 700);
    } else {
      EXPECT_EQ(record().curLevel, 1);
      EXPECT_EQ(record().coin, 0);
      EXPECT_EQ(HudText("coinItem/coinNum"), "0") << "the counters follow the wiped coins";
      EXPECT_TRUE(record().bgList.empty());
      EXPECT_EQ(ui()->curBgId, 1);
      EXPECT_EQ(GameManager::Instance()->glassList.size(), GlassesOf(1));
    }
    Stop();
  }
}

}  // namespace
