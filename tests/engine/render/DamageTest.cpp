// Drawing only what changed leaves the very pixels a full redraw of the same frame makes:
// after each change the frame is drawn in damaged regions, read back, drawn again whole from
// the same calls and compared byte for byte. The scene holds every kind of drawing call
// (an opaque backdrop, blended and tinted pictures, stretched and turned pictures, fills
// straight and turned, texts, a mask), so regions cut each kind at many places.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SoftwareCanvas.h"
#include "engine/render/Damage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace {

// A picture of noise, so one drawn a pixel off or sampled otherwise shows; see-through
// pixels of every alpha, or opaque.
void WriteNoise(const std::filesystem::path& file, int w, int h, bool seeThrough) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  std::uint32_t seed = static_cast<std::uint32_t>(w * 131 + h);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const std::uint32_t alpha = seeThrough ? (seed >> 24) : 255u;
      row[x] = (alpha << 24) | ((seed >> 4) & 0xffffffu);
    }
  }
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

class DamageTest : public SoftwareCanvas {
 protected:
  void SetUp() override {
    SoftwareCanvas::SetUp();
    WriteNoise(dir.File("backdrop.png"), 96, 160, false);
    WriteNoise(dir.File("sprite.png"), 37, 29, true);
    WriteNoise(dir.File("tile.png"), 64, 64, false);
    backdrop = Box(canvas, "backdrop", 0, 0, 768, 1366);
    backdrop->GetComponent<eng::Image>()->SetPicture("backdrop");
    sprite = Box(canvas, "sprite", -200, 300, 90, 70);
    sprite->GetComponent<eng::Image>()->SetPicture("sprite");
    tinted = Box(canvas, "tinted", 150, 300, 120, 90);
    tinted->GetComponent<eng::Image>()->SetPicture("sprite");
    tinted->GetComponent<eng::Image>()->color = {1.0f, 0.6f, 0.3f, 0.8f};
    turned = Box(canvas, "turned", -150, 0, 160, 110);
    turned->GetComponent<eng::Image>()->SetPicture("tile");
    turned->rotation = 17;
    turnedFill = Box(canvas, "turnedFill", 180, 0, 130, 90);
    turnedFill->GetComponent<eng::Image>()->color = {0.2f, 0.9f, 0.4f, 0.7f};
    turnedFill->rotation = -23;
    fill = Box(canvas, "fill", 0, -150, 300, 60);
    fill->GetComponent<eng::Image>()->color = {0.1f, 0.2f, 0.9f, 0.5f};
    label = canvas->CreateChild("label");
    label->size = {320, 80};
    label->localPosition = {0, 150, 0};
    text = label->AddComponent<eng::Text>();
    text->text = "1280";
    text->size = 56;
    // A scroll area: its content shows only inside the mask.
    view = Box(canvas, "view", 0, -400, 400, 200);
    view->GetComponent<eng::Image>()->color = {0.3f, 0.3f, 0.3f, 1.0f};
    view->AddComponent<eng::RectMask>();
    content = view->CreateChild("content");
    content->size = {400, 600};
    for (int i = 0; i < 4; ++i) {
      eng::Node* row = Box(content, "row" + std::to_string(i), 0, 200.0f - 130.0f * i, 380, 110);
      row->GetComponent<eng::Image>()->SetPicture("tile");
    }
    mover = Box(canvas, "mover", -300, 300, 50, 50);
    mover->GetComponent<eng::Image>()->SetPicture("sprite");
    // Pictures settle at their drawn sizes over the first frames.
    for (int i = 0; i < 5; ++i) renderer->DrawIfChanged(scene);
  }

  // Where two frames first differ, for the failure message.
  std::string FirstDifference(const std::vector<Uint8>& a, const std::vector<Uint8>& b) const {
    int count = 0;
    std::string first;
    for (size_t i = 0; i < a.size(); i += 4) {
      if (std::memcmp(&a[i], &b[i], 4) == 0) continue;
      if (count++ == 0) {
        const int px = static_cast<int>(i / 4);
        first = "(" + std::to_string(px % (surface->pitch / 4)) + ", " +
                std::to_string(px / (surface->pitch / 4)) + ")";
      }
    }
    return std::to_string(count) + " pixels differ, the first at " + first;
  }

