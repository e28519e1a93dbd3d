#include <algorithm>
#include <set>

#include "ShopEnv.h"
#include "engine/ui/Button.h"
#include "services/AdManager.h"
#include "shop/ShopIapView.h"

namespace {

const std::string kTickets = "viewport/viewRoot/ticketPage";

class ShopReachTest : public ShopEnv {
 protected:
  void StartOn(int width, int height) {
    Start(width, height);
    Frame();
    StorageData& d = Storage().playerData;
    d.freeBgId = 9;
    d.freeBgTime = static_cast<int32_t>(now);
    d.coin = 5000;
    Storage().SaveToLocal();
    Restart(width, height);
    Frame();
  }
  ShopIapView& Tickets() { return static_cast<ShopIapView&>(*ShopLayer::Inst()->viewList[2].Get()); }

  // Whether a tap at the button's centre reaches it, and, for one in the page's list, whether
  // the centre lies in the list's visible area.
  bool Reaches(const eng::Button& button, const ShopView& page) {
    const eng::Vec2 c = Centre(*button.GetNode());
    eng::Node* list = page.scrollRoot.Get();
    bool inList = false;
    for (const eng::Node* n = button.GetNode(); n; n = n->Parent()) inList = inList || n == list;
    if (inList) {
      const eng::Rect area = eng::ScreenRect(*scene, *page.scrollContent.Get());
      if (c.x < area.x || c.x > area.x + area.w || c.y < area.y || c.y > area.y + area.h) return false;
    }
    return eng::FindButton(eng::RaycastTop(*scene, c)) == &button;
  }
};

// At 540×960 the feedback button at the foot of the ticket page sat under the OK button and
// below the list's visible area; a tap on its centre closed the shop. Every button of every
// page is reached by a tap at some position of its list, on every screen shape.
TEST_F(ShopReachTest, EveryButtonOfEveryPageIsReachedOnEveryShape) {
  const struct { int w, h; } shapes[] = {{360, 640}, {540, 960}, {450, 1000}, {768, 1024}};
  for (const auto& s : shapes)
    for (bool bannerFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) +
                   (bannerFirst ? ", banner in before the shop opens" : ", banner in while it is open"));
      StartOn(s.w, s.h);
      // The banner takes its strip from the bottom of the pages.
      if (bannerFirst) Frames(180);
      ShopLayer& shop = OpenShop();
      if (!bannerFirst) Frames(180);
      ASSERT_EQ(AdManager::Instance()->bannerState, AdManager::AdState::Loaded);
      for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        Tap("tabs/tab" + std::to_string(p + 1));
        Frames(14);
        ShopView& page = *shop.viewList[static_cast<size_t>(p)].Get();
        std::vector<eng::Button*> buttons;
        page.GetNode()->GetComponentsInChildren(buttons);
        std::erase_if(buttons, [](eng::Button* b) { return !b->GetNode()->ActiveInHierarchy(); });
        ASSERT_FALSE(buttons.empty());
        std::set<const eng::Button*> reached;
        // Every position the list can be dragged to, in steps of a quarter of its visible height.
        const float step = std::max(1.0f, (page.maxDragPosY - page.minDragPosY) / 8.0f);
        for (float y = page.minDragPosY; y <= page.maxDragPosY + 0.5f; y += step) {
          page.scrollRoot->localPosition.y = std::min(y, page.maxDragPosY);
          Frame();
          for (const eng::Button* b : buttons)
            if (Reaches(*b, page)) reached.insert(b);
        }
        for (const eng::Button* b : buttons) EXPECT_TRUE(reached.contains(b)) << b->GetNode()->Path();
      }
      // The player's own way: drag the ticket list to its end and tap the feedback button.
      for (int i = 0; i < 4; ++i) {
        const eng::Vec2 c = ListCentre();
        Press(c.x, c.y + 150);
        Move(c.x, c.y);
        Move(c.x, c.y - 150);
        Frames(10);
        Release(c.x, c.y - 150);
        Frames(40);
      }
      ASSERT_FLOAT_EQ(Tickets().ScrollY(), Tickets().maxDragPosY);
      Tap(kTickets + "/list/listRoot/feedbackBtn");
      EXPECT_NE(ShopLayer::Inst(), nullptr) << "the tap did not close the shop";
      EXPECT_TRUE(Tickets().bugLayer->ActiveSelf()) << "the feedback box opened";
      Stop();
    }
}

// A tab, the header, the close and OK buttons and a drag stayed live behind a ticket's
// confirmation, and a tab tap paged the confirmation away.
TEST_F(ShopReachTest, NothingBehindATicketsConfirmationTakesTaps) {
  StartOn(540, 960);
  ShopLayer& shop = OpenShop();
  Tap("tabs/tab3");
  Frames(14);
  Tap(kTickets + "/list/listRoot/ticket2/buyBtn");
  ASSERT_TRUE(Tickets().buyLayers[1]->ActiveSelf());
  const float strip = shop.StripX();
  for (const char* behind : {"tabs/tab1", "tabs/tab2", "top/closeBtn", "okBtn"}) {
    SCOPED_TRACE(behind);
    Tap(behind);
    Frames(14);
    ASSERT_EQ(ShopLayer::Inst(), &shop);
    EXPECT_EQ(shop.curViewIndex, 2);
    EXPECT_FLOAT_EQ(shop.StripX(), strip);
    EXPECT_TRUE(Tickets().buyLayers[1]->ActiveSelf());
  }
  // A sideways swipe over it pages nothing either.
  Press(450, 500);
  Move(300, 500);
  Move(100, 500);
  Release(100, 500);
  Frames(14);
  EXPECT_EQ(shop.curViewIndex, 2);
  EXPECT_FLOAT_EQ(shop.StripX(), strip);
  // Its own buttons answer it.
  Tap("layers/buyLayer2/panel/cancelBtn");
  EXPECT_FALSE(Tickets().buyLayers[1]->ActiveSelf());
  Tap("tabs/tab1");
  Frames(14);
  EXPECT_EQ(shop.curViewIndex, 0);
}

}  // namespace
