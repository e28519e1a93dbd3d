#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "UiFixture.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"

// The fixture's scene drawn the way the headless game draws it: the software renderer into a
// 540×960 surface whose pixels the test reads back. Pictures come from the test's own folder.
class SoftwareCanvas : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    // As the headless game has it: pictures drawn straight into the surface where they can be.
    renderer = std::make_unique<eng::Renderer>(sdl, surface);
    savedRoots = eng::Resources::Roots();
    eng::Resources::SetRoots({dir.Path().string()});
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    TTF_Quit();
    UiFixture::TearDown();
  }

  eng::test::TempDir dir;
  std::vector<std::string> savedRoots;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
};
