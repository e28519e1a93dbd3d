#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "TempDir.h"
#include "startup/GameDirector.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/core/Platform.h"
#include "engine/platform/KvStore.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

// The real main scene on a real key-value store in a fresh folder, with a clock the test
// sets. Start() builds the scene as the application does (its created hooks run the
// start-up sequence); Restart() quits it and starts a new one on the same store, as the
// next launch of the game would.
class DirectorEnv : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    dir = temp.Path();
    ASSERT_TRUE(eng::test::InstallStore(temp));
    SetNow(1'700'000'000);
    eng::SetCurrentPlatform(eng::PlatformKind::Other);
  }

  void TearDown() override {
    Stop();
    GameDirector::stepObserver = nullptr;
    eng::Prefs::Install(nullptr);
    TimeManager::SetTickSource({});
    eng::SetCurrentPlatform(eng::HostPlatform());
  }

  void SetNow(int64_t seconds) {
    now = seconds;
    TimeManager::SetTickSource([seconds] { return TimeManager::kEpochTicks + seconds * 10'000'000; });
  }

  // Builds the main scene on a screen of this size; the director is found in it.
  void Start(int width = 540, int height = 960) {
    ResetSingletons();
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    scene->Screen().width = width;
    scene->Screen().height = height;
    std::string error;
    std::unique_ptr<eng::Node> tree = eng::LoadTemplate("Scenes/Main", &error);
    ASSERT_TRUE(tree) << "Scenes/Main: " << error;
    scene->Root()->AddChild(std::move(tree));
    director = scene->FindObjectOfType<GameDirector>();
    ASSERT_NE(director, nullptr);
  }

  void Stop() {
    if (!scene) return;
    scene->Quit();
    director = nullptr;
    eng::Scene::SetCurrent(nullptr);
    scene.reset();
    ResetSingletons();
  }

  void Restart(int width = 540, int height = 960) {
    Stop();
    Start(width, height);
  }

  void Frame(float dt = kFrame) { scene->Frame(dt); }

  eng::test::TempDir temp;
  std::filesystem::path dir;
  std::unique_ptr<eng::Scene> scene;
  GameDirector* director = nullptr;
  int64_t now = 0;
};
