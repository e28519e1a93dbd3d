// A frame is drawn again only when its picture would change: every kind of change draws,
// an unchanged frame does not, and what the surface shows is always the current frame.
#include <SDL.h>
#include <SDL_image.h>

#include <functional>
#include <string>
#include <vector>

#include "SoftwareCanvas.h"
#include "engine/ui/Text.h"

namespace {

class RedrawTest : public SoftwareCanvas {
 protected:
  void SetUp() override {
    SoftwareCanvas::SetUp();
    WritePicture("red", 255, 0, 0);
    WritePicture("green", 0, 255, 0);
    picture = Box(canvas, "picture", -200, 200, 100, 100);
    picture->GetComponent<eng::Image>()->SetPicture("red");
    fill = Box(canvas, "fill", 200, 200, 100, 100);
    fill->GetComponent<eng::Image>()->color = {0, 0, 1, 1};
    label = canvas->CreateChild("label");
    label->size = {300, 80};
    label->localPosition = {0, -200, 0};
    text = label->AddComponent<eng::Text>();
    text->text = "11";
    text->size = 60;
  }

  void WritePicture(const std::string& name, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    IMG_SavePNG(s, dir.File(name + ".png").c_str());
    SDL_FreeSurface(s);
  }

  // Frames drawn before one is left out (a picture shown at a new size is resized on its
  // second frame, which draws once more); kMaxFrames when every frame draws.
  static constexpr int kMaxFrames = 5;
  int DrawsUntilIdle() {
    int drawn = 0;
    while (drawn < kMaxFrames && renderer->DrawIfChanged(scene)) ++drawn;
    return drawn;
  }

  std::vector<Uint32> Pixels() const {
    const auto* p = static_cast<const Uint32*>(surface->pixels);
    return {p, p + surface->w * surface->h};
  }

  eng::Node* picture = nullptr;
  eng::Node* fill = nullptr;
  eng::Node* label = nullptr;
  eng::Text* text = nullptr;
};

TEST_F(RedrawTest, UnchangedFramesAreNotDrawnAgain) {
  const int first = DrawsUntilIdle();
  EXPECT_GE(first, 1);
  EXPECT_LT(first, kMaxFrames);
  EXPECT_FALSE(renderer->DrawIfChanged(scene));
  renderer->Invalidate();
  EXPECT_TRUE(renderer->DrawIfChanged(scene)) << "after the screen was lost";
  EXPECT_FALSE(renderer->DrawIfChanged(scene));
}

TEST_F(RedrawTest, EveryChangeToThePictureDrawsTheFrame) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a picture moved", [&] { picture->localPosition.x += 3; }},
      {"a picture tinted",
       [&] {
         picture->GetComponent<eng::Image>()->color = {1, 1, 1, 0.5f};
       }},
      {"a picture swapped for one of the same size",
       [&] { picture->GetComponent<eng::Image>()->SetPicture("green"); }},
      {"a fill recoloured",
       [&] {
         fill->GetComponent<eng::Image>()->color = {1, 1, 0, 1};
       }},
      {"a node hidden", [&] { fill->SetActive(false); }},
      {"a node shown", [&] { fill->SetActive(true); }},
      {"a parent faded", [&] { canvas->alpha = 0.5f; }},
      {"a node turned", [&] { picture->rotation = 30; }},
      // The new text's picture may take the freed one's address: still a new frame.
      {"a text changed to one of the same size", [&] { text->text = "12"; }},
      {"a text recoloured",
       [&] {
         text->color = {1, 0, 0, 1};
       }},
  };
  DrawsUntilIdle();
  for (const Case& c : cases) {
    const std::vector<Uint32> before = Pixels();
    c.change();
    const int drawn = DrawsUntilIdle();
    EXPECT_GE(drawn, 1) << c.what;
    EXPECT_LT(drawn, kMaxFrames) << c.what << ": then the frames are idle again";
    EXPECT_NE(Pixels(), before) << c.what << ": the surface shows the new frame";
  }
}

}  // namespace
