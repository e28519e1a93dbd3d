#pragma once
// The real main scene on a throwaway store, as the headless game loads it: widgets registered,
// the log kept off stderr, the singletons fresh. With a canvas it is also drawable by the
// software renderer the headless game uses. What a benchmark does past loading (first frames,
// closing the start-up gift) stays with the benchmark.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "storage/StorageManager.h"

#include "ThrowawayStore.h"

namespace bench {

inline constexpr float kFrameDt = 1.0f / 60.0f;

struct MainSceneOptions {
  eng::PlatformKind platform = eng::PlatformKind::Other;
  // A folder searched before the shipped resources (a benchmark's own templates); empty for none.
  std::string firstRoot;
  // A 540x960 software canvas in this pixel format, with fonts; 0 for no canvas.
  std::uint32_t canvasFormat = 0;
  // Pictures blended straight into the canvas, as the headless game draws them.
  bool drawStraight = false;
};

// The desktop game drawn on the headless game's canvas.
inline MainSceneOptions DesktopOnCanvas() {
  return {.platform = eng::PlatformKind::Other, .firstRoot = "", .canvasFormat = SDL_PIXELFORMAT_ARGB8888};
}

// The stored player at `level` (and no further), past the ticket tutorial: a ticket once owned
// keeps its finger from swinging over the board.
inline void PlayerPastTutorialsAt(int level) {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return;
  storage->BuyTicketFree(GoodId::Ticket1);
  storage->playerData.curLevel = level;
  storage->playerData.maxLevel = level;
}

class MainScene {
 public:
  explicit MainScene(const MainSceneOptions& options) {
    eng::Log::SetStderrEnabled(false);
    eng::SetCurrentPlatform(options.platform);
    if (!options.firstRoot.empty()) {
      std::vector<std::string> roots{options.firstRoot};
      for (const std::string& root : eng::Resources::DefaultRoots()) roots.push_back(root);
      eng::Resources::SetRoots(roots);
    }
    if (options.canvasFormat != 0) {
      TTF_Init();
      surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, options.canvasFormat);
      sdl = SDL_CreateSoftwareRenderer(surface);
      renderer = std::make_unique<eng::Renderer>(sdl, options.drawStraight ? surface : nullptr);
    }
    ResetSingletons();
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    std::string error;
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Scenes/Main", &error);
    if (tree) scene->Root()->AddChild(std::move(tree));
  }
  ~MainScene() {
    scene->Quit();
    eng::Scene::SetCurrent(nullptr);
    scene.reset();
    ResetSingletons();
    if (surface) {
      renderer.reset();
      SDL_DestroyRenderer(sdl);
      SDL_FreeSurface(surface);
      TTF_Quit();
    }
  }
  MainScene(const MainScene&) = delete;
  MainScene& operator=(const MainScene&) = delete;

  void Frame() { scene->Frame(kFrameDt); }
  void Draw() { renderer->Draw(*scene); }

  ThrowawayStore store;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::Scene> scene;
};

}  // namespace bench
