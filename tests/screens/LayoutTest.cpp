#include <SDL_ttf.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "ScreensEnv.h"
#include "app/EventManager.h"
#include "engine/render/Fonts.h"
#include "puzzle/GuideManager.h"
#include "shop/ShopLayer.h"
#include "engine/ui/Button.h"

namespace screens_test {
namespace {

struct Shape {
  int width, height;
};
constexpr Shape kShapes[] = {{540, 960}, {450, 1000}, {768, 1024}, {1080, 2400}};

std::string Name(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

class LayoutTest : public ScreensEnv {
 protected:
  static void SetUpTestSuite() { TTF_Init(); }
  static void TearDownTestSuite() { TTF_Quit(); }

  // Starts a new game on this screen.
  void StartOn(const Shape& shape) {
    screenWidth = shape.width;
    screenHeight = shape.height;
    StartOver();
  }

  // The width in screen pixels of the text drawn on one line, as the renderer sizes it.
  int LineWidth(const eng::Text& text) {
    const int px = static_cast<int>(std::lround(text.size * scene->Screen().canvasScale));
    TTF_Font* font = fonts.Get(eng::FontKind::Latin, px);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.GetText().c_str(), &w, &h) != 0) return -1;
    return w;
  }
  eng::Rect ScreenRectOf(const eng::Node& node) const { return eng::ScreenRect(*scene, node); }

