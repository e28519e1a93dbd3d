#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Resources.h"
#include "engine/scene/Template.h"
#include "engine/ui/ScrollRect.h"
#include "ui/AutoScrollView.h"

using eng::Node;

namespace {

// The owner of a list: counts which entries had a row bound.
class ListOwner : public eng::Component, public AutoScrollInterface {
 public:
  std::string_view TypeName() const override { return "ListOwner"; }
  void Refresh(AutoScrollItemInfo& info) override {
    refreshed.push_back(info.index);
    ASSERT_TRUE(info.itemObj);
  }
  std::vector<int> refreshed;
};

// A viewport of the given height with a scroll area and a content strip anchored at its
// top, as the level list's template has it; rows from data/Prefabs/TestRow.
class AutoScrollViewTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    savedRoots = eng::Resources::Roots();
    std::vector<std::string> roots{UI_TEST_DATA};
    for (std::string& r : eng::Resources::DefaultRoots()) roots.push_back(std::move(r));
    eng::Resources::SetRoots(std::move(roots));
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    UiFixture::TearDown();
  }

  void Make(float viewHeight, int entries, int startIndex = 0, int rows = 10) {
    panel = canvas->CreateChild("panel");
    owner = panel->AddComponent<ListOwner>();
    viewport = Box(panel, "viewport", 0, 0, 600, viewHeight);
    scroll = viewport->AddComponent<eng::ScrollRect>();
    content = viewport->CreateChild("content");
    content->anchorMin = content->anchorMax = {0.5f, 1.0f};
    content->pivot = {0.5f, 1.0f};
    content->size = {600, 0};
    scroll->content = content;
    list = panel->AddComponent<AutoScrollView>();
    list->scrollContent = content;
    list->ScrollViewport = viewport;
    std::vector<AutoScrollItemInfo> items(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      items[static_cast<size_t>(i)].index = i + 1;
      items[static_cast<size_t>(i)].itemHeight = 148;
    }
    list->InitScrollView(owner, startIndex, std::move(items), "Prefabs/TestRow", rows);
  }

  // The list positions (0-based) of the entries that have a row now.
  std::vector<int> Bound() const {
    std::vector<int> out;
    for (size_t i = 0; i < list->Items().size(); ++i)
      if (list->Items()[i].itemObj) out.push_back(static_cast<int>(i));
    return out;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
  void Discard() {
    scene.Destroy(panel);
    scene.Frame(1.0f / 60.0f);
  }
  void SetOffset(float offset) {
    content->localPosition.y = offset;
    list->RefreshItemList();
  }

  std::vector<std::string> savedRoots;
  Node* panel = nullptr;
  ListOwner* owner = nullptr;
  Node* viewport = nullptr;
  Node* content = nullptr;
  eng::ScrollRect* scroll = nullptr;
  AutoScrollView* list = nullptr;
};

TEST_F(AutoScrollViewTest, ThreeEntriesAreLaidOutFromTheTopWithTheDefaultSpacing) {
  struct Case {
    float viewHeight, content, maxOffset;
  } cases[] = {{400, 804, 404}, {1000, 1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewHeight);
    Make(c.viewHeight, 3);
    const float tops[] = {-150, -328, -506}, centres[] = {-224, -402, -580}, bottoms[] = {-298, -476, -654};
    ASSERT_EQ(list->Items().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(list->Items()[i].topPosY, tops[i]);
      EXPECT_FLOAT_EQ(list->Items()[i].curPosY, centres[i]);
      EXPECT_FLOAT_EQ(list->Items()[i].bottomPosY, bottoms[i]);
    }
    EXPECT_FLOAT_EQ(content->size.y, c.content);
    EXPECT_FLOAT_EQ(list->maxContentPosY, c.maxOffset);
    EXPECT_FLOAT_EQ(content->size.x, 600) << "the strip keeps its width";
    Discard();
  }
}

// Every scroll request on a list shorter than its viewport lands at the top, and so does
// any index outside a list, which the level list can ask for with a stored level beyond
// its file.
TEST_F(AutoScrollViewTest, ScrollRequestsAreClampedToTheListAndItsEnds) {
  Make(1000, 3);
  for (int index : {0, 1, 2, -5, 99}) {
    list->ScrollToIndex(index);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), 0) << index;
  }
  Discard();

  // A phone-high viewport: the first entry's centre is above its middle.
  Make(960, 100);
  const float max = list->maxContentPosY;
  EXPECT_FLOAT_EQ(max, 150 + 100 * 148 + 99 * 30 + 150 - 960);
  struct Case {
    int index;
    float offset;
  } cases[] = {{0, 0}, {99, max}, {1000, max}, {-1, 0}, {50, -480 - (-150 - 50 * 178 - 74.0f)}};
  for (const Case& c : cases) {
    list->ScrollToIndex(c.index);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), c.offset) << c.index;
  }
}

