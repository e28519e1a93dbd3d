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

}  // namespace
}  // namespace screens_test
