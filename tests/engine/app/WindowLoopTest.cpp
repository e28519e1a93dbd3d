#include "engine/app/WindowLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/anim/Routine.h"
#include "engine/anim/Tween.h"
#include "engine/core/Clock.h"

using namespace eng;

namespace {

constexpr double kPeriod = 1.0 / 60.0;
// What one frame of the game itself takes on the fake clock.
constexpr double kWork = 0.002;

// Runs `then` once, `seconds` after the routine is started (or every frame when negative).
class Timer : public Component {
 public:
  ENG_COMPONENT("Timer")
  Routine After(float seconds, std::function<void()> then) {
    co_await WaitSeconds{seconds};
    then();
  }
  Routine EveryFrame() {
    while (true) co_await WaitFrame{};
  }
};

// A clock that only moves when the loop sleeps or a frame works, and input that arrives at
// set times: the loop's decisions without a real wait anywhere.
struct FakeMachine final : LoopPlatform {
  double now = 100.0;
  std::vector<double> inputs;  // arrival times, ascending; removed once handled
  int sleeps = 0;

  double Now() override { return now; }
  void Sleep(double seconds) override {
    ++sleeps;
    now += seconds;
  }
  void WaitForInput(double seconds) override {
    const double end = now + seconds;
    // Input that came while the frame ran ends the wait at once, as SDL's queue does.
    if (!inputs.empty() && inputs.front() < end)
      now = std::max(now, inputs.front());
    else
      now = end;
  }
};

// The application's part of a frame: input that has arrived is handled, and the frame is
// "presented" when something on screen changed.
struct FakeHost final : FrameHost {
  FakeMachine& machine;
  std::vector<double> handledAt;
  bool changed = false;
  bool presented = false;
  std::function<bool()> drawsEveryFrame;

  explicit FakeHost(FakeMachine& m) : machine(m) {}
  void Input(Scene&) override {
    while (!machine.inputs.empty() && machine.inputs.front() <= machine.now) {
      handledAt.push_back(machine.now);
      machine.inputs.erase(machine.inputs.begin());
    }
  }
  void Present(Scene&) override {
    presented = changed || (drawsEveryFrame && drawsEveryFrame());
    changed = false;
  }
};

class WindowLoopTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The real clamp of long frames: the loop must keep time true through it.
    scene->GetClock().maxAnimationStep = Clock::kMaxAnimationStep;
    pacer.SetPeriod(kPeriod);
    timer = Root()->CreateChild("timer")->AddComponent<Timer>();
  }
  // A new scene, clock and loop, for the next case of a table.
  void Restart() {
    TearDown();
    machine = FakeMachine{};
    pacer = FramePacer{};
    host.handledAt.clear();
    host.drawsEveryFrame = nullptr;
    frameStarts.clear();
    loop.emplace(machine, pacer);
    SetUp();
  }

  // Frames as a window runs them, for `seconds` of the fake clock; returns how many ran.
  int RunFor(double seconds) {
    const double end = machine.now + seconds;
    int frames = 0;
    while (machine.now < end) {
      const WindowLoop::FrameTime t = loop->BeginFrame();
      frameStarts.push_back(machine.now);
      scene->Frame(t.dt, &host, t.idle);
      machine.now += kWork;
      ++frames;
      loop->AfterFrame(*scene, host.presented);
    }
    return frames;
  }
  // The start of the first frame at or after `t`.
  double FirstFrameFrom(double t) const {
    for (double s : frameStarts)
      if (s >= t) return s;
    return std::numeric_limits<double>::infinity();
  }

  FakeMachine machine;
  FakeHost host{machine};
  FramePacer pacer;
  std::optional<WindowLoop> loop{std::in_place, machine, pacer};
  Timer* timer = nullptr;
  std::vector<double> frameStarts;
};

TEST_F(WindowLoopTest, AnIdleWindowSleepsAndOneThatDrawsRunsAtTheDisplayRate) {
  const int idle = RunFor(10.0);
  // One frame a second at most (hooks that watch the clock), not 600.
  EXPECT_LE(idle, 12);
  EXPECT_GE(loop->IdleWaits(), 9);

  const long long waitsBefore = loop->IdleWaits();
  host.drawsEveryFrame = [] { return true; };
  EXPECT_NEAR(RunFor(2.0), 120, 2);
  EXPECT_EQ(loop->IdleWaits(), waitsBefore);
}

