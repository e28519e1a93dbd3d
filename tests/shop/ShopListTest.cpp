#include "ShopEnv.h"
#include "engine/anim/Tween.h"

namespace {

class ShopListTest : public ShopEnv {
 protected:
  // A vertical drag from the list's middle: two moves `step` pixels apart (positive is down),
  // then the release `releaseAt` pixels from the start. Answers the list's y before the release.
  float Flick(float step, float releaseAt) {
    const eng::Vec2 p = ListCentre();
    Press(p.x, p.y);
    Move(p.x, p.y + step);
    Move(p.x, p.y + 2 * step);
    const float y = ShopLayer::Inst()->CurrentView()->ScrollY();
    Release(p.x, p.y + releaseAt);
    return y;
  }
};

// One tenth of a second more than a 0.2 s bounce and a 0.5 s fling.
constexpr int kBounceFrames = 18;
constexpr int kFlingFrames = 36;

TEST_F(ShopListTest, ListPulledPastAnEndGlidesBackInAFifthOfASecond) {
  const struct {
    const char* name;
    float fingerDy;  // screen pixels, positive downwards
    bool atBottom;
    float pulledBy;  // how far past the end while held
  } cases[] = {
      {"past the top", 50, false, 50},
      {"far past the top", 300, false, 100},
      {"past the bottom", -70, true, 70},
  };
  for (const auto& c : cases) {
    StartGame();
    ShopLayer& shop = OpenShop();
    ShopView& list = *shop.CurrentView();
    if (c.atBottom) list.scrollRoot->localPosition.y = list.maxDragPosY;
    const float end = c.atBottom ? list.maxDragPosY : list.minDragPosY;
    const eng::Vec2 p = ListCentre();
    Press(p.x, p.y);
    Move(p.x, p.y + c.fingerDy);
    EXPECT_FLOAT_EQ(list.ScrollY(), c.atBottom ? end + c.pulledBy : end - c.pulledBy) << c.name;
    Release(p.x, p.y + c.fingerDy);
    Frames(6);
    EXPECT_NE(list.ScrollY(), end) << c.name << ": still on its way";
    Frames(kBounceFrames - 6);
    EXPECT_FLOAT_EQ(list.ScrollY(), end) << c.name;
    Stop();
  }
}

TEST_F(ShopListTest, FlingGlidesOnButNeverPastTheEnds) {
  StartGame();
  ShopLayer& shop = OpenShop();
  ShopView& list = *shop.CurrentView();
  // A slow push up from the top glides a little further than the finger went.
  const float released = Flick(-20, -44);
  Frames(kFlingFrames);
  EXPECT_GT(list.ScrollY(), released + 4);
  EXPECT_LT(list.ScrollY(), list.maxDragPosY);
  // A quick flick aims at the bottom at most.
  Flick(-30, -200);
  Frames(kFlingFrames);
  EXPECT_FLOAT_EQ(list.ScrollY(), list.maxDragPosY);
  // And one down aims at the top at most.
  Flick(30, 200);
  Frames(kFlingFrames);
  EXPECT_FLOAT_EQ(list.ScrollY(), list.minDragPosY);
}

TEST_F(ShopListTest, ReleaseWhereTheLastDragLeftThePointerGivesNoFling) {
  StartGame();
  ShopLayer& shop = OpenShop();
  ShopView& list = *shop.CurrentView();
  const float released = Flick(-60, -120);
  EXPECT_FALSE(scene->Tweens().IsActive(list.tweenAnim));
  Frames(kFlingFrames);
  EXPECT_FLOAT_EQ(list.ScrollY(), released);
}

// The backgrounds page stops a glide at a touch; the skins page only at the next drag.
TEST_F(ShopListTest, TouchStopsAGlideOnlyWhereThePageChecksTouches) {
  const struct {
    int page;
    bool stops;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    StartGame();
    ShopLayer& shop = OpenShop();
    shop.ScrollToTap(c.page);
    Frames(14);
    ShopView& list = *shop.CurrentView();
    Flick(-30, -90);
    Frames(3);
    const eng::Vec2 p = ListCentre();
    ASSERT_TRUE(scene->Tweens().IsActive(list.tweenAnim)) << "page " << c.page;
    Press(p.x, p.y);
    const float touched = list.ScrollY();
    Frames(10);
    EXPECT_EQ(list.ScrollY() == touched, c.stops) << "page " << c.page;
    Release(p.x, p.y);
    Stop();
  }
}

TEST_F(ShopListTest, SlotsOutsideTheVisibleAreaCannotBeTapped) {
  StartWith([](StorageData& d) { d.elementList = {2, 3, 4, 5, 6, 7, 8}; });
  ShopLayer& shop = OpenShop();
  ShopView& list = *shop.CurrentView();
  // Slot 4 (skin 5) hangs over the bottom edge of the visible area.
  eng::Node* slot = list.scrollRoot->Child(4);
  const eng::Rect area = eng::ScreenRect(*scene, *list.scrollContent.Get());
  const eng::Rect card = eng::ScreenRect(*scene, *slot);
  ASSERT_LT(card.y, area.y + area.h);
  ASSERT_GT(card.y + card.h, area.y + area.h + 20);
  const float x = card.x + card.w * 0.5f;
  const float below = area.y + area.h + 10;
  Press(x, below);
  Release(x, below);
  EXPECT_EQ(Storage().GetCurElement(), 1) << "a tap on the hidden part of a slot";
  const float above = area.y + area.h - 10;
  Press(x, above);
  Release(x, above);
  EXPECT_EQ(Storage().GetCurElement(), 5) << "a tap on its shown part";
}

}  // namespace