TEST_F(AutoScrollViewTest, ASecondStartIsIgnored) {
  Make(400, 100);
  const std::vector<int> bound = Bound();
  list->InitScrollView(owner, 50, std::vector<AutoScrollItemInfo>(3), "Prefabs/TestRow", 10);
  EXPECT_EQ(content->ChildCount(), 10u);
  EXPECT_EQ(list->Items().size(), 100u);
  EXPECT_EQ(Bound(), bound);
}

TEST_F(AutoScrollViewTest, StartBeyondTheListShowsItsLastEntry) {
  Make(960, 100, /*startIndex=*/140);
  EXPECT_FLOAT_EQ(list->ScrollOffset(), list->maxContentPosY);
  ASSERT_FALSE(Bound().empty());
  EXPECT_EQ(Bound().back(), 99);
}

// The window reaches exactly 100 beyond the viewport: an entry touching its edge is in.
TEST_F(AutoScrollViewTest, WindowEdgesLieExactly100BeyondTheViewport) {
  Make(400, 100);
  struct Case {
    const char* label;
    float offset;
    int entry;
    bool bound;
  } cases[] = {
      // Entry 0's bottom (-298) is exactly 100 above the viewport's top at offset 398.
      {"bottom exactly 100 above the top", 398, 0, true},
      {"bottom just past 100 above the top", 398.5f, 0, false},
      // Entry 2's top (-506) is exactly 100 below the viewport's bottom at offset 6.
      {"top exactly 100 below the bottom", 6, 2, true},
      {"top just past 100 below the bottom", 5.5f, 2, false},
  };
  for (const Case& c : cases) {
    SetOffset(-1000);  // everything far away: all rows free
    SetOffset(c.offset);
    const std::vector<int> b = Bound();
    EXPECT_EQ(std::find(b.begin(), b.end(), c.entry) != b.end(), c.bound) << c.label;
  }
}

TEST_F(AutoScrollViewTest, EntriesBeyondTheRowsWaitUntilRowsAreFreed) {
  // A window of 2250 units holds entries 0 to 11: twelve entries for ten rows.
  Make(2050, 30);
  EXPECT_EQ(Bound(), Range(0, 9));
  EXPECT_EQ(list->FreeRowCount(), 0u);
  // Moving up frees entries 0 and 1 first, and their rows serve the lower entries in the
  // same pass.
  SetOffset(600);
  EXPECT_EQ(Bound(), Range(2, 11));
  // Back at the top, entries 0 and 1 wait: every row is held by an entry still in the window.
  SetOffset(0);
  EXPECT_EQ(Bound(), Range(2, 11));
  EXPECT_EQ(content->ChildCount(), 10u) << "rows are never made after the start";
}

// Entries are visited top to bottom: moving down, an entry coming in at the top is passed
// before the row of one leaving at the bottom is free, and gets it on the next pass.
TEST_F(AutoScrollViewTest, MovingDownTheTopEntriesGetTheirRowsAPassLater) {
  Make(400, 30, 0, /*rows=*/3);
  SetOffset(1000);
  EXPECT_EQ(Bound(), (std::vector<int>{4, 5, 6}));
  SetOffset(600);
  EXPECT_EQ(Bound(), (std::vector<int>{4, 5}));
  list->RefreshItemList();
  EXPECT_EQ(Bound(), (std::vector<int>{2, 4, 5}));
}

TEST_F(AutoScrollViewTest, ADragScrollsWithInertiaAndRecyclesTheRows) {
  Make(400, 100);
  const size_t firstFills = owner->refreshed.size();
  EXPECT_EQ(firstFills, Bound().size());
  // Idle frames fill nothing again.
  for (int i = 0; i < 5; ++i) scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(owner->refreshed.size(), firstFills);

  // A quick upward flick, then let it glide.
  Drag(Px(0, -150), Px(0, 150), 3);
  const float released = list->ScrollOffset();
  EXPECT_GT(released, 250);
  for (int i = 0; i < 30; ++i) scene.Frame(1.0f / 60.0f);
  EXPECT_GT(list->ScrollOffset(), released) << "the content glides on after the release";

  const float a = list->ScrollOffset();
  EXPECT_EQ(content->ChildCount(), 10u);
  for (int i : Bound()) {
    const AutoScrollItemInfo& item = list->Items()[static_cast<size_t>(i)];
    EXPECT_GE(item.topPosY, -a - 400 - 100) << i;
    EXPECT_LE(item.bottomPosY, 100 - a) << i;
    EXPECT_FLOAT_EQ(item.itemObj->localPosition.y, item.curPosY) << i;
    EXPECT_FLOAT_EQ(item.itemObj->localPosition.x, 300) << i;
  }
  EXPECT_GT(Bound().front(), 0) << "the top rows were handed on";
  EXPECT_GT(owner->refreshed.size(), firstFills);
  // Every entry in the window has a row: ten are enough for a 400-unit viewport.
  int inWindow = 0;
  for (const AutoScrollItemInfo& item : list->Items())
    if (!(item.topPosY < -a - 500 || item.bottomPosY > 100 - a)) ++inWindow;
  EXPECT_EQ(static_cast<int>(Bound().size()), inWindow);
}

}  // namespace
