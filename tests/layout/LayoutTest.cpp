#include <SDL_ttf.h>

#include <string>

#include "ScreensEnv.h"
#include "engine/render/Fonts.h"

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

}  // namespace
}  // namespace screens_test
