#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "SoftwareCanvas.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"

namespace {

// Pictures as the headless game loads and draws them: the software renderer into a
// 540×960 surface, which is where pictures get resized copies.
class TextureCacheTest : public SoftwareCanvas {
 protected:
  std::vector<Uint32> Frame() {
    renderer->Draw(scene);
    std::vector<Uint32> pixels;
    for (int y = 0; y < surface->h; ++y) {
      const auto* bytes = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
      const auto* row = reinterpret_cast<const Uint32*>(bytes);
      pixels.insert(pixels.end(), row, row + surface->w);
    }
    return pixels;
  }
  SDL_Color At(const std::vector<Uint32>& frame, eng::Vec2 p) const {
    SDL_Color c{};
    SDL_GetRGBA(frame[static_cast<size_t>(p.y) * static_cast<size_t>(surface->w) + static_cast<size_t>(p.x)],
                surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

  void Save(SDL_Surface* s, const std::string& name) {
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SavePNG(s, dir.File(name + ".png").c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }
};

// Pixels further apart than rounding.
int Differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff)) > 1) {
        ++n;
        break;
      }
  return n;
}

// The frame that stretches the picture and the later frames that draw its resized copy
// look the same, tint and fade included, and so do they after the picture changes size.
TEST_F(TextureCacheTest, AResizedCopyLooksLikeThePictureStretched) {
  // Colour changes along both axes, so filtering and any baked-in tint show.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const SDL_Rect px{x, y, 1, 1};
      SDL_FillRect(s, &px,
                   SDL_MapRGBA(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 8), 200, 255));
    }
  Save(s, "gradient");
  eng::Node* n = Box(canvas, "pic", 0, 0, 300, 150);
  auto* image = n->GetComponent<eng::Image>();
  image->SetPicture("gradient");
  image->color = {0.5f, 1, 1, 0.8f};

  struct Case {
    float w, h;
    const char* what;
  };
  for (const Case& c : {Case{300, 150, "first size"}, Case{500, 120, "a new size after the first copy"},
                        Case{300, 150, "back to the first size"}}) {
    n->size = {c.w, c.h};
    const std::vector<Uint32> stretched = Frame();
    const std::vector<Uint32> copied = Frame();
    EXPECT_EQ(Differing(stretched, copied), 0) << c.what;
    EXPECT_EQ(Frame(), copied) << c.what << ": the next frame draws the same copy";
    // The picture is there: its middle, tinted half red and faded over black.
    const SDL_Color mid = At(copied, Px(0, 0));
    EXPECT_NEAR(mid.r, 128 * 0.5 * 0.8, 6) << c.what;
    EXPECT_NEAR(mid.b, 200 * 0.8, 6) << c.what;
  }
}

// Every kind of PNG the generator writes reaches the texture with its colours and alpha:
// plain RGB and palette backdrops count as opaque, a see-through picture keeps its alpha
// instead of being darkened by it.
TEST_F(TextureCacheTest, PicturesOfEveryPixelFormatKeepColourAndAlpha) {
  struct Case {
    const char* name;
    Uint32 format;
    bool opaque;
    SDL_Color over;  // drawn over a red backdrop
  };
  const Case cases[] = {
      {"rgb", SDL_PIXELFORMAT_RGB24, true, {40, 160, 240, 255}},
      {"palette", SDL_PIXELFORMAT_INDEX8, true, {40, 160, 240, 255}},
      {"half", SDL_PIXELFORMAT_ABGR8888, false, {147, 80, 120, 255}},
  };
  Box(canvas, "red", 0, 0, 700, 700)->GetComponent<eng::Image>()->color = {1, 0, 0, 1};
  float x = -250;
  for (const Case& c : cases) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, SDL_BITSPERPIXEL(c.format), c.format);
    ASSERT_NE(s, nullptr);
    if (s->format->palette) {
      const SDL_Color colours[2] = {{0, 0, 0, 255}, {40, 160, 240, 255}};
      SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
    }
    SDL_FillRect(s, nullptr,
                 s->format->palette ? 1 : SDL_MapRGBA(s->format, 40, 160, 240, c.opaque ? 255 : 128));
    Save(s, c.name);
    SDL_Surface* back = IMG_Load(dir.File(std::string(c.name) + ".png").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format->format, c.format) << c.name << ": the file is not of the kind meant";
    SDL_FreeSurface(back);

    eng::Node* n = Box(canvas, c.name, x, 0, 120, 120);
    n->GetComponent<eng::Image>()->SetPicture(c.name);
    Frame();
    const std::vector<Uint32> frame = Frame();
    const SDL_Color got = At(frame, Px(x, 0));
    EXPECT_NEAR(got.r, c.over.r, 3) << c.name;
    EXPECT_NEAR(got.g, c.over.g, 3) << c.name;
    EXPECT_NEAR(got.b, c.over.b, 3) << c.name;
    const eng::Texture* tex = n->GetComponent<eng::Image>()->GetTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->opaque, c.opaque) << c.name;
    EXPECT_EQ(tex->width, 16) << c.name;
    x += 250;
  }
}

// Prefetched pictures reach the worker only once the pictures of the first frames have let
// their full pixels go, so the two are never held at once; and within a second of frames
// even while a picture asked a new size every frame keeps its own.
TEST_F(TextureCacheTest, PrefetchWaitsForTheFullPixelsOfTheFirstFramesASecondAtMost) {
  eng::Resources::SetRoots({CUPFUL_GENERATED_RESOURCES});
  struct Case {
    const char* what;
    bool resizedEveryFrame;
  };
  for (const Case& c :
       {Case{"pictures at steady sizes", false}, Case{"a picture resized every frame", true}}) {
    SCOPED_TRACE(c.what);
    // A cache that has drawn nothing yet.
    renderer = std::make_unique<eng::Renderer>(sdl, surface);
    eng::TextureCache& cache = renderer->Textures();
    // Reduced to the screen's density on load, drawn at another size: its copy is resized
    // from the full pixels.
    eng::Node* n = Box(canvas, c.what, 0, 0, 150, 150);
    n->GetComponent<eng::Image>()->SetPicture("UIpicture/btn_setup");
    cache.Prefetch({}, {"UIpicture/panel_title"});
    int handedAt = 0;
    bool heldFull = false;
    for (int frame = 1; frame <= 90 && !handedAt; ++frame) {
      if (c.resizedEveryFrame) n->size = {150.0f + static_cast<float>(frame), 150};
      scene.Frame(1.0f / 60.0f);
      if (!cache.PrefetchWaiting()) {
        handedAt = frame;
        EXPECT_EQ(cache.HoldsFullPixels(), c.resizedEveryFrame) << "handed over at frame " << frame;
      }
      renderer->Draw(scene);
      heldFull = heldFull || cache.HoldsFullPixels();
    }
    EXPECT_TRUE(heldFull) << "the picture never held its full pixels";
    ASSERT_GT(handedAt, 0) << "never handed to the worker";
    if (c.resizedEveryFrame)
      EXPECT_EQ(handedAt, 61);
    else
      EXPECT_LT(handedAt, 20);
    cache.Worker().WaitUntilIdle();
    scene.Frame(1.0f / 60.0f);
    EXPECT_EQ(cache.Decodes().size(), 2u) << "each picture decoded once, by one thread";
    n->SetActive(false);
  }
}

}  // namespace
