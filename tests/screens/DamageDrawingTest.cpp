// The real main scene drawn as the headless game draws it (SDL's software renderer into an
// RGB888 surface, pictures blended straight into it), only what changed each frame: after
// every frame of a session (the tutorial's hand, pours, a win and its screen, the ticket
// finger swinging, coins counted, a panel opened and closed, a node hidden) the surface is
// compared byte for byte with the same frame drawn whole.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessCanvas.h"
#include "ScreensEnv.h"

namespace screens_test {
namespace {

class DamageDrawingTest : public ScreensEnv, protected HeadlessCanvas {
 protected:
  void SetUp() override {
    // The renderer comes first, as in the game: pictures load through its cache.
    ASSERT_TRUE(Open(SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(renderer->DrawsChangesOnly());
    ScreensEnv::SetUp();
  }
  void TearDown() override {
    // The scene's widgets hold the renderer's pictures: the scene goes first.
    ScreensEnv::TearDown();
    Close();
  }

  // Draws the frame the scene is at as the game would, then checks it against the whole
  // frame drawn again from the same calls.
  void DrawAndCompare(const std::string& what) {
    if (!renderer->DrawIfChanged(*scene)) return;
    ++drawnFrames;
    if (renderer->LastDrawnPixels() < kScreen) ++regionFrames;
    const std::vector<Uint8> regions = Bytes();
    renderer->Redraw();
    if (Bytes() != regions) {
      ADD_FAILURE() << what << ", frame " << frame << ": the regions drawn differ from the full frame";
      ++faults;
    }
  }
  // Frames of play, each drawn and compared; stops comparing after a few faults.
  void Play(float seconds, const std::string& what) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames && faults < 3; ++i) {
      Frame();
      ++frame;
      DrawAndCompare(what);
    }
  }
  void TapAndPlay(eng::Node* node, float seconds, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    QueueTap(ScreenCentre(*node));
    Play(seconds, what);
  }
  eng::Node* GlassNode(int index) const {
    return Node(kBoard + std::string("Glass") + std::to_string(index));
  }

  // The pixels drawn over the next second of play.
  long long PixelsOverASecond(const std::string& what) {
    long long pixels = 0;
    for (int i = 0; i < 60; ++i) {
      Frame();
      ++frame;
      if (renderer->DrawIfChanged(*scene)) pixels += renderer->LastDrawnPixels();
    }
    (void)what;
    return pixels;
  }

  static constexpr long long kScreen = 540LL * 960;
  int frame = 0;
  int drawnFrames = 0;
  int regionFrames = 0;
  int faults = 0;
};

TEST_F(DamageDrawingTest, ASessionDrawnInChangedRegionsHasTheFullFramesPixels) {
  // Level 1: the tutorial's hand, two pours along its script, the win and its screen.
  Boot(kTutorial);
  DrawAndCompare("the first frame");
  Play(1.0f, "the tutorial's hand");
  TapAndPlay(GlassNode(2), 0.4f, "a glass lifted");
  TapAndPlay(GlassNode(1), 1.2f, "a pour");
  TapAndPlay(GlassNode(2), 0.4f, "a glass lifted");
  TapAndPlay(GlassNode(0), 3.0f, "the winning pour and the win screen");
  EXPECT_GT(regionFrames, drawnFrames / 2) << "most frames are drawn in regions";

  // Level 8 on, no ticket yet: the finger swings at the shop button.
  StartOver();
  keepTicketTutorial = true;
  Boot(kOpenBoard, 0, 8);
  DrawAndCompare("the level with the ticket finger");
  ASSERT_TRUE(ui->guideMask->ActiveSelf());
  Play(1.5f, "the ticket finger swinging");
  const long long swinging = PixelsOverASecond("the ticket finger swinging");
  EXPECT_GT(swinging, 0) << "the finger moves";
  EXPECT_LT(swinging, 60 * kScreen / 10) << "the swinging finger redraws a small part of the screen";
  storage->AddCoin(250);
  Play(1.5f, "coins counted");
  ui->HideGuide();
  Play(0.5f, "the finger hidden");
  TapAndPlay(HudNode("settingBtn"), 1.0f, "the settings opening");
  eng::Node* dialogs = ui->dialogLayer.Get();
  ASSERT_NE(dialogs, nullptr);
  TapAndPlay(dialogs->Find("Setup/bg/closeBtn"), 1.0f, "the settings closing");
  TapAndPlay(GlassNode(0), 0.4f, "a glass lifted");
  TapAndPlay(GlassNode(2), 1.2f, "a pour onto an empty glass");
  EXPECT_EQ(faults, 0);
}

}  // namespace
}  // namespace screens_test
