#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PanelEnv.h"
#include "app/TimeManager.h"
#include "engine/render/Fonts.h"
#include "engine/ui/ScrollRect.h"
#include "puzzle/GameManager.h"
#include "screens/LevelItem.h"
#include "screens/LevelLayer.h"
#include "ui/AutoScrollView.h"

namespace {

constexpr const char* kList = "Prefabs/ui/CheckPoint";

struct Row {
  int levelId;
  bool covered, highlighted, more, titleShown;
  std::string title;
};

class LevelListTest : public PanelEnv {
 protected:
  // Boots on a file of `levels` levels with the player at `cur`, having reached `max`.
  void BootAt(int levels, int cur, int max) {
    UseLevelFile(levels);
    Boot();
    ASSERT_EQ(GameManager::Instance()->GetMaxLevel(), levels);
    record().curLevel = cur;
    record().maxLevel = max;
    // A ticket once owned: the ticket tutorial's finger would otherwise hold the screen from
    // the next level build on.
    StorageManager::Instance()->BuyTicketFree(GoodId::Ticket1);
    // Run out long ago, so the interstitial of a choice is asked for.
    record().buyTimeList = {TimeManager::GetTimeStamp() - 86400};
    ASSERT_LE(StorageManager::Instance()->GetNoAdLeftTime(), 0);
  }
  AutoScrollView* List() const {
    eng::Node* panel = Find("CheckPoint");
    return panel ? panel->GetComponent<AutoScrollView>() : nullptr;
  }
  // The rows bound now, top to bottom.
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (const AutoScrollItemInfo& item : List()->Items()) {
      eng::Node* node = item.itemObj.Get();
      if (!node) continue;
      const LevelItem* li = node->GetComponent<LevelItem>();
      rows.push_back({li->levelId, li->mask->ActiveSelf(), li->selectImg->ActiveSelf(),
                      li->moreObj->ActiveSelf(), li->title->GetNode()->ActiveSelf(), li->title->GetText()});
    }
    return rows;
  }
  // The row node bound to a level, or none.
  eng::Node* RowOf(int levelId) const {
    for (const AutoScrollItemInfo& item : List()->Items())
      if (item.index == levelId) return item.itemObj.Get();
    return nullptr;
  }
  void TapRow(int levelId) {
    eng::Node* row = RowOf(levelId);
    ASSERT_NE(row, nullptr) << "no row bound to " << levelId;
    Tap(*row);
  }
};

TEST_F(LevelListTest, AHundredLevelsCurrent37Highest40) {
  BootAt(100, 37, 40);
  Open(kList);
  AutoScrollView* list = List();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items().size(), 100u) << "no more-to-come row before the last level is reached";
  EXPECT_EQ(list->Items().back().index, 100);
  EXPECT_EQ(Find("CheckPoint/bg/titleBg/title")->GetComponent<eng::Text>()->GetText(), "37");

  // Level 37 sits in the middle of the viewport.
  const AutoScrollItemInfo& current = list->Items()[36];
  EXPECT_FLOAT_EQ(list->ScrollOffset(), -list->viewRectHeight * 0.5f - current.curPosY);
  // Every entry in or near the viewport has a row.
  const std::vector<Row> rows = Rows();
  const float a = list->ScrollOffset(), h = list->viewRectHeight;
  size_t inWindow = 0;
  for (const AutoScrollItemInfo& item : list->Items())
    if (item.topPosY >= -a - h - 100 && item.bottomPosY <= 100 - a) ++inWindow;
  EXPECT_EQ(rows.size(), inWindow);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.levelId);
    EXPECT_EQ(r.title, "Level " + std::to_string(r.levelId));
    EXPECT_EQ(r.highlighted, r.levelId == 37);
    EXPECT_EQ(r.covered, r.levelId > 40);
    EXPECT_FALSE(r.more);
  }
  // Further down, past the highest level reached, every row is covered.
  list->ScrollToIndex(60);
  const std::vector<Row> later = Rows();
  ASSERT_FALSE(later.empty());
  for (const Row& r : later) EXPECT_TRUE(r.covered) << r.levelId;
}

TEST_F(LevelListTest, TheLastLevelReachedEndsTheListWithMoreToCome) {
  for (int max : {30, 31}) {
    SCOPED_TRACE(max);
    BootAt(30, 30, max);
    Open(kList);
    ASSERT_EQ(List()->Items().size(), 31u);
    EXPECT_EQ(List()->Items().back().index, LevelItem::kMoreId);
    const std::vector<Row> rows = Rows();
    ASSERT_FALSE(rows.empty());
    const Row& last = rows.back();
    EXPECT_EQ(last.levelId, LevelItem::kMoreId);
    EXPECT_TRUE(last.more);
    EXPECT_FALSE(last.covered);
    EXPECT_FALSE(last.titleShown);
    TapRow(LevelItem::kMoreId);
    EXPECT_EQ(Tips(), std::vector<std::string>{"More to come!"});
    EXPECT_TRUE(IsOpen(kList));
    Stop();
  }
}

