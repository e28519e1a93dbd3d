#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"

// A real scene at the phone size with a scaled canvas, as the game has it: 540×960 pixels
// over a 768-unit-wide canvas, so one canvas unit is 0.703125 px.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Scene::SetCurrent(&scene);
    scene.Screen().width = 540;
    scene.Screen().height = 960;
    canvas = scene.Root()->CreateChild("Canvas");
    canvas->AddComponent<eng::CanvasScaler>();
    eng::PointerInput::Get().Reset();
  }
  void TearDown() override {
    eng::PointerInput::Get().Reset();
    eng::Scene::SetCurrent(nullptr);
  }

  // A node with a plain Image, centred at the canvas position (x, y) with size w×h.
  eng::Node* Box(eng::Node* parent, const std::string& name, float x, float y, float w, float h) {
    eng::Node* n = parent->CreateChild(name);
    n->localPosition = {x, y, 0};
    n->size = {w, h};
    n->AddComponent<eng::Image>();
    return n;
  }

  // Screen pixels of a canvas position.
  eng::Vec2 Px(float x, float y) const { return scene.WorldToScreen({x, y}); }

  void Tap(eng::Vec2 p) {
    eng::PointerInput::Get().Push(eng::PointerAction::Press, p);
    eng::PointerInput::Get().Push(eng::PointerAction::Release, p);
    eng::PointerInput::Get().Process(scene);
  }
  void Drag(eng::Vec2 from, eng::Vec2 to, int steps = 4) {
    auto& in = eng::PointerInput::Get();
    in.Push(eng::PointerAction::Press, from);
    in.Process(scene);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      in.Push(eng::PointerAction::Move, from + (to - from) * t);
      in.Process(scene);
      scene.Frame(1.0f / 60.0f);
    }
    in.Push(eng::PointerAction::Release, to);
    in.Process(scene);
  }

  eng::Scene scene;
  eng::Node* canvas = nullptr;
};
