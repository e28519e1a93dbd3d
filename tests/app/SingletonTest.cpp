/*
 * Checks how Singleton finds, creates and gives up its one instance per type. Instance() takes a
 * component already in the current scene or else creates a named node under the root; after a quit
 * or the instance's destruction it returns null with a warning. SceneTest resets this state around
 * each test.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "app/Singleton.h"
#include "engine/core/Log.h"

namespace {

class Counter : public Singleton<Counter> {
 public:
  void Awake() override { ++awakened; }
  int awakened = 0;
};

// A manager whose created hook asks for itself: must neither deadlock nor make a second one.
class SelfAsking : public Singleton<SelfAsking> {
 public:
  // Runs while the outer Instance() call is still creating the object, so the new instance must
  // already be known by then.
  void Awake() override { seenInAwake = Instance(); }
  SelfAsking* seenInAwake = nullptr;
};

using SingletonTestF = SceneTest;

TEST_F(SingletonTestF, CreatesOneNamedNodeOnFirstUseAndReusesIt) {
  Counter* first = Counter::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetNode()->Name(), "Counter (Singleton)");
  EXPECT_EQ(first->GetNode()->Parent(), scene->Root());
  EXPECT_EQ(first->awakened, 1);
  EXPECT_EQ(Counter::Instance(), first);
  EXPECT_EQ(scene->Root()->ChildCount(), 1u);
  EXPECT_EQ(first->TypeName(), "Counter");
}

TEST_F(SingletonTestF, FindsTheObjectAlreadyInTheScene) {
  eng::Node* placed = scene->Root()->CreateChild("Layers")->CreateChild("CounterObject");
  Counter* inScene = placed->AddComponent<Counter>();
  // The search goes below the root's direct children: this object sits two levels down.
  EXPECT_EQ(Counter::Instance(), inScene);
  EXPECT_EQ(scene->Find("Counter (Singleton)"), nullptr);
}

TEST_F(SingletonTestF, CreatedHookAskingForItselfGetsTheSameOne) {
  SelfAsking* made = SelfAsking::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenInAwake, made);
  EXPECT_EQ(scene->Root()->ChildCount(), 1u);
}

TEST_F(SingletonTestF, YieldsNoneWithTheWarningOncePerCallAfterQuit) {
  ASSERT_NE(Counter::Instance(), nullptr);
  scene->Quit();
  eng::LogCapture log;
  EXPECT_EQ(Counter::Instance(), nullptr);
  EXPECT_EQ(Counter::Instance(), nullptr);
  EXPECT_TRUE(Counter::IsShuttingDown());
  // Two calls give two warnings. Existing() comes after this count and is not part of it.
  EXPECT_EQ(log.Count("[Singleton] Instance 'Counter' already destroyed. Returning null."), 2);
  EXPECT_EQ(Counter::Existing(), nullptr);
}

TEST_F(SingletonTestF, DestroyedInstanceShutsItsTypeDownOnly) {
  Counter* counter = Counter::Instance();
  ASSERT_NE(SelfAsking::Instance(), nullptr);
  scene->Destroy(counter->GetNode());
  // The frame lets the destruction take effect before Instance() is asked again.
  scene->Frame(1.0f / 60);
  eng::LogCapture log;
  EXPECT_EQ(Counter::Instance(), nullptr);
  EXPECT_NE(SelfAsking::Instance(), nullptr);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                           "[Singleton] Instance 'Counter' already destroyed. Returning null."));
}

TEST_F(SingletonTestF, NoSceneGivesNoneWithAnError) {
  eng::Scene::SetCurrent(nullptr);
  eng::LogCapture log;
  EXPECT_EQ(Counter::Instance(), nullptr);
  EXPECT_TRUE(log.ContainsSubstring("Counter"));
  // Restores the current scene before the fixture tears it down.
  eng::Scene::SetCurrent(scene.get());
}

}  // namespace