TEST_F(WindowLoopTest, WhatIsDueWakesTheSleepingWindowOnTime) {
  struct Case {
    const char* name;
    double due;  // seconds from the start
    std::function<void(double& firedAt)> arm;
  };
  const Case cases[] = {
      {"a routine's wait", 2.5,
       [this](double& firedAt) {
         timer->StartRoutine(timer->After(2.5f, [this, &firedAt] { firedAt = machine.now; }));
       }},
      {"a tween's delay", 1.5,
       [this](double& firedAt) {
         scene->Tweens().Play(timer->GetNode(), TweenSpec::Interval(0.0f).SetDelay(1.5f).OnComplete(
                                                    [this, &firedAt] { firedAt = machine.now; }));
       }},
      {"a plain wait in a sequence", 3.25,
       [this](double& firedAt) {
         scene->Tweens().Play(timer->GetNode(), TweenSpec::Interval(3.25f).AppendCallback(
                                                    [this, &firedAt] { firedAt = machine.now; }));
       }},
      {"a hook that watches the clock", 0.75,
       [this](double& firedAt) {
         const double at = machine.now + 0.75;
         Probe* hook = Root()->CreateChild("hook")->AddComponent<Probe>("hook");
         hook->onUpdate = [this, &firedAt, at](Probe& self) {
           if (firedAt >= 0) return;
           if (machine.now >= at)
             firedAt = machine.now;
           else
             self.GetNode()->GetScene()->WakeWithin(at - machine.now);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    RunFor(0.5);
    // Armed by a hook, as the game's code always runs inside a frame.
    double start = -1.0, firedAt = -1.0;
    Root()->CreateChild("arm")->AddComponent<Probe>("arm")->onUpdate = [&](Probe& self) {
      self.onUpdate = nullptr;
      start = machine.now;
      c.arm(firedAt);
    };
    const int frames = RunFor(c.due + 2.0);
    ASSERT_GE(firedAt, 0.0) << "never fired";
    // On time to within the frame the timer ran in, either way.
    EXPECT_NEAR(firedAt - start, c.due, kPeriod + kWork);
    // Asleep for the rest.
    EXPECT_LE(frames, 12);
  }
}

TEST_F(WindowLoopTest, InputWakesTheWindowAtOnceButAStreamOfItRunsNoFasterThanTheDisplay) {
  RunFor(1.0);
  const double tap = machine.now + 2.3;
  machine.inputs.push_back(tap);
  RunFor(4.0);
  ASSERT_EQ(host.handledAt.size(), 1u);
  // Handled in the frame the input woke, not at the next second's wake.
  EXPECT_LE(host.handledAt[0] - tap, 1e-9);
  EXPECT_EQ(FirstFrameFrom(tap), host.handledAt[0]);

  // The pointer moving over nothing, a thousand events a second for a second.
  const double from = machine.now;
  for (int i = 0; i < 1000; ++i) machine.inputs.push_back(from + i * 0.001);
  const size_t before = frameStarts.size();
  RunFor(1.0);
  EXPECT_LE(frameStarts.size() - before, 62u);
}

TEST_F(WindowLoopTest, ATweenStartedByATimerAfterASleepMovesByOneFrameNotByTheSleep) {
  Node* moving = Root()->CreateChild("moving");
  timer->StartRoutine(timer->After(
      2.0f, [this, moving] { scene->Tweens().Play(moving, TweenSpec::LocalMoveX(moving, 100.0f, 1.0f)); }));
  RunFor(2.0 + kPeriod + kWork);
  ASSERT_TRUE(scene->Tweens().ActiveCount() == 1u);
  // The frame that fired the routine followed two seconds asleep: the tween had one frame.
  EXPECT_GT(moving->localPosition.x, 0.0f);
  EXPECT_LT(moving->localPosition.x, 5.0f);
}

TEST_F(WindowLoopTest, WhatMovesOrWaitsOutsideTheSceneKeepsTheWindowAwake) {
  struct Case {
    const char* name;
    std::function<void()> arm;
  };
  const Case cases[] = {
      {"a tween moving something not drawn",
       [this] {
         Node* n = Root()->CreateChild("n");
         scene->Tweens().Play(n, TweenSpec::LocalMoveX(n, 1.0f, 10.0f));
       }},
      {"a routine waiting frames", [this] { timer->StartRoutine(timer->EveryFrame()); }},
      {"a hook asking for every frame",
       [this] {
         Root()->CreateChild("glide")->AddComponent<Probe>("glide")->onUpdate = [](Probe& self) {
           self.GetNode()->GetScene()->RequestFrame();
         };
       }},
      {"a platform source that does not say when it is due",
       [this] { scene->AddPlatformSource([](float) {}); }},
      {"a platform source with work waiting",
       [this] { scene->AddPlatformSource([](float) {}, [] { return 0.0; }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    c.arm();
    EXPECT_NEAR(RunFor(2.0), 120, 2);
    EXPECT_EQ(loop->IdleWaits(), 0);
  }
}

TEST(SceneIdleTest, IdleForIsTheSoonestDueTimeAndZeroWhileAnythingMoves) {
  struct Case {
    const char* name;
    double expected;
    std::function<void(Scene&, Node*, Timer*)> arm;
  };
  const double kLimit = 5.0;
  const Case cases[] = {
      {"nothing at all", kLimit, [](Scene&, Node*, Timer*) {}},
      {"a routine waiting 2 s", 2.0, [](Scene&, Node*, Timer* t) { t->StartRoutine(t->After(2.0f, [] {})); }},
      {"a routine waiting a frame", 0.0, [](Scene&, Node*, Timer* t) { t->StartRoutine(t->EveryFrame()); }},
      {"a moving tween", 0.0,
       [](Scene& s, Node* n, Timer*) { s.Tweens().Play(n, TweenSpec::LocalMoveX(n, 1.0f, 3.0f)); }},
      // Tweens played before the frame moved on in it.
      {"a tween in its delay", 0.7 - 1.0 / 60.0,
       [](Scene& s, Node* n, Timer*) {
         s.Tweens().Play(n, TweenSpec::LocalMoveX(n, 1.0f, 3.0f).SetDelay(0.7f));
       }},
      {"a paused tween", kLimit,
       [](Scene& s, Node* n, Timer*) {
         s.Tweens().Pause(s.Tweens().Play(n, TweenSpec::LocalMoveX(n, 1.0f, 3.0f)));
       }},
      {"a plain wait before a move", 1.5 - 1.0 / 60.0,
       [](Scene& s, Node* n, Timer*) {
         s.Tweens().Play(n, TweenSpec::Interval(1.5f).Append(TweenSpec::LocalMoveX(n, 1.0f, 3.0f)));
       }},
      {"a hook asking to be woken", 0.3,
       [](Scene&, Node* n, Timer*) {
         n->AddComponent<Probe>("p")->onUpdate = [](Probe& self) {
           self.GetNode()->GetScene()->WakeWithin(0.3);
         };
       }},
      {"a platform source due later", 0.4,
       [](Scene& s, Node*, Timer*) { s.AddPlatformSource([](float) {}, [] { return 0.4; }); }},
      {"a platform source removed", kLimit,
       [](Scene& s, Node*, Timer*) { s.RemovePlatformSource(s.AddPlatformSource([](float) {})); }},
      {"a component to start next frame", 0.0,
       [](Scene&, Node* n, Timer*) {
         n->AddComponent<Probe>("spawner")->onUpdate = [](Probe& self) {
           self.onUpdate = nullptr;
           self.GetNode()->CreateChild("late")->AddComponent<Probe>("late");
         };
       }},
      {"a component that waits hidden", kLimit,
       [](Scene&, Node* n, Timer*) {
         Node* hidden = n->CreateChild("hidden");
         hidden->SetActive(false);
         hidden->AddComponent<Probe>("hidden");
       }},
  };
  RegisterProbe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    Scene::SetCurrent(&scene);
    Node* n = scene.Root()->CreateChild("n");
    Timer* t = n->AddComponent<Timer>();
    c.arm(scene, n, t);
    scene.Frame(1.0f / 60.0f);
    EXPECT_NEAR(scene.IdleFor(kLimit), c.expected, 1e-3);
    Scene::SetCurrent(nullptr);
  }
}

// Libraries this process has mapped whose file name holds `part`.
bool Mapped(const std::string& part) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// An idle window asks every frame whether a transfer is in flight: before the first request
// the answer is none, and libcurl (with its TLS stack, some 6 MiB) stays unopened. Each test
// runs in a process of its own, so nothing before it opened the library.
TEST(SceneIdleTest, AskingForTransfersInFlightOpensNoHttpLibrary) {
  ASSERT_FALSE(Mapped("libcurl"));
  Scene scene;
  Scene::SetCurrent(&scene);
  scene.Frame(1.0f / 60.0f);
  EXPECT_GT(scene.IdleFor(5.0), 0.0);
  EXPECT_FALSE(Mapped("libcurl"));
  Scene::SetCurrent(nullptr);
}

}  // namespace
