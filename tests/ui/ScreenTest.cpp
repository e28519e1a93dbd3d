// The screen manager's screen: phone or pad, the background and its cover of every screen
// shape, and the tutorial's finger with the target lifted above the guide mask.
#include <nlohmann/json.hpp>

#include "UiEnv.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "services/PlatformUtil.h"
#include "storage/StorageData.h"
#include "storage/StorageManager.h"

namespace ui_test {
namespace {

struct ShapeCase {
  const char* name;
  int width;
  int height;
  bool pad;
};

class ShapeTest : public UiEnv, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, PadOrPhoneDecidesTheScalerAndTheBackgroundCoversTheScreen) {
  const ShapeCase& c = GetParam();
  // The capture has to exist before Start, because the ratio line is logged while the scene
  // starts.
  eng::LogCapture log;
  Start(c.width, c.height);
  EXPECT_EQ(ui->isPad, c.pad);
  EXPECT_TRUE(log.ContainsSubstring("QADEBUG IsPad ratio="));
  EXPECT_EQ(ui->canvasScaler->match, c.pad ? 1.0f : 0.0f) << "a phone keeps the scene's width match";

  const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
  // Two ids for the two ways a background is drawn: 1 is a picture on bgImage, 7 is the animated
  // prefab, so the node to measure changes with the id.
  for (const int bgId : {1, 7}) {
    StorageManager::Instance()->playerData.curBg = bgId;
    ui->RefreshBg();
    Frame();
    const eng::Node* cover = bgId == 7 ? ui->bgPrefab07.Get() : ui->bgImage->GetNode();
    ASSERT_TRUE(cover->ActiveInHierarchy());
    // The rectangle is in screen pixels. Its near edges must lie at or before 0 and its far edges
    // at or beyond the screen size, with half a pixel allowed for rounding; overhang is fine, a
    // gap is not.
    const eng::Rect r = eng::ScreenRect(*scene, *cover);
    EXPECT_LE(r.x, 0.5f) << "background " << bgId;
    EXPECT_LE(r.y, 0.5f) << "background " << bgId;
    EXPECT_GE(r.x + r.w, w - 0.5f) << "background " << bgId;
    EXPECT_GE(r.y + r.h, h - 0.5f) << "background " << bgId;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShapeTest,
                         ::testing::Values(ShapeCase{"Phone1080x1920", 1080, 1920, false},
                                           ShapeCase{"Pad1536x2048", 1536, 2048, true},
                                           ShapeCase{"Pad1600x2560", 1600, 2560, true},
                                           ShapeCase{"ExactlyTheLimit1000x1700", 1000, 1700, true},
                                           ShapeCase{"JustAboveTheLimit1000x1701", 1000, 1701, false},
                                           ShapeCase{"TallPhone450x1000", 450, 1000, false},
                                           ShapeCase{"TallPhone1080x2400", 1080, 2400, false},
                                           ShapeCase{"Pad768x1024", 768, 1024, true}),
                         [](const ::testing::TestParamInfo<ShapeCase>& p) {
                           // The case name becomes the end of the test's name, so it must be
                           // unique and hold only letters, digits and underscores, or GoogleTest
                           // rejects it.
                           return std::string(p.param.name);
                         });

TEST(PadRatio, IsTheHeightOverTheWidthAtMostOnePointSeven) {
  EXPECT_FALSE(UIManager::IsPadRatio(1080, 1920));
  // 2890/1700 is exactly 1.7 again, at another size than the 1000x1700 case, so the limit itself
  // counts as a pad.
  EXPECT_TRUE(UIManager::IsPadRatio(1700, 2890));
  EXPECT_FALSE(UIManager::IsPadRatio(0, 1000)) << "no width yet is no pad";
}

class BackgroundTest : public UiEnv {
 protected:
  std::string Picture() const { return ui->bgImage->Picture(); }
  bool AnimatedShown() const { return ui->bgPrefab07->ActiveSelf(); }
  // Writes the id straight into the record and refreshes, bypassing the shop; RefreshBg takes the
  // choice from playerData.curBg.
  void ChooseAndRefresh(int id) {
    StorageManager::Instance()->playerData.curBg = id;
    ui->RefreshBg();
  }
};

// The remembered picture used to stay at start when the record named another one (a choice
// left by the shop's OK), even across restarts: the record decides.
TEST_F(BackgroundTest, StartShowsTheRecordsBackgroundOverTheRememberedOne) {
  // The record and the remembered id must be in Prefs before Start, which loads them. They
  // disagree on purpose, 5 against 3, so the picture tells which one won, and the remembered id
  // must follow to 5.
  StorageData record;
  record.curBg = 5;
  record.freeBgId = 9;
  record.freeBgTime = static_cast<int32_t>(now);
  eng::Prefs::SetString(StorageManager::STORAGE_PLAYER_DATA, ToJson(record));
  eng::Prefs::SetInt(UIManager::CUR_BG_ID, 3);
  Start();
  EXPECT_EQ(ui->curBgId, 5);
  EXPECT_EQ(Picture(), "UIpicture/game_bg_05");
  EXPECT_EQ(eng::Prefs::GetInt(UIManager::CUR_BG_ID), 5);
  EXPECT_FALSE(ui->IsMaskShown());

  ChooseAndRefresh(6);
  EXPECT_EQ(Picture(), "UIpicture/game_bg_06");
  EXPECT_EQ(eng::Prefs::GetInt(UIManager::CUR_BG_ID), 6);

  // Already shown: nothing is written.
  eng::Prefs::SetInt(UIManager::CUR_BG_ID, 99);
  // 99 acts as a marker: a refresh that wrote the id again would turn it back into 6.
  ChooseAndRefresh(6);
  EXPECT_EQ(eng::Prefs::GetInt(UIManager::CUR_BG_ID), 99);
}

TEST_F(BackgroundTest, SevenIsTheAnimatedOneOverTheLastPicture) {
  Start();
  ChooseAndRefresh(5);
  ChooseAndRefresh(7);
  EXPECT_TRUE(AnimatedShown());
  // Id 7 only lays the prefab on top; bgImage keeps the picture of id 5 underneath.
  EXPECT_EQ(Picture(), "UIpicture/game_bg_05");
  const std::vector<float> before{ui->bgPrefab07->Find("bubbles")->Child(0)->localPosition.y};
  Step(0.5f);
  EXPECT_NE(ui->bgPrefab07->Find("bubbles")->Child(0)->localPosition.y, before[0]) << "it moves";

  ChooseAndRefresh(2);
  EXPECT_FALSE(AnimatedShown());
  EXPECT_EQ(Picture(), "UIpicture/game_bg_02");
}

TEST_F(BackgroundTest, TwoDigitIdsHaveNoLeadingZeroAndAMissingPictureKeepsTheScenes) {
  Start();
  // Taken before any choice, so the fallback can be told from the picture of id 10 that is showing
  // when id 12 is asked for.
  const std::string scenePicture = Picture();
  ChooseAndRefresh(10);
  EXPECT_EQ(Picture(), "UIpicture/game_bg_10");
  // Captures from here on, so the empty log speaks for the missing picture alone.
  eng::LogCapture log;
  ChooseAndRefresh(12);
  EXPECT_EQ(Picture(), scenePicture);
  EXPECT_TRUE(log.Lines().empty());
}

class GuideTest : public UiEnv {
 protected:
  // The first target sits between two siblings, at index 1, and under a holder with an offset of
  // its own. Putting it back at either end of the list, or with a position left in the mask's
  // space, would therefore show. The second target hangs directly under the HUD layer.
  void SetUp() override {
    UiEnv::SetUp();
    Start();
    eng::Node* hud = ui->uiLayer.Get();
    holder = hud->CreateChild("holder");
    holder->localPosition = {-150, 200, 0};
    holder->CreateChild("before");
    a = Target(holder, "targetA", {40, -30, 0});
    holder->CreateChild("after");
    b = Target(hud, "targetB", {200, -400, 0});
  }

