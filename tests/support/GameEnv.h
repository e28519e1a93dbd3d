#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "startup/GameDirector.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "engine/app/Context.h"
#include "engine/core/Platform.h"
#include "engine/core/Resources.h"
#include "engine/input/Keys.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/HitTest.h"

// What every scene test of the game runs on: the real main scene built from its file as the
// application builds it, on a real SQLite store in a fresh folder, with a clock the test sets
// and the engine's process-wide state reset around each test. Start() builds the scene (its
// created hooks run the start-up sequence); Restart() quits it and starts a new one on the
// same store, as the next launch of the game would. The test plays as a player does: a tap
// at a node's place on screen goes through the input path (hit test, pointer handlers) at
// the start of the next frame, and a frame is 1/60 s.
//
// A test's environment sets `dataRoots`, `startPlatform` and `clockRuns` before GameEnv::SetUp.
class GameEnv : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr const char* kHud = "Main/Canvas/uiLayer/";
  static constexpr const char* kBoard = "Main/Canvas/gameLayer/";

  void SetUp() override {
    eng::ResetContext();
    // A new folder each time, so a test that starts over (a table of cases) starts clean.
    temp = std::make_unique<eng::test::TempDir>();
    dir = temp->Path();
    ASSERT_TRUE(eng::test::InstallStore(*temp));
    std::vector<std::string> roots = dataRoots;
    for (std::string& root : eng::Resources::DefaultRoots()) roots.push_back(std::move(root));
    eng::Resources::SetRoots(std::move(roots));
    eng::SetCurrentPlatform(startPlatform);
    TimeManager::SetTickSource([this] { return TimeManager::kEpochTicks + nowMs * 10'000; });
  }

  void TearDown() override {
    Stop();
    GameDirector::stepObserver = nullptr;
    TimeManager::SetTickSource({});
    eng::ResetContext();
    temp.reset();
  }

  // The time the game reads, in Unix seconds. It stands still unless `clockRuns`.
  void SetNow(int64_t seconds) {
    now = seconds;
    nowMs = seconds * 1000;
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

  // One frame as the application runs it: the queued pointer events, the scene's phases,
  // then the frame's keys forgotten.
  void Frame(float dt = kFrame) {
    if (clockRuns) nowMs += 1000 / 60;
    eng::PointerInput::Get().Process(*scene);
    scene->Frame(dt);
    eng::Keys::EndFrame();
  }
  void Step(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  eng::Node* Node(const std::string& path) const { return scene->Find(path); }

  // The centre of a node on screen, in pixels.
  eng::Vec2 ScreenCentre(const eng::Node& node) const {
    const eng::Rect r = eng::ScreenRect(*scene, node);
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  // A press and release at one point, for the next frame's input phase.
  static void QueueTap(eng::Vec2 at) {
    eng::PointerInput::Get().Push(eng::PointerAction::Press, at);
    eng::PointerInput::Get().Push(eng::PointerAction::Release, at);
  }
  // A tap at the centre of the node at `path`, handled in one frame. The node must be shown;
  // what the tap reaches is up to the hit test, as for a player.
  void TapPath(const std::string& path) {
    eng::Node* node = Node(path);
    ASSERT_NE(node, nullptr) << path;
    ASSERT_TRUE(node->ActiveInHierarchy()) << path << " is not shown";
    QueueTap(ScreenCentre(*node));
    Frame();
  }
  // A tap at a node's centre, or at a point, handled in one frame.
  void Tap(const eng::Node& node) { TapAt(ScreenCentre(node)); }
  void TapAt(eng::Vec2 at) {
    QueueTap(at);
    Frame();
  }

  std::unique_ptr<eng::test::TempDir> temp;
  std::filesystem::path dir;
  std::unique_ptr<eng::Scene> scene;
  GameDirector* director = nullptr;

  // Resource folders searched before the game's own (a test's level file, test panels).
  std::vector<std::string> dataRoots;
  // The platform the game starts on.
  eng::PlatformKind startPlatform = eng::PlatformKind::Other;
  // Whether each frame moves the clock on by its 1/60 s.
  bool clockRuns = false;
  int64_t now = 1'700'000'000;
  int64_t nowMs = 1'700'000'000'000;
};
