// Pictures blended straight into the software renderer's surface get the very pixels SDL
// makes: every alpha over every pair of colours, any row length and clip, and a whole scene
// of the game's pictures drawn either way.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "UiFixture.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/SurfaceBlit.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr Make(int w, int h, Uint32 format) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

Uint32* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

std::vector<Uint32> Pixels(SDL_Surface* s) {
  std::vector<Uint32> out;
  for (int y = 0; y < s->h; ++y) out.insert(out.end(), Row(s, y), Row(s, y) + s->w);
  return out;
}

eng::PixelRows RowsOf(SDL_Surface* s) { return {s->pixels, s->pitch, s->w, s->h}; }

constexpr Uint32 kTargetFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

TEST(SurfaceBlit, BlendsEveryAlphaOverEveryPairOfColoursAsSdlDoes) {
  for (Uint32 format : kTargetFormats) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    const SurfacePtr probe = Make(1, 1, format);
    ASSERT_TRUE(probe);
#if defined(__x86_64__)
    // Where SDL blends with its MMX code, the straight way is taken.
    EXPECT_TRUE(eng::SurfaceBlitMatchesSdl(probe.get()));
#endif
    // Each byte of the picture runs through every value along x and each byte of the target
    // along y, each byte by its own order, so a byte taken for another shows.
    const SurfacePtr src = Make(256, 256, SDL_PIXELFORMAT_ARGB8888);
    const SurfacePtr bySdl = Make(256, 256, format), straight = Make(256, 256, format);
    ASSERT_TRUE(src && bySdl && straight);
    SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
    for (Uint32 a = 0; a < 256; ++a) {
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          const Uint32 u = static_cast<Uint32>(x), v = static_cast<Uint32>(y);
          Row(src.get(), y)[x] = (a << 24) | ((255 - u) << 16) | ((u ^ 0x5a) << 8) | u;
          Row(bySdl.get(), y)[x] = (v << 24) | (v << 16) | ((255 - v) << 8) | (v ^ 0xa5);
        }
      std::memcpy(straight->pixels, bySdl->pixels, static_cast<size_t>(bySdl->pitch) * 256);
      ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, bySdl.get(), nullptr), 0);
      eng::BlitBlend(RowsOf(src.get()), straight.get(), 0, 0, SDL_Rect{0, 0, 256, 256});
      ASSERT_EQ(Pixels(straight.get()), Pixels(bySdl.get())) << "alpha " << a;
    }
  }
}

TEST(SurfaceBlit, ClipsAndRowEndsAsSdlDoes) {
  struct Case {
    const char* what;
    int x, y, w, h;
    SDL_Rect clip;
  };
  const Case cases[] = {
      {"one pixel", 5, 5, 1, 1, {0, 0, 40, 30}},
      {"rows shorter than four", 2, 3, 3, 4, {0, 0, 40, 30}},
      {"rows of seven, eight and nine", 1, 1, 7, 5, {0, 0, 40, 30}},
      {"eight", 9, 2, 8, 5, {0, 0, 40, 30}},
      {"nine", 20, 2, 9, 5, {0, 0, 40, 30}},
      {"off the left and top", -5, -3, 17, 9, {0, 0, 40, 30}},
      {"off the right and bottom", 30, 25, 19, 11, {0, 0, 40, 30}},
      {"larger than the target", -4, -4, 50, 40, {0, 0, 40, 30}},
      {"cut by the clip", 3, 3, 33, 20, {6, 5, 13, 9}},
      {"outside the clip", 3, 3, 10, 10, {20, 20, 5, 5}},
      {"outside the target", 45, 3, 10, 10, {0, 0, 40, 30}},
  };
  for (Uint32 format : kTargetFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ": " + c.what);
      const SurfacePtr src = Make(c.w, c.h, SDL_PIXELFORMAT_ARGB8888);
      const SurfacePtr bySdl = Make(40, 30, format), straight = Make(40, 30, format);
      ASSERT_TRUE(src && bySdl && straight);
      Uint32 seed = 7;
      const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          // Clear, opaque and see-through pixels mixed, as a picture's edge has them.
          const Uint32 pick = next() >> 16;
          const Uint32 alpha = pick % 3 == 0 ? 0 : pick % 3 == 1 ? 255 : (pick >> 2) & 0xff;
          Row(src.get(), y)[x] = (alpha << 24) | (next() >> 8);
        }
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) Row(bySdl.get(), y)[x] = next();
      std::memcpy(straight->pixels, bySdl->pixels, static_cast<size_t>(bySdl->pitch) * 30);
      SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
      SDL_SetClipRect(bySdl.get(), &c.clip);
      SDL_Rect to{c.x, c.y, c.w, c.h};
      ASSERT_EQ(SDL_BlitSurface(src.get(), nullptr, bySdl.get(), &to), 0);
      eng::BlitBlend(RowsOf(src.get()), straight.get(), c.x, c.y, c.clip);
      EXPECT_EQ(Pixels(straight.get()), Pixels(bySdl.get()));
    }
  }
}

TEST(SurfaceBlit, OtherTargetsAreLeftToSdl) {
  for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_BGR888}) {
    const SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, SDL_BITSPERPIXEL(format), format));
    ASSERT_TRUE(s);
    EXPECT_FALSE(eng::SurfaceBlitMatchesSdl(s.get())) << SDL_GetPixelFormatName(format);
  }
  EXPECT_FALSE(eng::SurfaceBlitMatchesSdl(nullptr));
}

