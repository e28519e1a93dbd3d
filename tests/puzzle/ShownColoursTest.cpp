#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "BoardEnv.h"
#include "engine/ui/Image.h"
#include "puzzle/ShownColours.h"

namespace board_test {
namespace {

LevelListCfg Parse(const std::string& text) {
  LevelListCfg levels;
  std::string error;
  EXPECT_TRUE(ParseLevelListCfg(text, levels, error)) << error;
  return levels;
}

// A level's colours show as 1 … k in the order of their numbers; values outside 1 … 20
// stay themselves, and before any level every colour is itself.
TEST(ShownColoursTest, ALevelsColoursShowAsTheFirstOfThePalette) {
  struct Case {
    const char* file;
    std::vector<std::pair<int, int>> shown;  // file number, shown colour
  };
  const Case cases[] = {
      {R"({"a":[{"b":[{"c":[6,14,6,14]},{"c":[14,6,14,6]},{"c":[]}]}]})", {{6, 1}, {14, 2}}},
      {R"({"a":[{"b":[{"c":[20,3,9]},{"c":[3]}]}]})", {{3, 1}, {9, 2}, {20, 3}}},
      {R"({"a":[{"b":[{"c":[1,2]},{"c":[3,0,21]}]}]})", {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {21, 21}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const LevelListCfg levels = Parse(c.file);
    ShownColours colours;
    EXPECT_EQ(colours.Of(static_cast<WaterType>(14)), 14);
    colours.Set(levels.a, 0);
    for (auto [number, shown] : c.shown)
      EXPECT_EQ(colours.Of(static_cast<WaterType>(number)), shown) << number;
    // A level that is not in the file shows every colour as itself.
    colours.Set(levels.a, 5);
    EXPECT_EQ(colours.Of(static_cast<WaterType>(c.shown.back().first)), c.shown.back().first);
  }
}

// Every shipped level of k colours shows exactly the palette's first k colours, each of its
// colours as a different one.
TEST(ShownColoursTest, EveryShippedLevelShowsThePalettesFirstColours) {
  std::ifstream in(CUPFUL_LEVEL_FILE);
  std::stringstream text;
  text << in.rdbuf();
  const LevelListCfg levels = Parse(text.str());
  ASSERT_GT(levels.a.size(), 0u);
  ShownColours colours;
  for (std::size_t level = 0; level < levels.a.size(); ++level) {
    colours.Set(levels.a, level);
    std::set<int> numbers, shown;
    for (std::size_t g = 0; g < levels.a.GlassCount(level); ++g)
      for (int value : levels.a.Units(level, g)) {
        numbers.insert(value);
        shown.insert(colours.Of(static_cast<WaterType>(value)));
      }
    std::set<int> first;
    for (int k = 1; k <= static_cast<int>(numbers.size()); ++k) first.insert(k);
    EXPECT_EQ(shown, first) << "level " << level + 1;
  }
}

using ShownColoursBoardTest = BoardEnv;

// On the board the pictures follow the shown colours while the glasses keep the file's
// numbers for the rules of play.
TEST_F(ShownColoursBoardTest, PicturesShowTheLevelsOwnColoursRulesKeepTheNumbers) {
  GameManager& m = Boot(kOnePourWin);
  m.levelCfgList = Parse(R"({"a":[{"b":[{"c":[14,6,6]},{"c":[6]},{"c":[]}]}]})");
  StorageManager::Instance()->playerData.curLevel = 1;
  m.StartLevel();
  // Level 1 brings its tutorial back; the pour here is off its script.
  GuideManager::Instance()->isGuiding = false;
  GuideManager::Instance()->HideHand();
  EXPECT_EQ(Units(G(0)), (std::vector<int>{14, 6, 6}));
  auto picture = [&](int glass, int slot) {
    return G(glass).imageList[static_cast<size_t>(slot)]->GetComponent<eng::Image>()->Picture();
  };
  EXPECT_EQ(picture(0, 0), "UIpicture/cat_02");
  EXPECT_EQ(picture(0, 1), "UIpicture/cat_01");
  Pour(1, 0);
  Step(1.0f);
  EXPECT_EQ(Units(G(0)), (std::vector<int>{14, 6, 6, 6}));
  EXPECT_EQ(picture(0, 3), "UIpicture/cat_01");
}

}  // namespace
}  // namespace board_test
