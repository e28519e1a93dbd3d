#include <chrono>
#include <thread>

#include "ScriptedServer.h"
#include "ShopEnv.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/input/Keys.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/TextInput.h"
#include "net/NetManager.h"
#include "shop/ShopIapView.h"

namespace {

const std::string kPage = "viewport/viewRoot/ticketPage";
const std::string kList = kPage + "/list/listRoot";

class ShopTicketTest : public ShopEnv {
 protected:
  // The cast holds because the ticket page is entry 2 of viewList; the shop has to be open.
  ShopIapView& Page() { return static_cast<ShopIapView&>(*ShopLayer::Inst()->viewList[2].Get()); }
  // The shop open on its ticket page.
  ShopIapView& OpenTickets() {
    OpenShop();
    Tap("tabs/tab3");
    // Fourteen frames outlast the strip's move, so later taps find the cards where they come to
    // rest.
    Frames(14);
    return Page();
  }
  std::vector<bool> LayersShown() {
    std::vector<bool> shown;
    for (const auto& layer : Page().buyLayers) shown.push_back(layer->ActiveSelf());
    return shown;
  }
  bool TicketLook() { return Page().adClose->ActiveSelf() && !Page().adOpen->ActiveSelf(); }
  // A ticket bought at Unix time `at`.
  static void Bought(StorageData& d, int id, int64_t at) {
    // The two lists run in parallel: entry i of one is the time of entry i of the other, so they
    // have to grow together.
    d.buyIdList.push_back(id);
    d.buyTimeList.push_back(static_cast<int32_t>(at));
  }
};

TEST_F(ShopTicketTest, CountdownShowsTheRunningTicketsTimeLeft) {
  const struct {
    int secondsLeft;  // of a ten-minute ticket; 0 for none running
    const char* shown;
  } cases[] = {{0, "00:00"}, {605, "10:05"}, {600, "10:00"}, {65, "01:05"}, {9, "00:09"}};
  for (const auto& c : cases) {
    // Bought 1200 - 605 = 595 seconds ago, a twenty-minute ticket has 605 left. The ten-minute one
    // works alike: 65 left means bought 535 seconds ago.
    StartWith([&](StorageData& d) {
      d.buyIdList.clear();
      d.buyTimeList.clear();
      // 10:05 needs a longer ticket.
      if (c.secondsLeft > 600)
        Bought(d, 2, now - 1200 + c.secondsLeft);
      else if (c.secondsLeft > 0)
        Bought(d, 1, now - 600 + c.secondsLeft);
    });
    ShopIapView& page = OpenTickets();
    EXPECT_EQ(page.ticketText->GetText(), c.shown);
    EXPECT_EQ(TicketLook(), c.secondsLeft > 0) << c.shown;
    Stop();
  }
}

TEST_F(ShopTicketTest, LookReturnsToAdsOnInTheFrameTheTicketEnds) {
  // Five of the ticket's 600 seconds are left, so it still runs at t + 4 and is over at t + 5.
  StartWith([&](StorageData& d) { Bought(d, 1, now - 595); });
  const int64_t t = now;
  OpenTickets();
  // Opens a buy layer, to see that none is left open when the ticket ends.
  Page().OnClickTipShow2();
  ASSERT_TRUE(TicketLook());
  SetNow(t + 4);
  Frame();
  EXPECT_TRUE(TicketLook());
  EXPECT_EQ(Page().ticketText->GetText(), "00:01");
  SetNow(t + 5);
  Frame();
  EXPECT_FALSE(TicketLook());
  EXPECT_TRUE(Page().adOpen->ActiveSelf());
  EXPECT_EQ(Page().ticketText->GetText(), "00:00");
  EXPECT_EQ(LayersShown(), (std::vector<bool>{false, false, false, false}));
}

// A window asleep between due times still shows each second of a countdown on time: the page
// asks to be woken when the clock's second next turns, whatever else is due; with no countdown
// running, the director's once-a-second check is the soonest.
TEST_F(ShopTicketTest, ARunningCountdownWakesASleepingWindowAtTheClocksNextSecond) {
  const struct {
    const char* name;
    bool ticket;
    bool videoWait;
  } cases[] = {{"a ticket running", true, false},
               {"the free-coins video waiting", false, true},
               {"neither", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith([&](StorageData& d) {
      // Past the pour tutorial and below the ticket tutorial: no finger moving.
      d.curLevel = d.maxLevel = 2;
      d.buyIdList.clear();
      d.buyTimeList.clear();
      if (c.ticket) Bought(d, 1, now - 300);
    });
    eng::Prefs::SetInt("", c.videoWait ? static_cast<int32_t>(now + 120) : 0);
    OpenTickets();
    // The shop's own motions done.
    Frames(120);
    nowMs = now * 1000 + 950;
    Frame();
    const double idle = scene->IdleFor(10.0);
    if (c.ticket || c.videoWait) {
      EXPECT_NEAR(idle, 0.05, 1e-6);
    } else {
      EXPECT_GT(idle, 0.05);
      EXPECT_LE(idle, 1.0);
    }
    Stop();
  }
}

TEST_F(ShopTicketTest, PaidTicketOpensItsLayerThenPaysAndPlaysItsClip) {
  const struct {
    int ticket;
    int price;
    int seconds;
    bool scrolls;
  } cases[] = {{1, 399, 600, false}, {2, 796, 1200, true}, {3, 1188, 1800, true}, {4, 1566, 2400, true}};
  for (const auto& c : cases) {
    StartWith([](StorageData& d) {
      d.coin = 2000;
      d.maxLevel = 9;
      d.buyIdList = {1};
      d.buyTimeList = {1};
    });
    ShopIapView& page = OpenTickets();
    const std::string card = kList + "/ticket" + std::to_string(c.ticket);
    page.scrollRoot->localPosition.y = page.minDragPosY + 150.0f * static_cast<float>(c.ticket - 1);
    Tap(card + "/buyBtn");
    std::vector<bool> want(4, false);
    want[static_cast<size_t>(c.ticket - 1)] = true;
    EXPECT_EQ(LayersShown(), want) << "ticket " << c.ticket;
    EXPECT_EQ(Storage().playerData.coin, 2000) << "the layer only asks";
    // Scrolled down a little, to see whether the purchase brings the top back.
    page.scrollRoot->localPosition.y = page.minDragPosY + 200;
    Tap(std::string("layers/buyLayer") + std::to_string(c.ticket) + "/panel/buyBtn");
    EXPECT_EQ(Storage().playerData.coin, 2000 - c.price);
    EXPECT_EQ(Storage().playerData.buyIdList.back(), c.ticket);
    EXPECT_EQ(Storage().GetNoAdLeftTime(), c.seconds);
    EXPECT_EQ(LayersShown(), (std::vector<bool>(4, false)));
    EXPECT_TRUE(page.m_Animation->IsPlaying(
        std::string(ShopIapView::kTicketClips[static_cast<size_t>(c.ticket - 1)])));
    Frames(90);
    EXPECT_TRUE(TicketLook()) << "the clip switches the look";
    EXPECT_EQ(page.ScrollY() == page.minDragPosY, c.scrolls) << "ticket " << c.ticket;
    Stop();
  }
}

TEST_F(ShopTicketTest, ShortOfCoinsKeepsTheLayerOpenAndAddsNoTime) {
  StartWith([](StorageData& d) {
    d.coin = 795;
    Bought(d, 4, 1);  // long over: no tutorial, no time
  });
  OpenTickets();
  Tap(kList + "/ticket2/buyBtn");
  Tap("layers/buyLayer2/panel/buyBtn");
  EXPECT_EQ(Storage().playerData.coin, 795);
  EXPECT_EQ(Storage().GetNoAdLeftTime(), 0);
  EXPECT_EQ(LayersShown(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Tips().back(), "Oops, not enough coins");
  Tap("layers/buyLayer2/panel/cancelBtn");
  EXPECT_EQ(LayersShown(), (std::vector<bool>(4, false)));
}

TEST_F(ShopTicketTest, SecondTicketBoughtWhileTheFirstRunsIsPaidAndWaitsItsTurn) {
  StartWith([&](StorageData& d) {
    // 1000 less 796 leaves 204. The first ticket has 600 - 100 = 500 seconds to go, shown as
    // 08:20; the second one's 1200 aren't added to that while it waits.
    d.coin = 1000;
    Bought(d, 1, now - 100);
  });
  OpenTickets();
  Page().OnClickTipShow2();
  Page().OnClickTipBuy2();
  EXPECT_EQ(Storage().playerData.coin, 204);
  EXPECT_EQ(Storage().playerData.buyIdList, (std::vector<int32_t>{1, 2}));
  Frame();
  EXPECT_EQ(Page().ticketText->GetText(), "08:20");
}

TEST_F(ShopTicketTest, TutorialLeadsFromTheShopToAFreeFirstTicket) {
  // Level 8 without a ticket is enough to start the tutorial, whereas 7 is not.
  StartWith([](StorageData& d) { d.maxLevel = 8; });
  ShopLayer& shop = OpenShop();
  UIManager& ui = *UIManager::Instance();
  // Step 2: the finger on the ticket tab, the only thing left to tap.
  EXPECT_EQ(shop.GuideTarget(), 0);
  EXPECT_EQ(ui.guideRecObj.Get(), shop.guideObjs[0].Get());
  // The point comes from the target itself rather than from a path, since the finger can lift its
  // target out of its usual parent.
  const eng::Vec2 tab = Centre(*shop.guideObjs[0].Get());
  Press(tab.x, tab.y);
  Release(tab.x, tab.y);
  Frames(14);
  // Step 3, once the strip has arrived: the 10-minute ticket, shown free.
  EXPECT_EQ(shop.curViewIndex, 2);
  EXPECT_EQ(shop.GuideTarget(), 1);
  eng::Node* ticket = shop.guideObjs[1].Get();
  EXPECT_EQ(ui.guideRecObj.Get(), ticket);
  EXPECT_FALSE(Page().tenMinNum->ActiveSelf());
  const eng::Vec2 get = Centre(*ticket);
  Press(get.x, get.y);
  Release(get.x, get.y);
  // Given at once: no layer, no coins, the finger gone while the clip plays.
  EXPECT_EQ(LayersShown(), (std::vector<bool>(4, false)));
  EXPECT_EQ(Storage().playerData.coin, 0);
  EXPECT_EQ(Storage().playerData.buyIdList, (std::vector<int32_t>{1}));
  EXPECT_EQ(Storage().GetNoAdLeftTime(), 600);
  EXPECT_EQ(ui.guideRecObj.Get(), nullptr);
  EXPECT_EQ(ticket->Parent()->Name(), "ticket1") << "the ticket's button is back in its card";
  // The next step waits for the clip to stop; 60 frames cover it.
  Frames(60);
  // Step 4 when the clip has stopped: the finger on the close button with its balloon.
  EXPECT_EQ(shop.GuideTarget(), 2);
  EXPECT_EQ(ui.guideRecObj.Get(), shop.guideObjs[2].Get());
  EXPECT_TRUE(ui.guideTips[1]->ActiveSelf());
  EXPECT_TRUE(TicketLook());
  const eng::Vec2 close = Centre(*shop.guideObjs[2].Get());
  Press(close.x, close.y);
  Release(close.x, close.y);
  Frame();
  EXPECT_EQ(ShopLayer::Inst(), nullptr);
  EXPECT_FALSE(ui.guideMask->ActiveSelf());
}

// The back key closes the shop at every step of the tutorial as its close button does; also at
// the last one, where the finger has lifted that button out of the panel.
TEST_F(ShopTicketTest, BackKeyClosesTheShopAtEveryTutorialStep) {
  for (int step = 2; step <= 4; ++step) {
    StartWith([](StorageData& d) { d.maxLevel = 8; });
    ShopLayer& shop = OpenShop();
    // Follow the finger up to the step.
    for (size_t target = 0; target + 2 < static_cast<size_t>(step); ++target) {
      // Step n points at guideObjs[n - 2]. To reach step 4 the loop taps targets 0 and 1, while
      // step 2 needs no tap.
      const eng::Vec2 c = Centre(*shop.guideObjs[target].Get());
      Press(c.x, c.y);
      Release(c.x, c.y);
      Frames(60);
    }
    ASSERT_EQ(shop.GuideTarget(), step - 2);
    // The key is down for the first frame. Keys::EndFrame then ends that frame's input, and one
    // more frame runs before the shop has to be gone.
    eng::Keys::Press("escape");
    Frame();
    eng::Keys::EndFrame();
    Frame();
    UIManager& ui = *UIManager::Instance();
    EXPECT_EQ(ShopLayer::Inst(), nullptr) << "step " << step;
    EXPECT_FALSE(ui.guideMask->ActiveSelf()) << "step " << step;
    EXPECT_EQ(ui.guideRecObj.Get(), nullptr) << "step " << step;
    EXPECT_EQ(eng::Audio::CurrentMusic(), "Music/game") << "step " << step;
    Stop();
  }
}

TEST_F(ShopTicketTest, NoFingerForAPlayerBelowTheTicketLevelOrWithATicket) {
  const struct {
    int maxLevel;
    bool hadTicket;
  } cases[] = {{7, false}, {20, true}};
  // Level 7 is too low, and at level 20 a ticket from second 1 counts as had although it ended
  // long ago.
  for (const auto& c : cases) {
    StartWith([&](StorageData& d) {
      d.maxLevel = c.maxLevel;
      if (c.hadTicket) Bought(d, 1, 1);
    });
    ShopLayer& shop = OpenShop();
    EXPECT_EQ(shop.GuideTarget(), -1);
    Tap("tabs/tab3");
    Frames(14);
    EXPECT_EQ(shop.GuideTarget(), -1);
    EXPECT_TRUE(Page().tenMinNum->ActiveSelf());
    EXPECT_EQ(UIManager::Instance()->guideRecObj.Get(), nullptr);
    Stop();
  }
}

class ShopFeedbackTest : public ShopTicketTest {
 protected:
  // The bodies of the feedback requests the server received.
  std::vector<std::string> Sent(int waitFrames) {
    std::vector<std::string> bodies;
    for (int i = 0; i < waitFrames; ++i) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const auto& r : server.Requests())
      if (r.head.find("POST /suggest") != std::string::npos) bodies.push_back(r.body);
    return bodies;
  }
  // Opens the box from the foot of the list and focuses its field.
  void OpenBox() {
    Page().scrollRoot->localPosition.y = Page().maxDragPosY;
    Tap(kList + "/feedbackBtn");
    ASSERT_TRUE(Page().bugLayer->ActiveSelf());
    Tap("layers/bugLayer/panel/input");
    ASSERT_NE(eng::TextInput::Focused(), nullptr);
  }
  // The first tip to show within a few seconds of real time; "" when none does.
  std::string FirstTip() {
    for (int i = 0; i < 1500; ++i) {
      if (const auto tips = Tips(); !tips.empty()) return tips.front();
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return "";
  }
  void Type(const std::string& text) {
    OpenBox();
    eng::TextInput::Focused()->InsertText(text);
    Tap("layers/bugLayer/panel/sendBtn");
  }
  net_test::ScriptedServer server;
};

TEST_F(ShopFeedbackTest, TextIsSentAsTypedAndEmptyTextSendsNothing) {
  StartGame();
  NetManager* net = NetManager::Instance();
  net->ip = server.BaseUrl();
  server.Push({net_test::ScriptedServer::Answer(
      200, R"({"code":1,"data":""})", "checkSumFlag: " + NetManager::GetMD5(net->SIGING_KEY) + "\r\n")});
  OpenTickets();
  Type("");
  EXPECT_FALSE(Page().bugLayer->ActiveSelf());
  EXPECT_TRUE(Sent(30).empty());
  EXPECT_TRUE(Tips().empty());
  Type("Too \"hard\"\nlevel 12 ✓");
  EXPECT_TRUE(Tips().empty()) << "no thanks before the server has the text";
  EXPECT_EQ(FirstTip(), ShopIapView::kFeedbackThanks) << "the player hears back";
  const std::vector<std::string> bodies = Sent(1);
  ASSERT_EQ(bodies.size(), 1u);
  // One line: the box takes no line breaks; the quotes are escaped by the serialiser.
  EXPECT_NE(bodies[0].find(R"("suggest":"Too \"hard\"level 12 ✓")"), std::string::npos) << bodies[0];
  // The box keeps the text for next time.
  EXPECT_EQ(Page().inputText->GetText(), "Too \"hard\"level 12 ✓");
  EXPECT_FALSE(Page().bugLayer->ActiveSelf());
}

// The thanks came at once, also when the text never reached the server.
TEST_F(ShopFeedbackTest, AFailedSendSaysSoAndKeepsTheTextInTheOpenBox) {
  StartGame();
  NetManager::Instance()->ip = server.BaseUrl();  // answers 404
  OpenTickets();
  Type("the cat hides glass 3");
  EXPECT_TRUE(Tips().empty());
  EXPECT_EQ(FirstTip(), ShopIapView::kFeedbackFailed);
  EXPECT_TRUE(Page().bugLayer->ActiveSelf()) << "the box is back to send again";
  EXPECT_EQ(Page().inputText->GetText(), "the cat hides glass 3");
  // Sent again once the tip has gone, now taken.
  Frames(70);
  ASSERT_TRUE(Tips().empty());
  server.Push({net_test::ScriptedServer::Answer(
      200, R"({"code":1,"data":""})",
      "checkSumFlag: " + NetManager::GetMD5(NetManager::Instance()->SIGING_KEY) + "\r\n")});
  Tap("layers/bugLayer/panel/sendBtn");
  EXPECT_EQ(FirstTip(), ShopIapView::kFeedbackThanks);
  EXPECT_EQ(Sent(1).size(), 2u);
}

TEST_F(ShopFeedbackTest, BoxTakesAtMostFiveHundredCharacters) {
  StartGame();
  OpenTickets();
  OpenBox();
  std::string text;
  // Each é takes two bytes, so 520 of them are 1040 bytes, and the 1000 that stay are 500
  // characters.
  for (int i = 0; i < 520; ++i) text += "é";
  eng::TextInput::Focused()->InsertText(text);
  EXPECT_EQ(Page().inputText->GetText().size(), 1000u);
}

}  // namespace
