#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/Singleton.h"
#include "engine/scene/Scene.h"

// A fresh scene made current, with every manager type starting over.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = std::make_unique<eng::Scene>();
    eng::Scene::SetCurrent(scene.get());
    ResetSingletons();
  }
  void TearDown() override {
    scene.reset();
    ResetSingletons();
  }

  std::unique_ptr<eng::Scene> scene;
};