// The game's own pictures at the board's sizes, drawn by the renderer with SDL doing all the
// drawing and with the see-through pictures blended straight into its surface.
class StraightDrawing : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    TTF_Init();
    savedRoots = eng::Resources::Roots();
    eng::Resources::SetRoots({dir.Path().string(), CUPFUL_GENERATED_RESOURCES});
    // Every alpha along a row, drawn at its own size (no resized copy).
    const SurfacePtr alphas = Make(256, 4, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 256; ++x)
        Row(alphas.get(), y)[x] =
            (static_cast<Uint32>(x) << 24) | (0x20u * static_cast<Uint32>(y) << 16) | 0xc060u;
    IMG_SavePNG(alphas.get(), dir.File("alphas.png").c_str());
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    TTF_Quit();
    UiFixture::TearDown();
  }

  eng::Node* Picture(eng::Node* parent, const std::string& path, float x, float y, float w, float h) {
    eng::Node* n = Box(parent, path, x, y, w, h);
    n->GetComponent<eng::Image>()->SetPicture(path);
    return n;
  }

  // A board's worth of pictures under a new node: glasses with units, some off the screen's
  // edges, some in a mask, between them a text, a tinted, a faded and a turned picture.
  void Build(eng::Node* root) {
    const float k = 540.0f / 768.0f;  // screen pixels per canvas unit
    Box(root, "back", 0, 0, 800, 1400)->GetComponent<eng::Image>()->color = {0.1f, 0.2f, 0.5f, 1};
    Picture(root, "UIpicture/game_bg_01", 0, 300, 768, 600);
    const float xs[] = {-400, -150, 100, 340};
    const float ys[] = {300, 0, -300, -660};
    for (float y : ys)
      for (float x : xs) {
        Picture(root, "UIpicture/glass", x, y, 106.4f, 220.4f);
        for (int i = 0; i < 4; ++i)
          Picture(root, "UIpicture/cat_0" + std::to_string(1 + i), x, y - 70 + 38 * static_cast<float>(i),
                  75.9f, 38.0f);
        Picture(root, "UIpicture/glass_front", x, y, 106.4f, 220.4f);
      }
    eng::Node* label = root->CreateChild("label");
    label->size = {300, 80};
    label->localPosition = {-150, 0, 0};
    auto* text = label->AddComponent<eng::Text>();
    text->SetText("Level 512");
    text->size = 40;
    Picture(root, "UIpicture/btn_undo", -150, 20, 112, 112);
    Picture(root, "UIpicture/btn_shop", 100, 20, 100, 100)->GetComponent<eng::Image>()->color = {1, 0.5f,
                                                                                                 0.5f, 1};
    Picture(root, "UIpicture/btn_setup", 200, 20, 100, 100)->alpha = 0.5f;
    Picture(root, "UIpicture/btn_levels", 300, 20, 100, 100)->rotation = 30;
    eng::Node* mask = Box(root, "mask", 0, -450, 300, 120);
    mask->GetComponent<eng::Image>()->color = {0, 0, 0, 0.25f};
    mask->AddComponent<eng::RectMask>();
    Picture(mask, "UIpicture/glass", -120, 0, 106.4f, 220.4f);
    Picture(mask, "UIpicture/hud_level_bg", 60, 40, 214, 72);
    Picture(root, "alphas", 0, 150, 256 / k, 4 / k);
  }

  // The scene's frame once pictures have their resized copies, on a new surface of the format.
  std::vector<Uint32> Draw(Uint32 format, bool straight, int& straightPictures) {
    const SurfacePtr surface = Make(540, 960, format);
    EXPECT_TRUE(surface);
    if (!surface) return {};
    SDL_FillRect(surface.get(), nullptr, 0x00804020u);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface.get());
    EXPECT_NE(sdl, nullptr);
    std::vector<Uint32> frame;
    {
      eng::Renderer renderer(sdl, straight ? surface.get() : nullptr);
      if (pass) pass->SetActive(false);
      pass = canvas->CreateChild("pass");
      Build(pass);
      for (int i = 0; i < 3; ++i) renderer.Draw(scene);
      frame = Pixels(surface.get());
      // How many of the pictures drawn have their pixels at hand for the straight way.
      straightPictures = 0;
      for (const auto& child : pass->Children()) {
        const eng::Image* image = child->GetComponent<eng::Image>();
        eng::Texture* tex = image ? image->GetTexture() : nullptr;
        if (!tex || !tex->handle) continue;
        const eng::Vec2 size = child->size * (540.0f / 768.0f);
        eng::PixelRows rows;
        renderer.Textures().ForSize(*tex, static_cast<int>(std::lround(size.x)),
                                    static_cast<int>(std::lround(size.y)), &rows);
        if (rows.data) ++straightPictures;
      }
    }
    SDL_DestroyRenderer(sdl);
    return frame;
  }

  eng::test::TempDir dir;
  std::vector<std::string> savedRoots;
  eng::Node* pass = nullptr;
};

TEST_F(StraightDrawing, ASceneBlendedStraightHasThePixelsSdlDraws) {
  for (Uint32 format : kTargetFormats) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    int viaSdl = 0, viaStraight = 0;
    const std::vector<Uint32> bySdl = Draw(format, false, viaSdl);
    const std::vector<Uint32> straight = Draw(format, true, viaStraight);
    EXPECT_EQ(viaSdl, 0) << "pixels kept at hand without a target";
    // The glasses, units, buttons and the row of alphas.
    EXPECT_GE(viaStraight, 16 * 6 + 4);
    ASSERT_EQ(straight.size(), bySdl.size());
    size_t differ = 0;
    for (size_t i = 0; i < straight.size(); ++i)
      if (straight[i] != bySdl[i]) ++differ;
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace
