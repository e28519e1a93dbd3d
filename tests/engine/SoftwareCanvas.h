#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessCanvas.h"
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
    // As the headless game has it, but with an alpha channel the tests read back.
    target = std::make_unique<eng::test::HeadlessCanvas>(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target->Ready()) << SDL_GetError();
    surface = target->surface;
    renderer = target->renderer.get();
    savedRoots = eng::Resources::Roots();
    eng::Resources::SetRoots({dir.Path().string()});
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    target.reset();
    UiFixture::TearDown();
  }

  eng::test::TempDir dir;
  std::vector<std::string> savedRoots;
  std::unique_ptr<eng::test::HeadlessCanvas> target;
  SDL_Surface* surface = nullptr;
  eng::Renderer* renderer = nullptr;
};