  // Draws what changed and checks it against the whole frame drawn again. Returns the
  // pixels the changed regions covered.
  long long DrawAndCompare(const std::string& what) {
    EXPECT_TRUE(renderer->DrawIfChanged(scene)) << what << ": the change draws";
    const long long drawn = renderer->LastDrawnPixels();
    const std::vector<Uint8> regions = Bytes();
    renderer->Redraw();
    const std::vector<Uint8> whole = Bytes();
    EXPECT_TRUE(regions == whole) << what << ": " << FirstDifference(regions, whole);
    return drawn;
  }

  static constexpr long long kScreen = 540LL * 960;

  eng::Node* backdrop = nullptr;
  eng::Node* sprite = nullptr;
  eng::Node* tinted = nullptr;
  eng::Node* turned = nullptr;
  eng::Node* turnedFill = nullptr;
  eng::Node* fill = nullptr;
  eng::Node* label = nullptr;
  eng::Text* text = nullptr;
  eng::Node* view = nullptr;
  eng::Node* content = nullptr;
  eng::Node* mover = nullptr;
};

TEST_F(DamageTest, EachChangeRedrawsItsRegionsWithTheFullFramesPixels) {
  ASSERT_TRUE(renderer->DrawsChangesOnly());
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a moved picture leaves no trail", [&] { sprite->localPosition.x += 37; }},
      {"a hidden node is erased", [&] { tinted->SetActive(false); }},
      {"a shown node is drawn", [&] { tinted->SetActive(true); }},
      {"a re-tinted picture is redrawn",
       [&] {
         tinted->GetComponent<eng::Image>()->color = {0.2f, 1.0f, 1.0f, 0.5f};
       }},
      {"a refilled rect is redrawn",
       [&] {
         fill->GetComponent<eng::Image>()->color = {0.9f, 0.1f, 0.1f, 1.0f};
       }},
      {"the children of a moved parent move with it", [&] { view->localPosition.y += 21; }},
      {"content scrolled under a mask stays inside it", [&] { content->localPosition.y += 47; }},
      {"a turned picture swings", [&] { turned->rotation += 9; }},
      {"a turned fill swings", [&] { turnedFill->rotation -= 11; }},
      {"a text changes to one of the same width", [&] { text->text = "1290"; }},
      {"a text changes width", [&] { text->text = "12900"; }},
      {"a picture is swapped", [&] { sprite->GetComponent<eng::Image>()->SetPicture("tile"); }},
      {"a faded parent fades its children", [&] { view->alpha = 0.6f; }},
      {"a node is made",
       [&] { Box(canvas, "made", 60, 420, 80, 80)->GetComponent<eng::Image>()->SetPicture("tile"); }},
      {"a node is destroyed",
       [&] {
         scene.Destroy(scene.Find("Canvas/made"));
         scene.Frame(1.0f / 60.0f);
       }},
      {"a node raised above its siblings", [&] { sprite->SetAsLastSibling(); }},
      {"a node lowered under its siblings", [&] { sprite->SetSiblingIndex(1); }},
      {"a node scaled",
       [&] {
         mover->localScale = {1.7f, 1.3f, 1.0f};
       }},
      {"a node mirrored",
       [&] {
         turned->localScale = {-1.0f, 1.0f, 1.0f};
       }},
  };
  for (const Case& c : cases) {
    c.change();
    const long long drawn = DrawAndCompare(c.what);
    EXPECT_GT(drawn, 0) << c.what;
    EXPECT_LT(drawn, kScreen / 2) << c.what << ": only the regions are drawn";
  }
}