  eng::Fonts fonts;
};

// "Level 100" wrapped its last digit onto a second line, out of the badge.
TEST_F(LayoutTest, LevelNumberWrappedOutOfTheBadge) {
  for (const Shape& shape : kShapes) {
    StartOn(shape);
    Boot(kOpenBoard);
    for (int level : {1, 99, 100, 999, 1000, 1200, 9999}) {
      SCOPED_TRACE(Name(shape) + " level " + std::to_string(level));
      storage->playerData.curLevel = level;
      hud->UpdateLevel();
      Frame();
      const eng::Text& text = *hud->levelTxt;
      ASSERT_EQ(text.GetText(), std::to_string(level));
      const int width = LineWidth(text);
      ASSERT_GT(width, 0);
      EXPECT_LE(width, ScreenRectOf(*text.GetNode()).w);
      // Short numbers keep the badge's own size.
      if (level < 1000) {
        EXPECT_EQ(text.size, 40.0f);
      }
      // Nor does the number leave the badge.
      const eng::Rect badge = ScreenRectOf(*HudNode("levelBg"));
      const eng::Rect box = ScreenRectOf(*text.GetNode());
      EXPECT_LE(box.x + static_cast<float>(width), badge.x + badge.w);
    }
  }
}

// "Level 1200" ran into the coin icon, and a coin count of ten digits out of its pill. For
// levels and coins from the smallest to the largest, each text of the top row is drawn on one
// line inside its own box and its pill, the coin text clear of the coin icon, and no pill
// touches another or a button of the row.
TEST_F(LayoutTest, HudTextsRanIntoTheCoinIcon) {
  constexpr int kLevels[] = {1, 99, 1200, 9999};
  constexpr int32_t kCoins[] = {99, 12345, 999999, 2147483647};
  auto overlaps = [](const eng::Rect& p, const eng::Rect& q) {
    return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
  };
  for (const Shape& shape : kShapes) {
    StartOn(shape);
    Boot(kOpenBoard);
    for (size_t i = 0; i < std::size(kLevels); ++i) {
      const int level = kLevels[i];
      const int32_t coins = kCoins[i];
      SCOPED_TRACE(Name(shape) + " level " + std::to_string(level) + " coins " + std::to_string(coins));
      storage->playerData.curLevel = level;
      storage->playerData.coin = coins;
      hud->UpdateLevel();
      EventManager::TriggerEvent(EventEnum::CoinChange);
      Frame();
      const eng::Rect levelPill = ScreenRectOf(*HudNode("levelBg"));
      const eng::Rect coinPill = ScreenRectOf(*HudNode("coinItem"));
      struct Inside {
        const char* path;
        std::string text;
        eng::Rect pill;
      } texts[] = {{"levelBg/levelLabel", "Level", levelPill},
                   {"levelBg/levelTxt", std::to_string(level), levelPill},
                   {"coinItem/coinNum", std::to_string(coins), coinPill}};
      for (const Inside& t : texts) {
        SCOPED_TRACE(t.path);
        const eng::Text* text = HudNode(t.path)->GetComponent<eng::Text>();
        ASSERT_NE(text, nullptr);
        ASSERT_EQ(text->GetText(), t.text);
        const int width = LineWidth(*text);
        ASSERT_GT(width, 0);
        const eng::Rect box = ScreenRectOf(*text->GetNode());
        EXPECT_LE(static_cast<float>(width), box.w) << "wraps or leaves its box";
        // Centred in its box, the line spans the middle `width` pixels of it.
        const float left = box.x + (box.w - static_cast<float>(width)) * 0.5f;
        EXPECT_GE(left, t.pill.x);
        EXPECT_LE(left + static_cast<float>(width), t.pill.x + t.pill.w);
        EXPECT_GE(box.y, t.pill.y - 0.5f);
        EXPECT_LE(box.y + box.h, t.pill.y + t.pill.h + 0.5f);
      }
      // The coin face is the square at the pill's left end.
      const eng::Rect coinBox = ScreenRectOf(*HudNode("coinItem/coinNum"));
      EXPECT_GE(coinBox.x, coinPill.x + coinPill.h) << "the coin text reaches the coin icon";
      const eng::Rect row[] = {ScreenRectOf(*HudNode("settingBtn")), ScreenRectOf(*HudNode("levelBtn")),
                               ScreenRectOf(*HudNode("shopBtn")), coinPill};
      for (const eng::Rect& r : row) EXPECT_FALSE(overlaps(levelPill, r));
      for (int b = 0; b < 3; ++b) EXPECT_FALSE(overlaps(coinPill, row[b]));
    }
    // A new count (coins bought, spent) that is not flown in shows at once.
    storage->playerData.coin = 7;
    EventManager::TriggerEvent(EventEnum::CoinChange);
    EXPECT_EQ(HudNode("coinItem/coinNum")->GetComponent<eng::Text>()->GetText(), "7");
  }
}

// The offers' yellow "Free" button stuck out of the bottom of its bubble. Once open, each
// offer's title and both choices lie inside the bubble's body, above its tail.
TEST_F(LayoutTest, TheFreeButtonStuckOutOfItsOffer) {
  constexpr float kTail = 26.0f;  // the bubble's tail under its body, in reference units
  for (const Shape& shape : kShapes) {
    StartOn(shape);
    Boot(kOpenBoard);
    struct Case {
      const char* button;
      const char* layer;
    } cases[] = {{"restartBtn", "refreshLayer"}, {"addGlassBtn", "addGlassLayer"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(Name(shape) + " " + c.layer);
      TapHud(c.button);
      Step(0.5f);
      eng::Node* layer = HudNode(c.layer);
      ASSERT_TRUE(layer->ActiveSelf());
      const eng::Rect card = ScreenRectOf(*layer);
      const float bodyBottom = card.y + card.h - kTail * scene->Screen().canvasScale;
      for (const char* part : {"title", "coinBtn", "videoBtn"}) {
        const eng::Rect r = ScreenRectOf(*layer->FindChild(part));
        EXPECT_GE(r.x, card.x) << part;
        EXPECT_LE(r.x + r.w, card.x + card.w) << part;
        EXPECT_GE(r.y, card.y) << part;
        EXPECT_LE(r.y + r.h, bodyBottom) << part << " reaches past the bubble's body";
      }
      TapHud(c.button);
      Step(0.5f);
    }
  }
}

// The ticket tutorial's finger was off the right edge at every step (the offsets were made
// for a larger target), on tab 2 beside the lifted tab 3, and its balloons pointed elsewhere
// or covered what they spoke of. At each step the fingertip is on the lifted target, the
// finger and the balloon are on screen, and the balloon leaves the target and finger free.
TEST_F(LayoutTest, TicketTutorialFingerOffScreenOrBesideItsTarget) {
  for (const Shape& shape : kShapes) {
    StartOn(shape);
    keepTicketTutorial = true;
    Boot(kOpenBoard, 0, 8);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    auto check = [&](const char* step, int tip) {
      SCOPED_TRACE(Name(shape) + " " + step);
      eng::Node* target = ui->guideRecObj.Get();
      ASSERT_NE(target, nullptr);
      const eng::Rect t = ScreenRectOf(*target);
      const eng::Vec3 world = ui->guideFinger->WorldPosition();
      const eng::Vec2 fingertip = scene->WorldToScreen({world.x, world.y});
      EXPECT_TRUE(t.Contains(fingertip)) << fingertip.x << "," << fingertip.y;
      const eng::Rect f = ScreenRectOf(*ui->guideFinger);
      EXPECT_GE(f.x, 0.0f);
      EXPECT_LE(f.x + f.w, w);
      EXPECT_GE(f.y, 0.0f);
      EXPECT_LE(f.y + f.h, h);
      for (size_t i = 0; i < ui->guideTips.size(); ++i)
        EXPECT_EQ(ui->guideTips[i]->ActiveSelf(), static_cast<int>(i) == tip) << "balloon " << i;
      if (tip < 0) return;
      const eng::Rect b = ScreenRectOf(*ui->guideTips[static_cast<size_t>(tip)]);
      EXPECT_GE(b.x, 0.0f);
      EXPECT_LE(b.x + b.w, w);
      EXPECT_GE(b.y, 0.0f);
      EXPECT_LE(b.y + b.h, h);
      auto overlaps = [](const eng::Rect& p, const eng::Rect& q) {
        return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
      };
      EXPECT_FALSE(overlaps(b, t)) << "the balloon covers the target";
      EXPECT_FALSE(overlaps(b, f)) << "the balloon covers the finger";
    };
    check("HUD shop button", 0);
    TapPath(ui->shopObj->Path());
    Step(0.5f);
    ShopLayer* shop = ShopLayer::Inst();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->guideObjs.size(), 3u);
    check("tab 3", -1);
    EXPECT_EQ(ui->guideRecObj.Get(), shop->guideObjs[0].Get());
    // Tab 3 turns the shop to the ticket page; when it stands, the finger moves on.
    TapPath(shop->guideObjs[0]->Path());
    Step(1.0f);
    EXPECT_EQ(ui->guideRecObj.Get(), shop->guideObjs[1].Get());
    // Shown again, so that the finger is at the start of its swing.
    GuideManager::Instance()->ShowGuide3(shop->guideObjs[1].Get());
    check("ticket 1", -1);
    storage->BuyTicketFree(GoodId::Ticket1);
    GuideManager::Instance()->ShowGuide4(shop->guideObjs[2].Get());
    check("close button", 1);
    // The balloon under a target near the top leaves the running ticket's countdown free.
    if (eng::Node* countdown = eng::FindNodeNamed(shop->GetNode(), "adClose")) {
      const eng::Rect c = ScreenRectOf(*countdown);
      const eng::Rect b = ScreenRectOf(*ui->guideTips[1]);
      EXPECT_LE(b.y + b.h, c.y + 1.0f) << "the balloon covers the countdown";
    }
  }
}

// The shop's OK button lay partly under the ad banner, and on a pad a tap on its centre
// opened the ad. With a banner up, the shop's buttons and its page area end above it.
TEST_F(LayoutTest, ShopButtonsUnderTheBanner) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape));
    StartOn(shape);
    Boot(kOpenBoard);
    Step(3.0f);  // the banner loads
    eng::Node* banner = eng::FindNodeNamed(scene->Root(), "Banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->ActiveInHierarchy());
    const float bannerTop = ScreenRectOf(*banner).y;
    TapHud("shopBtn");
    Step(0.5f);
    ShopLayer* shop = ShopLayer::Inst();
    ASSERT_NE(shop, nullptr);
    std::vector<eng::Button*> buttons;
    shop->GetNode()->GetComponentsInChildren(buttons);
    const eng::Rect page = ScreenRectOf(*Node("Main/Canvas/dialogLayer/ShopLayer/viewport"));
    EXPECT_LE(page.y + page.h, bannerTop + 0.5f) << "the pages reach under the banner";
    for (eng::Button* button : buttons) {
      const eng::Node& node = *button->GetNode();
      if (!node.ActiveInHierarchy()) continue;
      // Buttons of a page are clipped by the page area, which ends above the banner.
      if (node.Path().starts_with("Main/Canvas/dialogLayer/ShopLayer/viewport/")) continue;
      const eng::Rect r = ScreenRectOf(node);
      EXPECT_LE(r.y + r.h, bannerTop + 0.5f) << node.Path();
    }
    const eng::Rect ok = ScreenRectOf(*Node("Main/Canvas/dialogLayer/ShopLayer/okBtn"));
    EXPECT_EQ(eng::RaycastTop(*scene, {ok.x + ok.w * 0.5f, ok.y + ok.h - 1.0f})->Path(),
              "Main/Canvas/dialogLayer/ShopLayer/okBtn");
  }
}

// The shop's close button lay exactly on the HUD's shop button, so the second tap of a quick
// double tap on the shop button closed the shop it had just opened.
TEST_F(LayoutTest, DoubleTapOnTheShopButtonClosedTheShop) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(Name(shape));
    StartOn(shape);
    Boot(kOpenBoard);
    const eng::Rect r = ScreenRectOf(*HudNode("shopBtn"));
    const eng::Vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    for (int tap = 0; tap < 2; ++tap) {
      eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
      eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
      Frame();
    }
    Step(0.5f);
    EXPECT_NE(ShopLayer::Inst(), nullptr);
    EXPECT_NE(ui->GetPanel(UiLayer::kShopPanel), nullptr);
  }
}

}  // namespace
}  // namespace screens_test
