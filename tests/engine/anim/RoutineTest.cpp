/*
 * Checks when coroutine routines resume and what ends them early. A runner component starts its
 * own routines, which stamp the frame count into a list. The tests then step the scene and compare
 * the stamps, so an expected value such as "frame@3" fixes both the order and the frame of a
 * resume.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "engine/anim/Routine.h"

using namespace eng;

namespace {

// Writes what its routines reach, with the frame they reach it in.
class Runner : public Probe {
 public:
  std::vector<std::string> seen;
  // Needs a node that is in a scene, since it reads that scene's clock.
  std::string Stamp(const char* what) const {
    return std::string(what) + "@" + std::to_string(GetNode()->GetScene()->GetClock().frameCount);
  }
  Routine Seconds(float s) {
    seen.push_back(Stamp("begin"));
    co_await WaitSeconds{s};
    seen.push_back(Stamp("waited"));
  }
  Routine Frames3() {
    for (int i = 0; i < 3; ++i) {
      co_await WaitFrame{};
      seen.push_back(Stamp("frame"));
    }
  }
  // Records in the journal because the component's own list is destroyed with it. Destroying does
  // not cut the body short at once: "asked" is still written, and the routine ends at the next
  // wait.
  Routine DestroySelfAfterAWait() {
    co_await WaitFrame{};
    GetNode()->GetScene()->Destroy(this);
    Journal().push_back("asked");
    co_await WaitFrame{};
    Journal().push_back("never");
  }
  Routine Nested() {
    seen.push_back(Stamp("outer"));
    co_await WaitFrame{};
    StartRoutine(Frames3());
    seen.push_back(Stamp("outer started inner"));
  }
};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    runner = Root()->CreateChild("r")->AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, WaitSecondsCountsFromTheNextFrame) {
  runner->StartRoutine(runner->Seconds(0.5f));
  EXPECT_EQ(runner->seen, (std::vector<std::string>{"begin@0"}));  // runs at once up to its wait
  scene->Frame(0.25f);
  scene->Frame(0.25f);
  // Two frames already sum to 0.5 s, but the time of frame 1 is not counted, so the wait ends in
  // frame 3.
  EXPECT_EQ(runner->seen.size(), 1u);
  scene->Frame(0.25f);
  EXPECT_EQ(runner->seen.back(), "waited@3");
  EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, StartedInAnEveryFrameHookWaitsFromTheNextFrame) {
  Frames(1);
  runner->onUpdate = [](Probe& p) {
    // The hook removes itself first, so the routine is started once and not again in each later
    // frame.
    p.onUpdate = nullptr;
    auto& r = static_cast<Runner&>(p);
    r.StartRoutine(r.Frames3());
  };
  Frames(4);
  // Started in frame 2: a frame wait resumes in frame 3, not in frame 2's routine step.
  EXPECT_EQ(runner->seen, (std::vector<std::string>{"frame@3", "frame@4", "frame@5"}));
}

TEST_F(RoutineTest, RoutineStartedByARoutineWaitsAFrame) {
  // A frame wait begun before the first frame resumes in frame 2, while the inner one, begun
  // inside frame 2, resumes in frame 3.
  runner->StartRoutine(runner->Nested());
  Frames(5);
  EXPECT_EQ(runner->seen,
            (std::vector<std::string>{"outer@0", "outer started inner@2", "frame@3", "frame@4", "frame@5"}));
}

TEST_F(RoutineTest, EndsWithItsOwnerComponent) {
  runner->StartRoutine(runner->DestroySelfAfterAWait());
  // The raw runner pointer dangles once the component is destroyed, so only this reference may be
  // asked afterwards.
  Ref<Runner> ref(runner);
  Frames(4);
  EXPECT_FALSE(ref);
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "asked"), Journal().end());
  EXPECT_EQ(std::find(Journal().begin(), Journal().end(), "never"), Journal().end());
  EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
  // Only the component was destroyed; its node is still there.
  EXPECT_EQ(Root()->Find("r")->GetComponent<Runner>(), nullptr);
}

TEST_F(RoutineTest, StopAllEndsOnlyThatComponentsRoutines) {
  auto* other = Root()->CreateChild("o")->AddComponent<Runner>();
  runner->StartRoutine(runner->Seconds(1));
  other->StartRoutine(other->Seconds(1));
  runner->StopAllRoutines();
  EXPECT_EQ(scene->Routines().ActiveCount(), 1u);
  // 1.5 s is enough for the other runner's one-second wait, including the uncounted first frame.
  Frames(6, 0.25f);
  EXPECT_EQ(runner->seen.size(), 1u);
  EXPECT_EQ(other->seen.size(), 2u);
}

TEST_F(RoutineTest, NotStartedOutsideAScene) {
  Node detached("d");
  auto* r = detached.AddComponent<Runner>();
  // Frames3 waits before its first stamp, so it does not touch the scene that this node lacks.
  r->StartRoutine(r->Frames3());  // no frame loop to run it: dropped
  EXPECT_EQ(scene->Routines().ActiveCount(), 0u);
}

}  // namespace