// Regions that cut a picture SDL stretches, turns or fills at every offset: a small picture
// sweeps a pixel a frame over them while they keep changing size and angle.
TEST_F(DamageTest, RegionsCuttingStretchedTurnedAndMaskedDrawingsLeaveTheirPixels) {
  const struct {
    const char* what;
    eng::Node* over;
  } targets[] = {{"a turned picture", turned},
                 {"a turned fill", turnedFill},
                 {"a tinted picture", tinted},
                 {"a blended fill", fill},
                 {"a text", label},
                 {"the masked content", view}};
  for (const auto& t : targets) {
    const eng::Vec3 at = t.over->localPosition;
    for (int step = 0; step < 24; ++step) {
      mover->localPosition = {at.x - 60 + step * 5.3f, at.y - 40 + step * 3.1f, 0};
      if (step % 3 == 0) turned->rotation += 1.5f;
      // Resized every few frames, so SDL stretches the picture rather than a copy made at the size.
      if (step % 2 == 0) tinted->size = {120.0f + step, 90.0f + step * 0.5f};
      DrawAndCompare(std::string(t.what) + ", step " + std::to_string(step));
    }
  }
}

// A region grows to hold a stretched picture it cuts; of one that hangs off the screen it can
// hold only the part on it, which must be enough (it once grew without end).
TEST_F(DamageTest, AStretchedPictureHangingOffTheScreenIsDrawnWithoutEndlessGrowth) {
  eng::Node* edge = Box(canvas, "edge", 380, -100, 160, 120);
  edge->GetComponent<eng::Image>()->SetPicture("tile");
  DrawAndCompare("the picture at the edge");
  for (int step = 0; step < 6; ++step) {
    edge->size.x += 3;
    mover->localPosition = {330.0f + step * 4, -100.0f, 0};
    EXPECT_LT(DrawAndCompare("step " + std::to_string(step)), kScreen / 2);
  }
}

TEST_F(DamageTest, UnchangedFramesDrawNothingAndLargeChangesDrawEverything) {
  EXPECT_FALSE(renderer->DrawIfChanged(scene)) << "nothing changed";
  // The backdrop covers the screen: moving it damages all of it.
  backdrop->localPosition.x += 2;
  EXPECT_EQ(DrawAndCompare("the backdrop moved"), kScreen);
  renderer->Invalidate();
  EXPECT_EQ(DrawAndCompare("the screen was lost"), kScreen);
  renderer->SetFullRedraw(true);
  EXPECT_FALSE(renderer->DrawsChangesOnly());
  sprite->localPosition.y -= 5;
  EXPECT_EQ(DrawAndCompare("a small change with full redraws asked for"), kScreen);
}

// A window drawn by SDL's software renderer: the changed regions are drawn into the
// window's surface, which keeps the rest, and only they are presented.
class WindowDamageTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // As the game shows a software window: its surface is not put on screen through OpenGL,
    // which would load the GL driver (and its JIT, which deadlocks the leak checker's unwinder).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("damage", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    renderer = std::make_unique<eng::Renderer>(sdl);
    savedRoots = eng::Resources::Roots();
    eng::Resources::SetRoots({dir.Path().string()});
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    UiFixture::TearDown();
  }
  std::vector<Uint8> Shown() const {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const auto* p = static_cast<const Uint8*>(s->pixels);
    return {p, p + static_cast<size_t>(s->pitch) * s->h};
  }

  eng::test::TempDir dir;
  std::vector<std::string> savedRoots;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
};

TEST_F(WindowDamageTest, ChangedRegionsReachTheWindowSurface) {
  ASSERT_TRUE(renderer->DrawsChangesOnly());
  Box(canvas, "back", 0, 0, 768, 1366)->GetComponent<eng::Image>()->color = {0.2f, 0.3f, 0.4f, 1.0f};
  eng::Node* moving = Box(canvas, "moving", -100, 0, 80, 80);
  moving->GetComponent<eng::Image>()->color = {1.0f, 0.8f, 0.1f, 0.7f};
  eng::Node* turning = Box(canvas, "turning", 100, 200, 120, 60);
  turning->GetComponent<eng::Image>()->color = {0.1f, 0.9f, 0.3f, 0.6f};
  // Blended straight into the window's surface once it is drawn at one size.
  WriteNoise(dir.File("sprite.png"), 40, 30, true);
  eng::Node* sprite = Box(canvas, "sprite", -50, -150, 120, 90);
  sprite->GetComponent<eng::Image>()->SetPicture("sprite");
  ASSERT_TRUE(renderer->DrawIfChanged(scene));
  renderer->Present();
  for (int step = 0; step < 10; ++step) {
    moving->localPosition.x += 23;
    turning->rotation += 7;
    sprite->localPosition.y += 9;
    ASSERT_TRUE(renderer->DrawIfChanged(scene));
    EXPECT_LT(renderer->LastDrawnPixels(), 540LL * 960 / 4) << "step " << step;
    SDL_ClearError();
    renderer->Present();
    EXPECT_STREQ(SDL_GetError(), "") << "step " << step;
    const std::vector<Uint8> regions = Shown();
    renderer->Redraw();
    EXPECT_TRUE(regions == Shown()) << "step " << step;
  }
}

