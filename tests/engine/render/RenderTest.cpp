/*
 * Small node trees are built on a canvas, drawn into memory and mostly judged by single pixels;
 * native size, text caching and PNG output are checked through the state or file they leave. Nodes
 * are placed in canvas units from the centre with y up, and Px turns such a point into surface
 * pixels (768 units span 540 pixels), which is what At takes. At draws a frame itself, so a test
 * changes a node and reads at once. The text tests call Draw directly, because which frame made a
 * texture matters there.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "SoftwareCanvas.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace {

struct Rgb {
  int r, g, b;
};

// Draws the fixture's scene with the software renderer into a 540×960 surface, the way
// the headless game does, and reads pixels back.
class RenderTest : public SoftwareCanvas {
 protected:
  // Each call draws a whole new frame first, so it also counts as a frame for anything cached or
  // reported once. The point is cut down to whole pixels and must lie inside the surface, as it
  // indexes the memory directly.
  Rgb At(eng::Vec2 p) {
    renderer->Draw(scene);
    // The pitch counts bytes, so the row is found on a byte pointer and only then read as 32-bit
    // pixels.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(p.y) * surface->pitch;
    const Uint32 px = reinterpret_cast<const Uint32*>(row)[static_cast<int>(p.x)];
    Uint8 r, g, b;
    SDL_GetRGB(px, surface->format, &r, &g, &b);
    return {r, g, b};
  }

  // A picture file in the test's resource folder: the left half white, the right half blue.
  void WritePicture(const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    // Columns 4 to 7 of 8; the two halves differ so that a turn or a mirror can be seen.
    SDL_Rect right{4, 0, 4, 8};
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    IMG_SavePNG(s, dir.File(name + ".png").c_str());
    SDL_FreeSurface(s);
  }

  eng::Node* Fill(eng::Node* parent, const std::string& name, float x, float y, float w, float h,
                  eng::Color c) {
    eng::Node* n = Box(parent, name, x, y, w, h);
    n->GetComponent<eng::Image>()->color = c;
    return n;
  }
};

// The tolerance absorbs rounding in blends: half of 255 is 127.5, which may come out as 127 or
// 128.
void ExpectRgb(Rgb got, Rgb want, const char* what, int tolerance = 3) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(RenderTest, TreeDrawsInChildOrderWithAlphaAndSkipsHiddenNodes) {
  // The parent spans -200 to 200 and its child -50 to 50, so x = 150 shows the parent alone and x
  // = 0 shows which of them was drawn last.
  eng::Node* back = Fill(canvas, "back", 0, 0, 400, 400, {1, 0, 0, 1});
  Fill(back, "child", 0, 0, 100, 100, {0, 1, 0, 1});
  eng::Node* faded = Fill(canvas, "faded", 0, -400, 200, 200, {1, 1, 1, 1});
  faded->alpha = 0.5f;
  eng::Node* hidden = Fill(canvas, "hidden", 0, 400, 200, 200, {0, 0, 1, 1});
  hidden->SetActive(false);
  // Spans 250 to 350, beyond the red square's edge at 200, so only the black clear lies beneath
  // it.
  eng::Node* clear = Fill(canvas, "clear", 300, 0, 100, 100, {1, 1, 1, 0});

  ExpectRgb(At(Px(150, 0)), {255, 0, 0}, "parent");
  ExpectRgb(At(Px(0, 0)), {0, 255, 0}, "a child covers its parent");
  ExpectRgb(At(Px(0, -400)), {128, 128, 128}, "half alpha over black");
  ExpectRgb(At(Px(0, 400)), {0, 0, 0}, "hidden");
  ExpectRgb(At(Px(300, 0)), {0, 0, 0}, "colour with zero alpha");
  (void)clear;
}

TEST_F(RenderTest, PicturesAreStretchedTintedAndTurned) {
  WritePicture("pic");
  eng::Node* n = Box(canvas, "pic", 0, 0, 400, 200);
  auto* image = n->GetComponent<eng::Image>();
  image->SetPicture("pic");
  // The picture spans -200 to 200 with its colour seam at 0; sampling at 150 either side stays far
  // from the pixels that stretching may mix.
  ExpectRgb(At(Px(-150, 0)), {255, 255, 255}, "left half");
  ExpectRgb(At(Px(150, 0)), {0, 0, 255}, "right half");
  // The tint multiplies each channel: white times {1, 0, 0} leaves red.
  image->color = {1, 0, 0, 1};
  ExpectRgb(At(Px(-150, 0)), {255, 0, 0}, "tinted white");
  image->color = {1, 1, 1, 1};
  // Half a turn puts the blue half on the left; a mirror does the same.
  n->rotation = 180;
  ExpectRgb(At(Px(-150, 0)), {0, 0, 255}, "turned");
  n->rotation = 0;
  n->localScale = {-1, 1, 1};
  ExpectRgb(At(Px(-150, 0)), {0, 0, 255}, "mirrored");
  n->localScale = {1, 1, 1};
  // A quarter turn stands the picture up: the blue half is now on top.
  n->rotation = 90;
  // Turned, the 400×200 picture is 200 wide and 400 high. That puts y = 150 inside it and x = -150
  // outside, past its new edge at -100.
  ExpectRgb(At(Px(0, 150)), {0, 0, 255}, "quarter turn, top");
  ExpectRgb(At(Px(0, -150)), {255, 255, 255}, "quarter turn, bottom");
  ExpectRgb(At(Px(-150, 0)), {0, 0, 0}, "quarter turn, outside");
}

// A solid picture over the whole screen stands in for the clear; anything less must not leave
// the last frame showing through.
TEST_F(RenderTest, TheClearIsSkippedOnlyUnderASolidFullScreenPicture) {
  WritePicture("pic");
  // Green clear, red last frame and white or blue picture: each source has its own colour, so a
  // wrong pixel tells where it came from.
  renderer->clearColor = {0, 1, 0, 1};
  eng::Node* leftover = Fill(canvas, "leftover", 0, 0, 768, 1366, {1, 0, 0, 1});
  At(Px(0, 0));  // a red frame, whose pixels stay in the surface
  leftover->SetActive(false);

  eng::Node* bg = Box(canvas, "bg", 0, 0, 768, 1366);
  auto* image = bg->GetComponent<eng::Image>();
  image->SetPicture("pic");
  ExpectRgb(At({2, 2}), {255, 255, 255}, "full-screen picture, left corner");
  ExpectRgb(At({537, 957}), {0, 0, 255}, "full-screen picture, right corner");

  bg->size = {400, 400};
  // If the clear were still skipped here, the corner would keep the white of the frame before.
  ExpectRgb(At({2, 2}), {0, 255, 0}, "a smaller picture leaves the clear around it");

  bg->size = {768, 1366};
  bg->alpha = 0.5f;
  // Half white over the green clear gives 128, 255, 128; over the red frame it would give 255,
  // 128, 128.
  ExpectRgb(At({2, 2}), {128, 255, 128}, "a faded picture blends over the clear, not the last frame");
}

TEST_F(RenderTest, NativeSizeTakesThePictureSize) {
  WritePicture("pic");
  eng::Node* n = canvas->CreateChild("native");
  auto* image = n->AddComponent<eng::Image>();
  image->nativeSize = true;
  image->SetPicture("pic");
  // No frame is drawn before this check, so the size has to be set by SetPicture itself, from the
  // 8×8 file.
  EXPECT_EQ(n->size.x, 8.0f);
  EXPECT_EQ(n->size.y, 8.0f);
}

TEST_F(RenderTest, AMissingPictureDrawsNothingAndIsReportedOnce) {
  // Capturing starts before either picture is set, so a report made at any later point is counted.
  // Two nodes share the missing name and two frames are drawn, and the count must still be one.
  eng::LogCapture log;
  eng::Node* a = Box(canvas, "a", 0, 0, 200, 200);
  a->GetComponent<eng::Image>()->SetPicture("UIpicture/none");
  Box(canvas, "b", 0, 300, 200, 200)->GetComponent<eng::Image>()->SetPicture("UIpicture/none");
  ExpectRgb(At(Px(0, 0)), {0, 0, 0}, "missing picture");
  At(Px(0, 0));
  EXPECT_EQ(log.Count("Picture 'UIpicture/none' not found"), 1);
}

TEST_F(RenderTest, TextIsRenderedOnceUntilItChanges) {
  eng::Node* n = canvas->CreateChild("label");
  n->size = {600, 120};
  auto* text = n->AddComponent<eng::Text>();
  text->SetText("Level 12 关卡");
  text->size = 60;
  renderer->Draw(scene);
  ASSERT_TRUE(text->rendered.texture);
  ASSERT_NE(text->rendered.texture->handle, nullptr) << "no font drew the text";
  EXPECT_EQ(text->rendered.fontKind, 1) << "CJK characters pick the CJK font";
  // Kept only to compare addresses: the same texture object after the second frame means the text
  // was not made again.
  const eng::Texture* first = text->rendered.texture.get();
  renderer->Draw(scene);
  EXPECT_EQ(text->rendered.texture.get(), first) << "an idle frame renders the text again";
  // Some pixels of the label are lit.
  int lit = 0;
  const eng::Rect r = eng::Rect{0, 0, 540, 960};
  // The label is 120 units high, about 84 pixels around the middle row 480, so rows 440 to 518 lie
  // within it.
  for (int y = 440; y < 520; y += 2)
    for (int x = static_cast<int>(r.x); x < 540; x += 2) {
      const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
      // The mask drops the top byte, so only colour counts as lit and not whatever the surface
      // keeps in the unused or alpha bits.
      if ((reinterpret_cast<const Uint32*>(row)[x] & 0x00ffffffu) != 0) ++lit;
    }
  EXPECT_GT(lit, 20);
  text->SetText("Level 13");
  renderer->Draw(scene);
  EXPECT_EQ(text->rendered.text, "Level 13");
  // With the CJK characters gone the font is chosen afresh, so the kind goes back from 1 to 0.
  EXPECT_EQ(text->rendered.fontKind, 0);
}

// The first frame makes its texts before its pictures (it may wait for the start's pictures
// meanwhile) by the drawing's own rules: every text it shows has its texture then, kept by the
// next frame, and the hidden ones none.
TEST_F(RenderTest, TheFirstFrameMakesTheTextsItShowsAndNoOthers) {
  struct Case {
    const char* name;
    // Whether the first frame must leave a texture, not whether a pixel is seen: the text in an
    // empty mask is made too.
    bool shown;
  };
  const Case cases[] = {
      {"plain", true},     {"scaled", true},     {"turned", true},    {"masked away, made anyway", true},
      {"inactive", false}, {"faded out", false}, {"disabled", false}, {"empty", false}};
  std::vector<eng::Text*> texts;
  for (const Case& c : cases) {
    const std::string name = c.name;
    // Scale, turn, fade and mask are set on this holder and not on the text's own node, so they
    // must reach the text through its parent.
    eng::Node* holder = canvas->CreateChild(name + " holder");
    holder->size = {400, 100};
    eng::Node* n = holder->CreateChild(name);
    n->size = {400, 100};
    auto* text = n->AddComponent<eng::Text>();
    text->SetText(name == "empty" ? "" : "Level 7");
    text->size = 40;
    if (name == "scaled") holder->localScale = {2, 2, 1};
    if (name == "turned") holder->rotation = 30.0f;
    if (name == "masked away, made anyway") {
      holder->size = {0, 0};
      holder->AddComponent<eng::RectMask>();
    }
    if (name == "inactive") n->SetActive(false);
    if (name == "faded out") holder->alpha = 0.0f;
    if (name == "disabled") text->enabled = false;
    texts.push_back(text);
  }
  renderer->Draw(scene);
  // Hidden texts put a null here, so the second pass also checks that they still have no texture
  // after another frame.
  std::vector<const eng::Texture*> made;
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(texts[i]->rendered.texture != nullptr, cases[i].shown);
    made.push_back(texts[i]->rendered.texture.get());
  }
  renderer->Draw(scene);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(texts[i]->rendered.texture.get(), made[i]) << "made again on the next frame";
  }
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheOutputSize) {
  Fill(canvas, "back", 0, 0, 400, 400, {1, 0, 0, 1});
  renderer->Draw(scene);
  std::string error;
  const std::string file = dir.File("shot.png");
  ASSERT_TRUE(renderer->SavePng(file, error)) << error;
  // Reading the file back through SDL_image checks that it is a real picture and not just that
  // SavePng reported success.
  SDL_Surface* back = IMG_Load(file.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 540);
  EXPECT_EQ(back->h, 960);
  SDL_FreeSurface(back);
  // The folder does not exist, so saving must fail and the message must name the file.
  EXPECT_FALSE(renderer->SavePng(dir.File("no/such/folder/x.png"), error));
  EXPECT_NE(error.find("x.png"), std::string::npos);
}

}  // namespace