TEST_F(LevelListTest, ACoveredRowAnswersWithATipAndStaysOpen) {
  // Level 41 two rows below the middle, in view.
  BootAt(100, 39, 40);
  Open(kList);
  TapRow(41);
  EXPECT_EQ(Tips(), std::vector<std::string>{"Please solve the previous level first"});
  EXPECT_TRUE(IsOpen(kList));
  EXPECT_EQ(record().curLevel, 39);
}

TEST_F(LevelListTest, ChoosingALevelLaysItOutAndCloses) {
  BootAt(100, 37, 40);
  for (int level : {39, 37}) {
    SCOPED_TRACE(level);
    Open(kList);
    eng::LogCapture log;
    TapRow(level);
    EXPECT_TRUE(log.Contains("LevelLayer OnClickItem index=" + std::to_string(level)));
    EXPECT_EQ(log.Count("QADEBUG AdManager ShowInterstitialAd"), 1) << "the current level too";
    EXPECT_FALSE(IsOpen(kList));
    EXPECT_EQ(record().curLevel, level);
    Frames(1);
    EXPECT_EQ(GameManager::Instance()->glassList.size(), GlassesOf(level)) << "the level is laid out afresh";
  }
}

// A stored level beyond the file (a record from a longer one) still opens the list, at its
// end, and no choice lays out a level the file does not have.
TEST_F(LevelListTest, ACurrentLevelBeyondTheFileStartsAtTheListsEnd) {
  BootAt(20, 55, 55);
  Open(kList);
  AutoScrollView* list = List();
  ASSERT_EQ(list->Items().size(), 21u);
  EXPECT_FLOAT_EQ(list->ScrollOffset(), list->maxContentPosY);
  EXPECT_EQ(Rows().back().levelId, LevelItem::kMoreId);
  Find("CheckPoint")->GetComponent<LevelLayer>()->OnClickItem(55);
  EXPECT_TRUE(IsOpen(kList)) << "nothing to lay out";
  EXPECT_EQ(record().curLevel, 55);
}

TEST_F(LevelListTest, ADragScrollsThroughTheLevelsWithRecycledRows) {
  BootAt(1200, 1, 1200);
  Open(kList);
  EXPECT_FLOAT_EQ(List()->ScrollOffset(), 0);
  eng::Node* viewport = Find("CheckPoint/bg/viewport");
  const eng::Rect r = eng::ScreenRect(*scene, *viewport);
  const eng::Vec2 low{r.x + r.w / 2, r.y + r.h * 0.85f}, high{r.x + r.w / 2, r.y + r.h * 0.15f};
  for (int i = 0; i < 3; ++i) Drag(low, high, 3);
  Frames(60);
  const float offset = List()->ScrollOffset();
  EXPECT_GT(offset, 3 * r.h) << "flicks glide on";
  const std::vector<Row> rows = Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_GT(rows.front().levelId, 10);
  EXPECT_EQ(Find("CheckPoint/bg/viewport/content")->ChildCount(), 10u);
  for (const Row& row : rows) EXPECT_EQ(row.title, "Level " + std::to_string(row.levelId));
}

// 1,200 rows and no way back to the newest level: a player who flicked away had to flick
// back (15 flicks reached level 139). The button under the list puts the current level in
// the middle again, highlighted, and stops a glide that would carry the list off; at the
// list's ends it goes as far as they allow.
TEST_F(LevelListTest, NoWayBackToTheCurrentLevel) {
  struct Case {
    int cur;
    bool flickTowardsTheTop;
  } cases[] = {{1100, true}, {600, false}, {1, false}, {1200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("current " + std::to_string(c.cur));
    BootAt(1200, c.cur, 1200);
    Open(kList);
    AutoScrollView* list = List();
    ASSERT_NE(list, nullptr);
    const float home = list->ScrollOffset();
    eng::Node* viewport = Find("CheckPoint/bg/viewport");
    const eng::Rect r = eng::ScreenRect(*scene, *viewport);
    const eng::Vec2 low{r.x + r.w / 2, r.y + r.h * 0.85f}, high{r.x + r.w / 2, r.y + r.h * 0.15f};
    for (int i = 0; i < 3; ++i) c.flickTowardsTheTop ? Drag(high, low, 3) : Drag(low, high, 3);
    Frames(5);
    ASSERT_GT(std::fabs(list->ScrollOffset() - home), r.h) << "the flicks moved the list";
    const eng::ScrollRect* scroll = viewport->GetComponent<eng::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    if (c.cur != 1 && c.cur != 1200) {
      ASSERT_NE(scroll->Velocity().y, 0.0f) << "still gliding";
    }
    Tap("CheckPoint/bg/currentBtn");
    Frames(60);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), home) << "back, and not carried off by the glide";
    eng::Node* row = RowOf(c.cur);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetComponent<LevelItem>()->selectImg->ActiveSelf());
    const eng::Rect shown = eng::ScreenRect(*scene, *row);
    EXPECT_GE(shown.y, r.y - 0.5f);
    EXPECT_LE(shown.y + shown.h, r.y + r.h + 0.5f) << "the current row is in the viewport";
    if (c.cur > 3 && c.cur < 1198) {
      EXPECT_NEAR(shown.y + shown.h / 2, r.y + r.h / 2, 1.0f) << "in the middle";
    }
    EXPECT_TRUE(IsOpen(kList));
    EXPECT_EQ(record().curLevel, c.cur) << "only scrolled";
    Stop();
  }
}

