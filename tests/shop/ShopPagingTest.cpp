/*
 * Drives the shop's three-page strip with taps and drags and checks which page it settles on. Each
 * test starts a game, opens the shop and sends its input at screen points; the first Move that
 * isn't diagonal sets dragDir, 1 for sideways and 2 for the list. The strip glides after a tap or
 * release, so kMoveFrames have to pass before its resting place is compared with viewPosXList.
 * Drag distances count from the press, not from the previous move.
 */
#include "ShopEnv.h"
#include "engine/ui/Image.h"

namespace {

using ShopPagingTest = ShopEnv;

// Frames enough for a 0.2 s move of the strip to end.
constexpr int kMoveFrames = 14;

TEST_F(ShopPagingTest, OpensOnThePetPageWithItsTab) {
  StartGame();
  ShopLayer& shop = OpenShop();
  EXPECT_EQ(shop.curViewIndex, 0);
  EXPECT_EQ(shop.titleTxt->GetText(), "Pet");
  // Page i rests at -768 * i. The drag limits lie 100 beyond the outer pages: 0 + 100 and -1536 -
  // 100.
  EXPECT_EQ(shop.viewPosXList, (std::vector<float>{0.0f, -768.0f, -1536.0f}));
  EXPECT_EQ(shop.maxDragPosX, 100.0f);
  EXPECT_EQ(shop.minDragPosX, -1636.0f);
  EXPECT_EQ(shop.tapList[0]->Picture(), "UIpicture/tapBtn1");
  EXPECT_EQ(shop.tapList[1]->Picture(), "UIpicture/tapBtnB2");
  EXPECT_EQ(shop.tapList[2]->Picture(), "UIpicture/tapBtnB3");
}

TEST_F(ShopPagingTest, TabsMoveTheStripAndRetitle) {
  StartGame();
  ShopLayer& shop = OpenShop();
  const struct {
    const char* tab;
    int page;
    const char* title;
  } cases[] = {{"tabs/tab3", 2, "Ticket"},
               {"tabs/tab2", 1, "Theme"},
               {"tabs/tab1", 0, "Pet"},
               {"tabs/tab1", 0, "Pet"}};
  // The last row taps the tab of the page already shown, which has to change nothing.
  for (const auto& c : cases) {
    Tap(c.tab);
    Frames(kMoveFrames);
    EXPECT_EQ(shop.curViewIndex, c.page) << c.tab;
    EXPECT_EQ(shop.titleTxt->GetText(), c.title) << c.tab;
    EXPECT_FLOAT_EQ(shop.StripX(), shop.viewPosXList[static_cast<size_t>(c.page)]) << c.tab;
    EXPECT_EQ(shop.tapList[static_cast<size_t>(c.page)]->Picture(),
              "UIpicture/tapBtn" + std::to_string(c.page + 1));
  }
}

TEST_F(ShopPagingTest, SwipeTurnsThePageOnlyPastOneHundredFiftyPixels) {
  const struct {
    int startPage;
    float dx;  // screen pixels, negative to the left
    int endPage;
  } cases[] = {
      {0, -150, 0},
      {0, -151, 1},
      {1, 150, 1},
      {1, 151, 0},
      {1, -151, 2},
      // The end pages glide back.
      {0, 300, 0},
      {2, -300, 2},
  };
  // A fresh game for each row keeps one swipe from deciding where the next begins. The limit is
  // strict: 150 pixels glide back, 151 turn the page.
  for (const auto& c : cases) {
    StartGame();
    ShopLayer& shop = OpenShop();
    shop.ScrollToTap(c.startPage);
    Frames(kMoveFrames);
    const eng::Vec2 p = ListCentre();
    Press(p.x, p.y);
    Move(p.x + c.dx, p.y);
    EXPECT_EQ(shop.dragDir, 1);
    Release(p.x + c.dx, p.y);
    Frames(kMoveFrames);
    EXPECT_EQ(shop.curViewIndex, c.endPage) << "from page " << c.startPage << " by " << c.dx;
    EXPECT_FLOAT_EQ(shop.StripX(), shop.viewPosXList[static_cast<size_t>(c.endPage)]);
    Stop();
  }
}

TEST_F(ShopPagingTest, StripIsPulledAtMostOneHundredPastAnEnd) {
  StartGame();
  ShopLayer& shop = OpenShop();
  const eng::Vec2 p = ListCentre();
  Press(p.x, p.y);
  Move(p.x + 60, p.y);
  EXPECT_FLOAT_EQ(shop.StripX(), 60.0f);
  // Without the limit the strip would stand at 250. That is also past the 150 that turn a page,
  // but there is no page on that side, so the release brings the strip back to 0.
  Move(p.x + 250, p.y);
  EXPECT_FLOAT_EQ(shop.StripX(), 100.0f);
  Release(p.x + 250, p.y);
  Frames(kMoveFrames);
  EXPECT_FLOAT_EQ(shop.StripX(), 0.0f);
}

TEST_F(ShopPagingTest, DragBegunOnTheTitlePagesSidewaysWhateverItsDirection) {
  StartGame();
  ShopLayer& shop = OpenShop();
  ShopView* list = shop.CurrentView();
  const float listY = list->ScrollY();
  const eng::Vec2 title = Centre(*Shop("top/titleBg"));
  Press(title.x, title.y);
  // Mostly downwards, a little to the left: still a sideways drag, and the list stays.
  Move(title.x - 40, title.y + 200);
  EXPECT_EQ(shop.dragDir, 1);
  // 160 to the left of the press passes the 150 needed to turn the page, although the finger has
  // gone 300 vertically.
  Move(title.x - 160, title.y + 300);
  Release(title.x - 160, title.y + 300);
  Frames(kMoveFrames);
  EXPECT_EQ(list->ScrollY(), listY);
  EXPECT_EQ(shop.curViewIndex, 1);
}

TEST_F(ShopPagingTest, ExactlyDiagonalFirstMoveStaysUndecided) {
  StartGame();
  ShopLayer& shop = OpenShop();
  ShopView* list = shop.CurrentView();
  const float listY = list->ScrollY();
  const eng::Vec2 p = ListCentre();
  Press(p.x, p.y);
  // Equal steps of 20 on both axes favour neither, so strip and list both stay put.
  Move(p.x + 20, p.y - 20);
  EXPECT_EQ(shop.dragDir, 0);
  EXPECT_FLOAT_EQ(shop.StripX(), 0.0f);
  EXPECT_EQ(list->ScrollY(), listY);
  // The next move that differs decides, measured from where the drag began.
  Move(p.x + 20, p.y - 60);
  EXPECT_EQ(shop.dragDir, 2);
  // 60 is the whole way from the press, including the 20 of the undecided move.
  EXPECT_FLOAT_EQ(list->ScrollY(), listY + 60.0f);
  Release(p.x + 20, p.y - 60);
}

TEST_F(ShopPagingTest, ReleaseOfAnUndecidedDragDoesNothing) {
  StartGame();
  ShopLayer& shop = OpenShop();
  const eng::Vec2 p = ListCentre();
  Press(p.x, p.y);
  Move(p.x + 20, p.y + 20);
  // The release's own step is not a drag: the drag ends undecided.
  Release(p.x + 400, p.y + 20);
  Frames(kMoveFrames);
  EXPECT_EQ(shop.curViewIndex, 0);
  EXPECT_FLOAT_EQ(shop.StripX(), 0.0f);
}

}  // namespace
