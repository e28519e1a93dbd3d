#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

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
class SoftwareCanvas : public UiFixture, protected HeadlessCanvas {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    ASSERT_TRUE(Open(SDL_PIXELFORMAT_ARGB8888));
    savedRoots = eng::Resources::Roots();
    eng::Resources::SetRoots({dir.Path().string()});
  }
  void TearDown() override {
    eng::Resources::SetRoots(savedRoots);
    Close();
    UiFixture::TearDown();
  }

  eng::test::TempDir dir;
  std::vector<std::string> savedRoots;
};
