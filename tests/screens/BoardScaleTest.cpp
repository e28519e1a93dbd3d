#include <gtest/gtest.h>

#include <string>

#include "ScreensEnv.h"
#include "engine/ui/HitTest.h"
#include "puzzle/Element.h"

namespace screens_test {
namespace {

class BoardScaleTest : public ScreensEnv {
 protected:
  eng::Rect R(const eng::Node& node) const { return eng::ScreenRect(*scene, node); }
};

// On a tall phone the board used to keep its reference size, with an empty band under it; it
// now grows with the free height. On every shape the glasses, and a lifted unit, stay on the
// screen and clear of the HUD's top row and its bottom buttons.
TEST_F(BoardScaleTest, TallPhonesGetALargerBoardThatStaysClearOfTheHud) {
  struct Shape {
    int width, height;
    bool grows;
  };
  const Shape shapes[] = {
      {540, 960, false}, {450, 1000, true}, {360, 640, false}, {768, 1024, false}, {1080, 2400, true}};
  float referenceHeight = 0.0f;  // a glass's height over the screen's width, on 540×960
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    screenWidth = shape.width;
    screenHeight = shape.height;
    StartOver();
    Boot(kOpenBoard);
    const float scale = game->BoardLayer()->localScale.x;
    EXPECT_EQ(scale > 1.0f, shape.grows) << scale;
    TapGlass(0);
    Step(0.3f);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    float hudTop = 0.0f, hudBottom = h;
    for (const char* top : {"settingBtn", "levelBtn", "levelBg", "coinItem", "shopBtn"})
      if (eng::Node* n = HudNode(top); n && n->ActiveInHierarchy())
        hudTop = std::max(hudTop, R(*n).y + R(*n).h);
    for (const char* bottom : {"backBtn", "restartBtn", "addGlassBtn"})
      if (eng::Node* n = HudNode(bottom); n && n->ActiveInHierarchy())
        hudBottom = std::min(hudBottom, R(*n).y);
    for (Glass* glass : game->glassList) {
      const eng::Rect g = R(*glass->GetNode());
      EXPECT_GE(g.x, 0.0f);
      EXPECT_LE(g.x + g.w, w);
      EXPECT_GT(g.y, hudTop);
      EXPECT_LT(g.y + g.h, hudBottom);
    }
    Element* lifted = G(0).GetMoveElement();
    ASSERT_NE(lifted, nullptr);
    EXPECT_GT(R(*lifted->GetNode()).y, hudTop);
    const float glassShare = R(*G(0).GetNode()).h / w;
    if (shape.width == 540) referenceHeight = glassShare;
    if (shape.grows) {
      EXPECT_GT(glassShare, referenceHeight * 1.2f);
    }
  }
}

// An open offer used to cover the bottom row of a 15-glass board. While one is open the board
// shrinks about its top row until every glass stands above the card; closing it, or opening
// another one over it, puts the board where it belongs.
TEST_F(BoardScaleTest, AnOpenOfferMakesTheBoardClearItsCard) {
  constexpr int kFifteenGlasses = 453;  // of the shipped level file
  struct Shape {
    int width, height;
  };
  const Shape shapes[] = {{540, 960}, {450, 1000}, {360, 640}, {768, 1024}};
  const struct {
    const char* button;
    const char* card;
  } offers[] = {
      {"restartBtn", "refreshLayer"}, {"addGlassBtn", "addGlassLayer"}, {"backBtn", "backFiveLayer"}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    screenWidth = shape.width;
    screenHeight = shape.height;
    shippedLevels = true;
    StartOver();
    Boot(kFifteenGlasses);
    ASSERT_EQ(game->glassList.size(), 15u);
    std::vector<eng::Rect> before;
    for (Glass* glass : game->glassList) before.push_back(R(*glass->GetNode()));
    const auto expectBoardBack = [&] {
      for (size_t i = 0; i < before.size(); ++i) {
        const eng::Rect g = R(*game->glassList[i]->GetNode());
        EXPECT_NEAR(g.x, before[i].x, 0.5f) << i;
        EXPECT_NEAR(g.y, before[i].y, 0.5f) << i;
        EXPECT_NEAR(g.h, before[i].h, 0.5f) << i;
      }
    };
    // Undo opens its offer only once the free undos are gone.
    game->curBackNum = GameManager::MAX_BACK_NUM;
    for (const auto& offer : offers) {
      SCOPED_TRACE(offer.card);
      TapHud(offer.button);
      Step(0.5f);
      eng::Node* card = HudNode(offer.card);
      ASSERT_TRUE(card && card->ActiveInHierarchy());
      const eng::Rect c = R(*card);
      for (Glass* glass : game->glassList) {
        const eng::Rect g = R(*glass->GetNode());
        // y down: the glass ends above the card's top edge.
        EXPECT_LT(g.y + g.h, c.y) << glass->GetNode()->Name();
        EXPECT_GT(g.y, 0.0f);
      }
    }
    // Undo's offer replaced the add-glass one; closing it gives the board back.
    TapHud("backBtn");
    Step(0.5f);
    EXPECT_FALSE(HudNode("backFiveLayer")->ActiveInHierarchy());
    expectBoardBack();
    // A level built while an offer is open starts on the board's own size.
    TapHud("restartBtn");
    Step(0.5f);
    TapHud("levelBtn");
    Step(0.5f);
    expectBoardBack();
  }
}

}  // namespace
}  // namespace screens_test
