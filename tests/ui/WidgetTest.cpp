// The shared widgets in the real scene: tap outside to close, the notch shift, the coin
// counter and the flying coins.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiEnv.h"
#include "app/EventManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/PlatformUtil.h"
#include "storage/StorageManager.h"
#include "ui/CoinItem.h"
#include "ui/EffectManager.h"
#include "ui/SafeAreaFitter.h"
#include "ui/TouchCloseLayer.h"

namespace ui_test {
namespace {

using eng::PointerAction;

// Each test starts from a started scene with no touch panel open. Push feeds single pointer
// actions for touches that last over several frames, while QueueTap is used for whole taps.
class TouchCloseTest : public UiEnv {
 protected:
  void SetUp() override {
    UiEnv::SetUp();
    Start();
  }
  void Push(PointerAction action, eng::Vec2 at) { eng::PointerInput::Get().Push(action, at); }
  // In screen pixels, like the points given to Push, and not in canvas units.
  eng::Vec2 Centre() const { return {scene->Screen().width / 2.0f, scene->Screen().height / 2.0f}; }
  bool Open() const { return ui->GetPanel(kTouchPanel) != nullptr; }
  // Counts logged close calls. Open alone can't tell one close from two, because the panel is gone
  // after either.
  int Closes() const {
    return static_cast<int>(std::count(Hooks().begin(), Hooks().end(), "OtherPanel.OnClickClose"));
  }
};

TEST_F(TouchCloseTest, ATouchInsideKeepsThePanelAndOneOutsideClosesItOnce) {
  ui->OpenPanel(kTouchPanel);
  Frame();
  // On a 540-pixel-wide screen the 400-unit content reaches about 140 pixels from the centre, so
  // an offset of 50 is well inside.
  QueueTap(Centre() + eng::Vec2{50, 50});
  Frame();
  EXPECT_TRUE(Open());

  // Outside the 400x400 content: a touch that has begun and a held pointer in one frame.
  Push(PointerAction::Press, {5, 5});
  Frame();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Closes(), 1) << "the panel's own close work runs once";
  // The finger lifts after the panel has gone; this late release must not run the close work
  // again.
  Push(PointerAction::Release, {5, 5});
  Frame();
  EXPECT_EQ(Closes(), 1);
}

// A press and release in the same frame (a quick click, a short tap) outside the content
// was missed: only a touch still held at the end of the frame was tested. The tap that
// opens the panel, outside its content, must still not close it.
TEST_F(TouchCloseTest, ATapBegunAndEndedInOneFrameOutsideDidNotClose) {
  // An 80-unit button in the top-left corner. The point {5, 5} is on the button and also outside
  // the panel's content, so one spot serves for both the opening and the closing tap.
  eng::Node* opener = ui->uiLayer->CreateChild("opener");
  opener->anchorMin = opener->anchorMax = {0.0f, 1.0f};
  opener->pivot = {0.0f, 1.0f};
  opener->size = {80, 80};
  opener->AddComponent<eng::Image>();
  opener->AddComponent<eng::Button>()->onClick = [this] { ui->OpenPanel(kTouchPanel); };
  Frame();
  QueueTap({5, 5});
  Frame();
  ASSERT_TRUE(Open()) << "the opening tap leaves it open";
  // One more frame without input, so that an opening tap acted on a frame late would show up here.
  Frame();
  EXPECT_TRUE(Open());
  QueueTap({5, 5});
  Frame();
  EXPECT_FALSE(Open());
  EXPECT_EQ(Closes(), 1);
}

TEST_F(TouchCloseTest, AFingerThatSlidesOutClosesInTheFirstFrameOutside) {
  ui->OpenPanel(kTouchPanel);
  Frame();
  const eng::Vec2 c = Centre();
  // The content is 400 units wide; on this 540-pixel screen a unit is 540/768 of a pixel.
  const float edge = 200.0f * scene->Screen().canvasScale;
  // The press begins inside, so the close has to follow from where the held pointer is now and not
  // from where it went down.
  Push(PointerAction::Press, c);
  Frame();
  // With a scale of 540/768 the edge is 140.6 pixels out: 70.3 and 138.6 are still inside, and the
  // later move to 142.6 is outside.
  for (const float x : {edge * 0.5f, edge - 2.0f}) {
    Push(PointerAction::Move, c + eng::Vec2{x, 0});
    Frame();
    EXPECT_TRUE(Open()) << "still inside at " << x;
  }
  Push(PointerAction::Move, c + eng::Vec2{edge + 2.0f, 0});
  Frame();
  EXPECT_FALSE(Open());
}

// The same corner tap that closes the other panel must leave this one open.
TEST_F(TouchCloseTest, WithoutAContentAreaNoTouchCloses) {
  ui->OpenPanel(kTouchNoBg);
  Frame();
  QueueTap({5, 5});
  Frame();
  EXPECT_NE(ui->GetPanel(kTouchNoBg), nullptr);
}

// One kind of element with the change expected for a reported height of 30. The test scales dy by
// 1.5 for a height of 45.
struct NotchCase {
  const char* name;
  UiPosType kind;
  float dy;          // how far the element's centre moves up
  float heightLoss;  // how much of its height it loses
};

// Used by TEST_P and TEST_F alike. GetParam has a value only in the TEST_P cases, so the helpers
// take the kind as an argument.
class NotchTest : public UiEnv, public ::testing::WithParamInterface<NotchCase> {
 protected:
  eng::Node* Element(UiPosType kind, eng::Vec2 pivot = {0.5f, 0.5f}) {
    eng::Node* n = ui->uiLayer->CreateChild("fitted");
    // Anchors at both corners and a zero size make the element fill its parent, so a loss of
    // height can be measured. The other kinds keep a fixed 100x60.
    if (kind == UiPosType::Panel) {
      n->anchorMin = {0, 0};
      n->anchorMax = {1, 1};
      n->size = {0, 0};
    } else {
      n->size = {100, 60};
    }
    n->pivot = pivot;
    n->AddComponent<SafeAreaFitter>()->posType = kind;
    return n;
  }
  // The element's rect in its parent's space.
  static eng::Rect InParent(const eng::Node& n) {
    // Maps two opposite corners and takes their difference, which gives the true rect only while
    // the element isn't rotated or mirrored.
    const eng::Rect r = n.LocalRect();
    const eng::Affine m = n.LocalMatrix();
    const eng::Vec2 lo = m.Apply({r.x, r.y});
    const eng::Vec2 hi = m.Apply({r.x + r.w, r.y + r.h});
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

TEST_P(NotchTest, TheShiftArrivesOnceWithTheFirstReportedHeight) {
  Start();
  const NotchCase& c = GetParam();
  // A panel that shrinks about a centre pivot loses the same at both ends, but with the pivot on
  // its top edge it would lose all from the bottom. The centre must come out the same in both
  // cases, so the position has to make up for the pivot.
  for (const eng::Vec2 pivot : {eng::Vec2{0.5f, 0.5f}, eng::Vec2{0.5f, 1.0f}}) {
    eng::Node* n = Element(c.kind, pivot);
    Frame();
    const eng::Rect before = InParent(*n);
    PlatformUtil::Instance()->SetNotchHeight("30");
    // No frame runs between the report and this reading: the shift must happen within the
    // SetNotchHeight call.
    const eng::Rect after = InParent(*n);
    EXPECT_NEAR(after.h, before.h - c.heightLoss, 1e-3f);
    EXPECT_NEAR(after.y + after.h / 2, before.y + before.h / 2 + c.dy, 1e-3f);
    EXPECT_TRUE(n->GetComponent<SafeAreaFitter>()->isSetPos);

    // The placed element ignores the 45, but the value is kept, and the element made next is
    // shifted by it.
    PlatformUtil::Instance()->SetNotchHeight("45");
    const eng::Rect again = InParent(*n);
    EXPECT_EQ(again.y, after.y) << "a second report moves nothing";
    EXPECT_EQ(again.h, after.h);

    // Made once the height is known: shifted on its first frame, by the height now known.
    eng::Node* late = Element(c.kind, pivot);
    const eng::Rect lateBefore = InParent(*late);
    Frame();
    const eng::Rect lateAfter = InParent(*late);
    // Expected values are for 30 and the height is now 45, hence the factor 1.5: a Top element
    // moves by -45.
    EXPECT_NEAR(lateAfter.y + lateAfter.h / 2, lateBefore.y + lateBefore.h / 2 + c.dy * 1.5f, 1e-3f);
    // Back to a negative height, so that the next pivot's element isn't shifted on its first
    // frame, before the report.
    PlatformUtil::Instance()->notchHeight = -1.0f;
    scene->Destroy(n);
    scene->Destroy(late);
    Frame();
  }
}

// Top kinds move down and bottom kinds up by the full 30. The panel gives up 30 at each end, so it
// loses 60 and its centre stays.
INSTANTIATE_TEST_SUITE_P(Kinds, NotchTest,
                         ::testing::Values(NotchCase{"TopLeft", UiPosType::TopLeft, -30, 0},
                                           NotchCase{"Top", UiPosType::Top, -30, 0},
                                           NotchCase{"TopRight", UiPosType::TopRight, -30, 0},
                                           NotchCase{"BottomLeft", UiPosType::BottomLeft, 30, 0},
                                           NotchCase{"Bottom", UiPosType::Bottom, 30, 0},
                                           NotchCase{"BottomRight", UiPosType::BottomRight, 30, 0},
                                           NotchCase{"Panel", UiPosType::Panel, 0, 60}),
                         [](const ::testing::TestParamInfo<NotchCase>& p) {
                           // Becomes the end of the test's name, so each name must be unique and
                           // free of spaces and punctuation.
                           return std::string(p.param.name);
                         });

// Zero counts as a report: it uses up the one shift, and the 30 that follows changes nothing.
TEST_F(NotchTest, AHeightOfZeroMarksTheElementDoneWhereItIs) {
  Start();
  eng::Node* n = Element(UiPosType::Top);
  Frame();
  PlatformUtil::Instance()->SetNotchHeight("0");
  EXPECT_TRUE(n->GetComponent<SafeAreaFitter>()->isSetPos);
  EXPECT_EQ(n->localPosition.y, 0.0f);
  PlatformUtil::Instance()->SetNotchHeight("30");
  EXPECT_EQ(n->localPosition.y, 0.0f);
}

TEST_F(NotchTest, ADestroyedElementStopsListening) {
  Start();
  // The scene's own elements (the HUD's top row) listen too.
  auto listeners = [] {
    const auto& events = *EventManager::Instance()->eventDictionary;
    auto it = events.find("SetNotchHeight");
    // An event with no entry counts as zero listeners, so the counts compare whether or not the
    // entry exists.
    return it == events.end() ? size_t{0} : it->second.size();
  };
  const size_t before = listeners();
  eng::Node* n = Element(UiPosType::Top);
  Frame();
  scene->Destroy(n);
  Frame();
  PlatformUtil::Instance()->SetNotchHeight("30");  // must reach no freed element
  EXPECT_EQ(listeners(), before);
}

class CoinTest : public UiEnv {
 protected:
  void SetUp() override {
    UiEnv::SetUp();
    Start();
    effects = EffectManager::Instance();
    shop = ui->shopObj.Get();
    eng::Node* counterNode = ui->uiLayer->CreateChild("coinCounter");
    counterNode->size = {200, 60};
    counter = counterNode->AddComponent<eng::Text>();
    // The text is handed over before the frame below runs; by the first check the counter already
    // reads "0".
    counterNode->AddComponent<CoinItem>()->coinNum = counter;
    Frame();
  }
  // Landed coins are hidden but stay in the pool, so the list's size says nothing about how many
  // are in flight.
  int Flying() const {
    int n = 0;
    for (const auto& coin : effects->coinList) n += coin->ActiveSelf() ? 1 : 0;
    return n;
  }
  EffectManager* effects = nullptr;
  eng::Node* shop = nullptr;
  eng::Text* counter = nullptr;
};

TEST_F(CoinTest, ThePoolIsTwentyHiddenCoinsUnderTheHud) {
  ASSERT_EQ(effects->coinList.size(), 20u);
  for (const auto& coin : effects->coinList) {
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->Parent(), ui->uiLayer.Get());
    EXPECT_FALSE(coin->ActiveSelf());
  }
}

TEST_F(CoinTest, ASecondPayOutWaitsForTheFirstCoinToArriveAndItsCoinsStillReachTheCounter) {
  EXPECT_EQ(counter->GetText(), "0");
  StorageManager::Instance()->AddCoin(25);
  effects->PlayCoinAnim(20);
  EXPECT_TRUE(effects->isPlayAnim);
  EXPECT_EQ(Flying(), 20);
  for (const auto& coin : effects->coinList) {
    EXPECT_GE(coin->localPosition.x, -334.0f);
    EXPECT_LE(coin->localPosition.x, 333.0f);
    EXPECT_GE(coin->localPosition.y, -300.0f);
    EXPECT_LE(coin->localPosition.y, 99.0f);
  }
  Step(0.5f);
  std::vector<eng::Vec3> midway;
  for (const auto& coin : effects->coinList) midway.push_back(coin->localPosition);
  StorageManager::Instance()->AddCoin(25);
  effects->PlayCoinAnim(10);  // dropped
  EXPECT_EQ(counter->GetText(), "25") << "counted as the coins in flight land";
  for (size_t i = 0; i < midway.size(); ++i) EXPECT_EQ(effects->coinList[i]->localPosition, midway[i]);

  float firstArrival = 0.5f;
  while (effects->isPlayAnim && firstArrival < 2.0f) {
    Frame();
    firstArrival += kDt;
  }
  EXPECT_GE(firstArrival, 1.05f - kDt);
  EXPECT_LE(firstArrival, 1.2f + kDt);
  EXPECT_LT(Flying(), 20) << "the first coin has arrived and gone";

  effects->PlayCoinAnim(10);
  EXPECT_TRUE(effects->isPlayAnim);
  Step(1.5f);
  EXPECT_EQ(Flying(), 0) << "every coin of both pay-outs has landed";
  EXPECT_FALSE(effects->isPlayAnim);
  EXPECT_EQ(counter->GetText(), "50") << "the dropped pay-out's coins arrive all the same";
}

// The counter jumped to the new total as the coins took off. Paid while coins fly, it counts
// up from what it showed, never down, as they land, and stands at the total when the last
// one has; a change with nothing flying shows at once.
TEST_F(CoinTest, TheCounterJumpedBeforeTheCoinsArrived) {
  StorageManager::Instance()->AddCoin(40);
  EXPECT_EQ(counter->GetText(), "40");
  effects->PlayCoinAnim(10);
  StorageManager::Instance()->AddCoin(250);
  EXPECT_EQ(counter->GetText(), "40") << "no coin has landed yet";
  std::vector<int> seen;
  for (int frame = 0; frame < 90; ++frame) {
    Frame();
    const int shown = std::stoi(counter->GetText());
    if (seen.empty() || seen.back() != shown) seen.push_back(shown);
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 290);
  EXPECT_GE(seen.size(), 4u) << "counted up in steps";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_EQ(Flying(), 0);
  StorageManager::Instance()->AddCoin(-90);
  EXPECT_EQ(counter->GetText(), "200");
}

TEST_F(CoinTest, CoinsLandOnTheShopButton) {
  effects->PlayCoinAnim(3);
  std::vector<eng::Node*> coins{effects->coinList[0].Get(), effects->coinList[1].Get(),
                                effects->coinList[2].Get()};
  // This falls between the earliest and latest first arrival allowed above, so some coins may
  // already be hidden and are skipped.
  Step(1.15f);
  // Taken just before each hides: the one still flying is at most a frame away.
  for (eng::Node* coin : coins)
    if (coin->ActiveSelf()) {
      const eng::Vec3 at = coin->WorldPosition(), goal = shop->WorldPosition();
      EXPECT_NEAR(at.x, goal.x, 40.0f);
      EXPECT_NEAR(at.y, goal.y, 40.0f);
    }
  Step(0.2f);
  EXPECT_EQ(Flying(), 0);
}

TEST_F(CoinTest, MoreThanThePoolFliesTheWholePool) {
  effects->PlayCoinAnim(50);
  EXPECT_EQ(Flying(), 20);
  // Dumped while the coins are in flight, since the flag would read false after landing.
  nlohmann::json dump;
  effects->Dump(dump);
  EXPECT_EQ(dump["isPlayAnim"], true);
  Step(1.5f);
  EXPECT_EQ(Flying(), 0);
}

}  // namespace
}  // namespace ui_test