  // The click handler keeps the name pointer, not a copy of the text, so pass a string literal or
  // something else that outlives the node.
  eng::Node* Target(eng::Node* parent, const char* name, eng::Vec3 at) {
    eng::Node* n = parent->CreateChild(name);
    n->localPosition = at;
    n->size = {120, 120};
    n->AddComponent<eng::Image>();
    n->AddComponent<eng::Button>()->onClick = [this, name] { tapped.push_back(name); };
    return n;
  }
  eng::Vec2 Screen(const eng::Node& n) const { return ScreenCentre(n); }
  eng::Node* Finger() const { return ui->guideFinger.Get(); }
  bool TipShown(size_t i) const { return ui->guideTips.at(i)->ActiveSelf(); }

  eng::Node* holder = nullptr;
  eng::Node* a = nullptr;
  eng::Node* b = nullptr;
  // Names of the targets whose buttons fired, in order of the taps.
  std::vector<std::string> tapped;
};

TEST_F(GuideTest, TheFingerPointsAtTheLiftedTargetAndSwingsWithoutEnd) {
  // Measured before the lift: the target changes parent but must not move on the screen.
  const eng::Vec2 onScreen = Screen(*a);
  ui->ShowGuide(a, {150, -80, 0}, {200, -130, 0}, -20, 1, 0);
  EXPECT_TRUE(ui->guideMask->ActiveSelf());
  EXPECT_EQ(a->Parent(), ui->guideMask.Get());
  EXPECT_EQ(ui->guideRecObj.Get(), a);
  EXPECT_EQ(ui->guideRecParent.Get(), holder);
  const eng::Vec2 after = Screen(*a);
  EXPECT_NEAR(after.x, onScreen.x, 0.01f);
  EXPECT_NEAR(after.y, onScreen.y, 0.01f);
  EXPECT_TRUE(TipShown(0));
  EXPECT_FALSE(TipShown(1));
  EXPECT_EQ(Finger()->rotation, -20.0f);
  EXPECT_EQ(Finger()->localScale, (eng::Vec3{100, 100, 1}));

  // The fingertip starts on the 120-unit target, half way from its centre to its edge in
  // the direction of `start` (150, -80): the edge is 60/150 of `start` away, so the tip is at
  // (30, -16). It swings by `end` - `start` in 0.8 s and comes back.
  const eng::Vec3 p = a->localPosition;  // both lie in the mask's space
  EXPECT_NEAR(Finger()->localPosition.x, p.x + 30, 0.01f);
  EXPECT_NEAR(Finger()->localPosition.y, p.y - 16, 0.01f);
  // Each pass is one swing out and back. The far point is the start plus `end` - `start` = (50,
  // -50): 30 + 50 = 80 and -16 - 50 = -66. Repeating it shows that the swing loops rather than
  // stopping after one return.
  for (int pass = 0; pass < 3; ++pass) {
    Step(0.8f);
    EXPECT_NEAR(Finger()->localPosition.x, p.x + 80, 0.5f) << "pass " << pass;
    EXPECT_NEAR(Finger()->localPosition.y, p.y - 66, 0.5f) << "pass " << pass;
    Step(0.8f);
    EXPECT_NEAR(Finger()->localPosition.x, p.x + 30, 0.5f) << "pass " << pass;
    EXPECT_NEAR(Finger()->localPosition.y, p.y - 16, 0.5f) << "pass " << pass;
  }
  nlohmann::json dump;
  ui->Dump(dump);
  EXPECT_EQ(dump["guideTarget"], "targetA");
}

TEST_F(GuideTest, OnlyTheLiftedTargetTakesTaps) {
  ui->ShowGuide(b, {150, 0, 0}, {200, 0, 0}, -20, 1, -1);
  Frame();
  // Both targets are tapped where they stand; the one left in its holder lies below the mask and
  // must stay silent.
  for (eng::Node* n : {a, b}) {
    QueueTap(Screen(*n));
    Frame();
  }
  EXPECT_EQ(tapped, (std::vector<std::string>{"targetB"}));
}

TEST_F(GuideTest, ANewTargetPutsTheOldOneBackWhereItWas) {
  const eng::Vec3 local = a->localPosition;
  const int index = a->SiblingIndex();
  // Tweens of the scene itself (the level-1 tutorial's hand) are not the finger's.
  const size_t others = scene->Tweens().ActiveCount();
  ui->ShowGuide(a, {150, -80, 0}, {200, -130, 0}, -20, 1, 0);
  // Leaves the first swing under way, so the next ShowGuide has to end it and return its target
  // without a HideGuide in between.
  Step(0.3f);
  ui->ShowGuide(b, {-150, 50, 0}, {-200, 50, 0}, -20, -1, -1);
  EXPECT_EQ(a->Parent(), holder);
  EXPECT_EQ(a->SiblingIndex(), index) << "in its old place among its siblings";
  EXPECT_EQ(a->localPosition, local);
  EXPECT_EQ(b->Parent(), ui->guideMask.Get());
  EXPECT_EQ(Finger()->localScale, (eng::Vec3{-100, 100, 1})) << "scale -1 mirrors the finger";
  EXPECT_FALSE(TipShown(0));
  EXPECT_FALSE(TipShown(1));
  // One running swing is allowed on top of the scene's own tweens; a leftover from the first
  // target would make it others + 2.
  EXPECT_EQ(scene->Tweens().ActiveCount(), others + 1) << "the old swing ended with its target";
}

// The notch height can arrive while the ticket tutorial has lifted the HUD's shop button: the
// button's shift goes back with it and it stays in line with the coin counter beside it.
TEST_F(GuideTest, ANotchShiftMadeWhileLiftedGoesBackWithTheTarget) {
  eng::Node* shop = ui->shopObj.Get();
  eng::Node* coins = scene->Find("Main/Canvas/uiLayer/coinItem");
  ASSERT_TRUE(shop && coins);
  eng::Node* hud = shop->Parent();
  const eng::Vec3 shopBefore = shop->localPosition, coinsBefore = coins->localPosition;
  ui->ShowGuide(shop, {150, -80, 0}, {200, -130, 0}, -20, 1, 0);
  // Arrives while the button is a child of the mask, so restoring the saved position alone would
  // lose the 30 units that the coin counter did move.
  PlatformUtil::Instance()->SetNotchHeight("30");
  ui->HideGuide();
  // Back to the value for a height not yet known; otherwise elements made later would be shifted
  // on their first frame.
  PlatformUtil::Instance()->notchHeight = -1.0f;
  EXPECT_EQ(shop->Parent(), hud);
  EXPECT_NEAR(coins->localPosition.y, coinsBefore.y - 30, 1e-3f);
  EXPECT_NEAR(shop->localPosition.y, shopBefore.y - 30, 1e-3f);
  EXPECT_NEAR(shop->localPosition.x, shopBefore.x, 1e-3f);
}

TEST_F(GuideTest, HideGuideEndsTheSwingAndTwiceChangesNothing) {
  ui->ShowGuide(a, {150, -80, 0}, {200, -130, 0}, -20, 1, 0);
  Step(0.2f);
  ui->HideGuide();
  EXPECT_FALSE(ui->guideMask->ActiveSelf());
  EXPECT_EQ(a->Parent(), holder);
  EXPECT_FALSE(ui->guideRecObj);
  // Any tween still running would carry the finger on from here during the next half second.
  const eng::Vec3 stopped = Finger()->localPosition;
  Step(0.5f);
  EXPECT_EQ(Finger()->localPosition, stopped);
  ui->HideGuide();
  EXPECT_EQ(a->Parent(), holder);
  EXPECT_FALSE(ui->guideMask->ActiveSelf());
}

TEST_F(GuideTest, ATargetWhoseTreeWasDestroyedWhileLiftedGoesWithIt) {
  ui->ShowGuide(a, {150, -80, 0}, {200, -130, 0}, -20, 1, 0);
  // The lifted target hangs under the mask, so destroying its old parent does not take it along.
  // That is why the pointer is still good for the Ref below, and why HideGuide must dispose of a
  // target with no parent to return to.
  scene->Destroy(holder);
  Frame();
  eng::Ref<eng::Node> lifted(a);
  ui->HideGuide();
  Frame();
  EXPECT_FALSE(lifted) << "nothing of a closed panel lingers on top of the screen";
  EXPECT_FALSE(ui->guideMask->ActiveSelf());
}

TEST_F(GuideTest, ClosingAPanelWhoseButtonIsLiftedEndsTheGuide) {
  ui->OpenPanel(kPanel);
  Frame();
  // Held by a Ref, which turns empty when the node is destroyed; a raw pointer could not be tested
  // after the panel has closed.
  eng::Ref<eng::Node> pay = ui->GetPanel(kPanel)->GetNode()->Find("payBtn");
  ui->ShowGuide(pay.Get(), {150, -80, 0}, {200, -120, 0}, -20, 1, 1);
  // No HideGuide here: closing the panel must itself end the guide and take the button from under
  // the mask.
  ui->ClosePanel("TestPanel");
  Frame();
  EXPECT_FALSE(pay) << "it went with its panel";
  EXPECT_FALSE(ui->guideMask->ActiveSelf()) << "the guide mask would keep every tap from the game";
  EXPECT_FALSE(ui->guideRecObj);
  // This same target gets no tap while the mask is up, so its click proves that input reaches the
  // game again.
  QueueTap(ScreenCentre(*a));
  Frame();
  EXPECT_EQ(tapped, (std::vector<std::string>{"targetA"}));
}

}  // namespace
}  // namespace ui_test