TEST(DamageRects, AddedRectsAreHeldWithoutOverlapAndCloseOnesMerge) {
  struct Case {
    const char* what;
    std::vector<SDL_Rect> added;
    int rects;  // how many are kept
  };
  const std::vector<Case> cases = {
      {"one", {{10, 10, 20, 20}}, 1},
      {"far apart stay apart", {{0, 0, 10, 10}, {300, 500, 10, 10}}, 2},
      {"overlapping merge", {{0, 0, 100, 100}, {50, 50, 100, 100}}, 1},
      {"neighbours merge", {{0, 0, 100, 100}, {102, 0, 100, 100}}, 1},
      {"one held by another adds nothing", {{0, 0, 100, 100}, {10, 10, 5, 5}}, 1},
      {"a rect bridging two merges all three", {{0, 0, 40, 40}, {400, 0, 40, 40}, {20, 10, 400, 10}}, 1},
      {"off the screen is nothing", {{-50, -50, 20, 20}, {600, 10, 10, 10}}, 0},
      {"partly off the screen keeps the part on it", {{500, 900, 100, 100}}, 1},
      {"empty is nothing", {{10, 10, 0, 5}}, 0},
      {"more than fit are joined",
       {{0, 0, 20, 20},
        {150, 0, 20, 20},
        {300, 0, 20, 20},
        {450, 0, 20, 20},
        {0, 300, 20, 20},
        {150, 300, 20, 20},
        {300, 300, 20, 20},
        {450, 300, 20, 20},
        {0, 600, 20, 20},
        {150, 600, 20, 20},
        {300, 600, 20, 20}},
       eng::Damage::kMaxRects},
  };
  for (const Case& c : cases) {
    eng::Damage d;
    d.Reset(540, 960);
    for (const SDL_Rect& r : c.added) d.Add(r);
    EXPECT_EQ(static_cast<int>(d.Rects().size()), c.rects) << c.what;
    // Every pixel added on the screen is damaged, and no two rects share one.
    const SDL_Rect screen{0, 0, 540, 960};
    for (const SDL_Rect& r : c.added) {
      const SDL_Rect on = eng::Intersection(r, screen);
      if (on.w <= 0 || on.h <= 0) continue;
      bool held = false;
      for (const SDL_Rect& kept : d.Rects()) held = held || eng::Holds(kept, on);
      EXPECT_TRUE(held) << c.what;
    }
    for (const SDL_Rect& r : c.added) EXPECT_FALSE(d.Cuts(r)) << c.what << ": added rects are held whole";
    const auto kept = d.Rects();
    for (size_t i = 0; i < kept.size(); ++i)
      for (size_t j = i + 1; j < kept.size(); ++j) EXPECT_FALSE(eng::Overlap(kept[i], kept[j])) << c.what;
  }
}

TEST(DamageMode, FullRedrawComesFromTheOptionOrTheEnvironment) {
  struct Case {
    bool option;
    const char* env;
    bool full;
    bool warns;
  };
  const Case cases[] = {
      {false, nullptr, false, false}, {true, nullptr, true, false},  {false, "1", true, false},
      {false, "on", true, false},     {false, "0", false, false},    {false, "", false, false},
      {true, "0", true, false},       {false, "maybe", false, true},
  };
  for (const Case& c : cases) {
    std::string warning;
    EXPECT_EQ(eng::FullRedrawWanted(c.option, c.env, warning), c.full) << (c.env ? c.env : "(none)");
    EXPECT_EQ(!warning.empty(), c.warns) << (c.env ? c.env : "(none)") << ": " << warning;
    if (c.warns) {
      EXPECT_NE(warning.find("CUPFUL_FULL_REDRAW"), std::string::npos) << warning;
    }
  }
}

}  // namespace
