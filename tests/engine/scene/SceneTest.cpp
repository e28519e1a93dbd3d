/*
 * Checks when a scene runs component hooks and when it frees what was destroyed. Probes write
 * their hooks to the shared journal, and the tests compare slices of it, so an expected start
 * index is the number of lines written before. Awake runs on entering the scene, Start on the
 * first frame in which the component is shown and enabled, then Update. Destroyed objects stop
 * being found at once but live until the end of the frame. Later tests cover the clock, pooling,
 * routines and tweens.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "engine/anim/Routine.h"
#include "engine/anim/Tween.h"

using namespace eng;

namespace {

using Lines = std::vector<std::string>;

class SceneTest : public EngineTest {
 protected:
  Probe* AddProbe(Node* n, const std::string& label) { return n->AddComponent<Probe>(label); }
  // The journal from a point on, without the every-frame lines when asked.
  static Lines Since(size_t from, bool withUpdates = true) {
    Lines out;
    // rfind with position 0 matches only at the beginning of the line, so this is a prefix test.
    for (size_t i = from; i < Journal().size(); ++i)
      if (withUpdates || Journal()[i].rfind("Update", 0) != 0) out.push_back(Journal()[i]);
    return out;
  }
};

TEST_F(SceneTest, HooksRunInFrameOrder) {
  Probe* a = AddProbe(Root()->CreateChild("a"), "a");
  AddProbe(Root()->CreateChild("b"), "b");
  // Created at once in the scene; first frame before any every-frame hook.
  EXPECT_EQ(Journal(), (Lines{"Awake a", "Awake b"}));
  Frames(1);
  // Both Start lines come before the first Update. The two Awake lines and these four make six,
  // where the next slice begins.
  EXPECT_EQ(Since(2), (Lines{"Start a", "Start b", "Update a", "Update b"}));
  EXPECT_TRUE(a->IsStarted());
  Frames(1);
  EXPECT_EQ(Since(6), (Lines{"Update a", "Update b"}));
  scene->Quit();
  scene->Quit();  // once only
  EXPECT_EQ(Since(8), (Lines{"Quit a", "Quit b"}));
}

TEST_F(SceneTest, ComponentCreatedDuringAFrameStartsOnTheNext) {
  Probe* a = AddProbe(Root()->CreateChild("a"), "a");
  Node* spawnAt = Root()->CreateChild("spawn");
  a->onUpdate = [&](Probe& self) {
    self.onUpdate = nullptr;
    AddProbe(spawnAt, "late");
  };
  Frames(1);
  EXPECT_EQ(Since(0), (Lines{"Awake a", "Start a", "Update a", "Awake late"}));
  Frames(1);
  // The late probe starts ahead of a's Update, though a was made earlier: the Start pass is
  // finished before the Update pass begins.
  EXPECT_EQ(Since(4), (Lines{"Start late", "Update a", "Update late"}));
}

TEST_F(SceneTest, FirstFrameWaitsWhileHiddenOrDisabled) {
  Node* hidden = Root()->CreateChild("hidden");
  hidden->SetActive(false);
  AddProbe(hidden->CreateChild("inner"), "inner");
  Probe* off = AddProbe(Root()->CreateChild("off"), "off");
  off->enabled = false;
  Frames(2);
  // Awake ignores hidden and disabled states; Start and Update wait for them.
  EXPECT_EQ(Since(0), (Lines{"Awake inner", "Awake off"}));
  hidden->SetActive(true);
  Frames(1);
  EXPECT_EQ(Since(2), (Lines{"Start inner", "Update inner"}));
  off->enabled = true;
  Frames(1);
  // The inner probe keeps updating in this frame, so Update lines are filtered out to leave the
  // one that matters.
  EXPECT_EQ(Since(4, false), (Lines{"Start off"}));
}

TEST_F(SceneTest, DestructionWaitsForTheEndOfTheFrame) {
  Node* victim = Root()->CreateChild("victim");
  Probe* top = AddProbe(victim, "top");
  Probe* below = AddProbe(victim->CreateChild("child"), "below");
  Probe* killer = AddProbe(Root()->CreateChild("killer"), "killer");
  // A Ref turns null when its target is freed, so these show the moment of destruction without
  // touching a dead pointer.
  Ref<Node> nodeRef(victim);
  Ref<Probe> topRef(top), belowRef(below);
  Frames(1);
  const size_t mark = Journal().size();

  killer->onUpdate = [&](Probe& self) {
    self.onUpdate = nullptr;
    scene->Destroy(victim);
    scene->Destroy(victim);  // twice is once
    // Still there for the rest of the frame, but no longer found by name.
    EXPECT_TRUE(nodeRef);
    EXPECT_TRUE(victim->IsDestroying());
    EXPECT_EQ(Root()->Find("victim"), nullptr);
  };
  Frames(1);
  // The victim's probes were added first, so they have updated before the killer runs. On
  // destruction the parent's hook comes before the child's.
  EXPECT_EQ(Since(mark),
            (Lines{"Update top", "Update below", "Update killer", "OnDestroy top", "OnDestroy below"}));
  EXPECT_FALSE(nodeRef);
  EXPECT_FALSE(topRef);
  EXPECT_FALSE(belowRef);
  EXPECT_EQ(nodeRef.Get(), nullptr);
  EXPECT_EQ(topRef.operator->(), nullptr);
  // Get() returns null by now, and Destroy accepts that.
  scene->Destroy(nodeRef.Get());  // what is gone: nothing
  Frames(1);
  EXPECT_EQ(Since(mark + 5), (Lines{"Update killer"}));
}

TEST_F(SceneTest, DestroyingOneComponentLeavesItsNode) {
  Node* n = Root()->CreateChild("n");
  Probe* p = AddProbe(n, "p");
  n->AddComponent<Tag>();
  Ref<Probe> ref(p);
  Frames(1);
  scene->Destroy(p);
  // Lookup and lifetime part here: the probe is no longer found, while the Ref stays set until the
  // frame ends.
  EXPECT_EQ(n->GetComponent<Probe>(), nullptr);  // a destroyed component is not found
  EXPECT_TRUE(ref);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(n->Components().size(), 1u);
  EXPECT_EQ(Journal().back(), "OnDestroy p");
}

TEST_F(SceneTest, DestroyHooksMayDestroyMore) {
  class Chain : public Probe {
   public:
    Node* next = nullptr;
    void OnDestroy() override {
      Probe::OnDestroy();
      // This queues another node while the queue is being worked through. The single frame below
      // must free both, so the pass has to pick up entries added during it.
      if (next) GetNode()->GetScene()->Destroy(next);
    }
  };
  Node* first = Root()->CreateChild("first");
  Node* second = Root()->CreateChild("second");
  auto* c = first->AddComponent<Chain>();
  c->next = second;
  AddProbe(second, "second");
  Ref<Node> secondRef(second);
  scene->Destroy(first);
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Root()->ChildCount(), 0u);
}

TEST_F(SceneTest, ClockClampsLongFramesForAnimationOnly) {
  Clock& clock = scene->GetClock();
  // Set here so that the clamped step expected below doesn't depend on what the fixture chose.
  clock.maxAnimationStep = Clock::kMaxAnimationStep;
  Node* n = Root()->CreateChild("n");
  scene->Tweens().Play(n, TweenSpec::LocalMoveX(n, 100, 1).SetEase(Ease::Linear));
  scene->Frame(2.0f);  // a stall
  EXPECT_FLOAT_EQ(clock.deltaTime, Clock::kMaxAnimationStep);
  EXPECT_FLOAT_EQ(clock.unscaledDeltaTime, 2.0f);
  EXPECT_NEAR(clock.realTime, 2.0, 1e-9);
  // The linear tween covers 100 units in one second, so after the stall it has moved by the
  // clamped step's share, not to its end.
  EXPECT_NEAR(n->localPosition.x, 100 * Clock::kMaxAnimationStep, 1e-3);
  scene->Frame(0.05f);
  EXPECT_FLOAT_EQ(clock.deltaTime, 0.05f);
  EXPECT_EQ(clock.frameCount, 2);
}

TEST_F(SceneTest, MovingANodeDoesNotRunItsHooksTwice) {
  Node* a = Root()->CreateChild("a");
  Node* b = Root()->CreateChild("b");
  Node* moved = a->CreateChild("moved");
  AddProbe(moved, "m");
  Frames(1);
  moved->SetParent(b);
  // Out of the scene and back in, as a pool does.
  auto holder = std::make_unique<Node>("pool");
  Node* pool = holder.get();
  moved->SetParent(pool);
  EXPECT_EQ(moved->GetScene(), nullptr);
  Frames(1);  // detached: not stepped
  moved->SetParent(b);
  Frames(1);
  // Three frames ran but there are two Updates, as the detached one adds none. Coming back repeats
  // neither Awake nor Start.
  EXPECT_EQ(Since(0), (Lines{"Awake m", "Start m", "Update m", "Update m"}));
}

// A routine and a tween bound to something that is destroyed end with it.
class Waiter : public Probe {
 public:
  Routine Wait() {
    co_await WaitSeconds{0.5f};
    Journal().push_back("resumed");
  }
};

TEST_F(SceneTest, RoutineAndTweenEndWithTheirOwners) {
  Node* n = Root()->CreateChild("n");
  auto* w = n->AddComponent<Waiter>();
  bool completed = false;
  w->StartRoutine(w->Wait());
  scene->Tweens().Play(n, TweenSpec::LocalMoveX(n, 100, 0.5f).OnComplete([&] { completed = true; }));
  // Three frames of 0.1 s stop short of the 0.5 s both need, so the routine and the tween are
  // still under way when their node is destroyed. The ten frames after it would have carried them
  // past the end.
  Frames(3, 0.1f);
  EXPECT_EQ(scene->Routines().ActiveCount(), 1u);
  scene->Destroy(n);
  Frames(10, 0.1f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
  EXPECT_EQ(scene->Tweens().ActiveCount(), 0u);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "resumed"), 0);
}

}  // namespace