// The title was only a number, with nothing saying what the panel was; level 1 sat under a
// blank band of about 110 px; the tip of a locked row wrapped onto two lines over the rows.
// The ribbon reads "Levels" beside the number, each on one line in the ribbon and apart;
// level 1 starts at the top of the viewport; the tip is one line inside its pill.
class LevelListLookTest : public LevelListTest {
 protected:
  static void SetUpTestSuite() { TTF_Init(); }
  static void TearDownTestSuite() { TTF_Quit(); }
  // The width in pixels of the text on one line, as the renderer sizes it.
  int LineWidth(const eng::Text& text) {
    const int px = static_cast<int>(std::lround(text.size * scene->Screen().canvasScale));
    TTF_Font* font = fonts.Get(eng::FontKind::Latin, px);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.GetText().c_str(), &w, &h) != 0) return -1;
    return w;
  }
  // The span [left, right] in pixels of the text's line in its box.
  std::pair<float, float> Line(const eng::Text& text) {
    const eng::Rect box = eng::ScreenRect(*scene, *text.GetNode());
    const float w = static_cast<float>(LineWidth(text));
    const float left = text.Align() == eng::TextAlign::Left    ? box.x
                       : text.Align() == eng::TextAlign::Right ? box.x + box.w - w
                                                               : box.x + (box.w - w) / 2;
    return {left, left + w};
  }
  eng::Fonts fonts;
};

TEST_F(LevelListLookTest, TheTitleWasOnlyANumberUnderABlankBand) {
  for (int cur : {1, 37, 1200}) {
    SCOPED_TRACE("current " + std::to_string(cur));
    BootAt(1200, cur, cur);
    Open(kList);
    const eng::Text* heading = Find("CheckPoint/bg/titleBg/heading")->GetComponent<eng::Text>();
    const eng::Text* title = Find("CheckPoint/bg/titleBg/title")->GetComponent<eng::Text>();
    ASSERT_TRUE(heading && title);
    EXPECT_EQ(heading->GetText(), "Levels");
    EXPECT_EQ(title->GetText(), std::to_string(cur));
    const eng::Rect ribbon = eng::ScreenRect(*scene, *Find("CheckPoint/bg/titleBg"));
    const auto [hl, hr] = Line(*heading);
    const auto [tl, tr] = Line(*title);
    for (const eng::Text* t : {heading, title})
      EXPECT_LE(LineWidth(*t), eng::ScreenRect(*scene, *t->GetNode()).w) << t->GetText() << " wraps";
    EXPECT_GE(hl, ribbon.x);
    EXPECT_LT(hr, tl) << "the heading runs into the number";
    EXPECT_LE(tr, ribbon.x + ribbon.w * 0.95f) << "the number leaves the ribbon's face";
    if (cur == 1) {
      const eng::Rect view = eng::ScreenRect(*scene, *Find("CheckPoint/bg/viewport"));
      const eng::Rect first = eng::ScreenRect(*scene, *RowOf(1));
      EXPECT_LE(first.y - view.y, 30.0f * scene->Screen().canvasScale) << "a blank band above level 1";
    }
    Stop();
  }
  // A locked row's tip.
  BootAt(100, 39, 40);
  Open(kList);
  TapRow(41);
  ASSERT_EQ(Tips(), std::vector<std::string>{"Please solve the previous level first"});
  eng::Node* tip = ui()->tipLayer->Children().back().get();
  const eng::Text* text = tip->GetComponentInChildren<eng::Text>();
  const eng::Rect pill = eng::ScreenRect(*scene, *tip);
  const auto [l, r] = Line(*text);
  EXPECT_LE(LineWidth(*text), eng::ScreenRect(*scene, *text->GetNode()).w) << "the tip wraps";
  EXPECT_GE(l, pill.x);
  EXPECT_LE(r, pill.x + pill.w);
  EXPECT_GE(pill.x, 0.0f);
  EXPECT_LE(pill.x + pill.w, static_cast<float>(scene->Screen().width));
}

}  // namespace
