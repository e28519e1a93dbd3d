/*
 * Checks easing curves and the tween system that applies them to nodes and plain values. A test
 * describes a tween as a spec, chains steps, delays, loops and callbacks onto it, and hands it to
 * the scene's tween player together with an owner node. Stepping the scene then moves it, mostly
 * in quarter-second frames whose sums are exact in binary, so values can be compared at known
 * points. The handle returned by playing is what pauses, resumes or kills a tween.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"

using namespace eng;

namespace {

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node = Root()->CreateChild("n");
  }
  // Plays with the fixture's node as the owner. The owner decides when the tween is killed and
  // need not be what the tween changes, as with a plain float.
  TweenHandle Play(TweenSpec spec) { return scene->Tweens().Play(node, std::move(spec)); }
  Node* node = nullptr;
};

struct EaseCase {
  Ease ease;
  float t;
  float want;
};

TEST(EaseTest, CurvesAtKnownPoints) {
  const float pi = 3.14159265f;
  // The expected values come from the formulas: quadratic ease-out at 0.5 is 1 - 0.5 * 0.5 = 0.75,
  // and cubic ease-out is 1 - 0.125 = 0.875.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Default, 0.5f, 0.75f},  // quadratic ease-out
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutSine, 0.5f, std::sin(pi / 4)},
      {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
      {Ease::OutCubic, 0.5f, 0.875f},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-4) << static_cast<int>(c.ease);
    // The ends are compared exactly, not within a tolerance, so that an eased tween starts and
    // lands on its precise values.
    EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

TEST_F(TweenTest, MovesTheRightValue) {
  Node* parent = Root()->CreateChild("parent");
  parent->localPosition = {100, 50, 0};
  Node* child = parent->CreateChild("child");
  struct Case {
    const char* name;
    std::function<TweenSpec()> make;
    std::function<void()> check;
  };
  // The parent sits at (100, 50), so world targets are stored less that offset: a move to (10, 20)
  // gives local (-90, -30), MoveX to 110 gives 10, and MoveY to 0 gives -50. The single-axis forms
  // leave the other axes alone, and the local forms store their numbers as given.
  const Case cases[] = {
      {"Move (world)",
       [&] {
         return TweenSpec::Move(child, {10, 20, 0}, 1);
       },
       [&] {
         EXPECT_EQ(child->localPosition, (Vec3{-90, -30, 0}));
       }},
      {"MoveX", [&] { return TweenSpec::MoveX(child, 110, 1); },
       [&] {
         EXPECT_EQ(child->localPosition, (Vec3{10, 0, 0}));
       }},
      {"MoveY", [&] { return TweenSpec::MoveY(child, 0, 1); },
       [&] {
         EXPECT_EQ(child->localPosition, (Vec3{0, -50, 0}));
       }},
      {"LocalMove",
       [&] {
         return TweenSpec::LocalMove(child, {1, 2, 3}, 1);
       },
       [&] {
         EXPECT_EQ(child->localPosition, (Vec3{1, 2, 3}));
       }},
      {"LocalMoveX", [&] { return TweenSpec::LocalMoveX(child, 7, 1); },
       [&] {
         EXPECT_EQ(child->localPosition, (Vec3{7, 0, 0}));
       }},
      {"LocalMoveY", [&] { return TweenSpec::LocalMoveY(child, 7, 1); },
       [&] {
         EXPECT_EQ(child->localPosition, (Vec3{0, 7, 0}));
       }},
      {"Scale",
       [&] {
         return TweenSpec::Scale(child, {2, 3, 1}, 1);
       },
       [&] {
         EXPECT_EQ(child->localScale, (Vec3{2, 3, 1}));
       }},
      {"Alpha", [&] { return TweenSpec::Alpha(child, 0.25f, 1); }, [&] { EXPECT_EQ(child->alpha, 0.25f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one child, so it is put back to its defaults before each spec is made and
    // played.
    child->localPosition = {};
    child->localScale = {1, 1, 1};
    child->alpha = 1;
    bool done = false;
    scene->Tweens().Play(child, c.make().OnComplete([&] { done = true; }));
    // Four quarter-second frames are exactly the one-second duration, so the last frame must both
    // write the target and report completion.
    Frames(4, 0.25f);
    EXPECT_TRUE(done);
    c.check();
  }
}

TEST_F(TweenTest, StartValueIsReadWhenTheStepBegins) {
  node->localPosition = {0, 0, 0};
  TweenSpec spec = TweenSpec::LocalMoveX(node, 100, 1).SetEase(Ease::Linear);
  node->localPosition.x = 50;  // after describing, before playing
  Play(std::move(spec));
  Frames(1, 0.5f);
  // Halfway from 50 to 100 is 75. Had the start been read when the spec was made, the result would
  // be halfway from 0, which is 50.
  EXPECT_FLOAT_EQ(node->localPosition.x, 75);
}

TEST_F(TweenTest, FloatEaseAndDelay) {
  float value = 10;
  bool done = false;
  // The setter changes the same variable that the getter reads, so the start value has to be read
  // once and kept. Reading it again each frame would bend the curve.
  Play(TweenSpec::Float([&] { return value; }, [&](float v) { value = v; }, 20, 1)
           .SetEase(Ease::OutSine)
           .SetDelay(0.5f)
           .OnComplete([&] { done = true; }));
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 10);  // still waiting
  Frames(2, 0.25f);
  // The delay took the first 0.5 s, so the tween is at half of its one second and has covered
  // sin(pi / 4), about 0.707, of the way: roughly 17.07.
  EXPECT_NEAR(value, 10 + 10 * std::sin(3.14159265f / 4), 1e-3);
  EXPECT_FALSE(done);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, SequenceRunsStepsAndCodeInOrder) {
  std::vector<std::string> seen;
  Play(TweenSpec::LocalMoveX(node, 10, 0.5f)
           .AppendCallback(
               [&] { seen.push_back("after move x=" + std::to_string(int(node->localPosition.x))); })
           .AppendInterval(0.5f)
           .Append(TweenSpec::LocalMoveY(node, 20, 0.5f))
           .AppendCallback([&] { seen.push_back("end"); })
           .OnComplete([&] { seen.push_back("complete"); }));
  Frames(2, 0.25f);
  // The move writes its final value before the next step runs, so the callback sees x at 10 within
  // the same frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"after move x=10"}));
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.y, 0);  // the interval
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.y, 20);
  // The last step, its callback and the completion run in one frame, in that order.
  EXPECT_EQ(seen, (std::vector<std::string>{"after move x=10", "end", "complete"}));
}

TEST_F(TweenTest, AppendedDelayWaitsInsideTheSequence) {
  // The interval of 0.25 s and the appended step's own delay of 0.5 s add up to three frames in
  // which x must stay put.
  Play(TweenSpec::Interval(0.25f).Append(TweenSpec::LocalMoveX(node, 10, 0.25f).SetDelay(0.5f)));
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.x, 0);
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.x, 10);
}

TEST_F(TweenTest, EndlessLoopRestartsFromTheFirstStartValue) {
  node->localPosition = {0, 0, 0};
  int passes = 0;
  bool completed = false;
  const TweenHandle h = Play(TweenSpec::LocalMoveX(node, 100, 1)
                                 .SetEase(Ease::Linear)
                                 .AppendCallback([&] { ++passes; })
                                 .SetLoops(-1)
                                 .SetDelay(0.5f)
                                 .OnComplete([&] { completed = true; }));
  Frames(2, 0.25f);  // the delay, once
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.x, 50);
  // Brings the time after the delay to 1 s, the end of the first pass.
  Frames(2, 0.25f);
  EXPECT_EQ(passes, 1);
  Frames(2, 0.25f);  // no delay again; starts from 0, not from 100
  EXPECT_FLOAT_EQ(node->localPosition.x, 50);
  // 1.5 s had been played after the delay. Ten more seconds make 11.5, which is eleven full passes
  // and half of a twelfth.
  Frames(40, 0.25f);
  EXPECT_EQ(passes, 11);
  EXPECT_TRUE(scene->Tweens().IsActive(h));
  scene->Tweens().Kill(h);
  // One more frame after the kill gives a wrongly kept completion callback the chance to show
  // itself.
  Frames(1);
  EXPECT_FALSE(scene->Tweens().IsActive(h));
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CountedLoopsCompleteOnce) {
  int passes = 0, completions = 0;
  Play(TweenSpec::LocalMoveX(node, 1, 0.5f).AppendCallback([&] { ++passes; }).SetLoops(3).OnComplete([&] {
    ++completions;
  }));
  // Three passes of 0.5 s take six frames. The other four would reveal a fourth pass or a second
  // completion.
  Frames(10, 0.25f);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PauseHoldsAndResumeGoesOn) {
  const TweenHandle h = Play(TweenSpec::LocalMoveX(node, 100, 1).SetEase(Ease::Linear));
  Frames(1, 0.25f);
  scene->Tweens().Pause(h);
  // This is a whole second, long enough to finish the move if the pause did not hold it at a
  // quarter.
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.x, 25);
  EXPECT_TRUE(scene->Tweens().IsActive(h));
  scene->Tweens().Resume(h);
  // The paused time is not made up: one frame adds one quarter, from 25 to 50.
  Frames(1, 0.25f);
  EXPECT_FLOAT_EQ(node->localPosition.x, 50);
}

TEST_F(TweenTest, KilledWithoutCallbackWhenTheOwnerNodeIsDestroyed) {
  Node* child = node->CreateChild("child");
  bool completed = false, codeRan = false;
  // The child owns the tween, but only its parent is destroyed below, so the kill has to reach
  // owners anywhere in the destroyed subtree.
  const TweenHandle h = scene->Tweens().Play(
      child, TweenSpec::LocalMoveX(child, 10, 1.0f).AppendCallback([&] { codeRan = true; }).OnComplete([&] {
        completed = true;
      }));
  Frames(1, 0.25f);
  scene->Destroy(node);  // the parent: the subtree goes
  // With the frame already played this comes to 1.25 s, past the end of the move, so a surviving
  // tween would have run both callbacks.
  Frames(4, 0.25f);
  EXPECT_FALSE(scene->Tweens().IsActive(h));
  EXPECT_FALSE(completed);
  EXPECT_FALSE(codeRan);
}

TEST_F(TweenTest, KillAllOfAndCallbacksThatStartTweens) {
  Node* child = node->CreateChild("child");
  const TweenHandle a = Play(TweenSpec::LocalMoveX(node, 10, 1));
  const TweenHandle b = scene->Tweens().Play(child, TweenSpec::LocalMoveX(child, 10, 1));
  // Without the second argument only tweens owned by exactly this node are killed; with true,
  // those owned by its descendants go as well. Both take effect at once, without a frame in
  // between.
  scene->Tweens().KillAllOf(node);
  EXPECT_FALSE(scene->Tweens().IsActive(a));
  EXPECT_TRUE(scene->Tweens().IsActive(b));
  scene->Tweens().KillAllOf(node, true);
  EXPECT_FALSE(scene->Tweens().IsActive(b));

  // A tween started by a completion callback first moves on the next frame.
  node->localPosition = {};
  Play(TweenSpec::LocalMoveX(node, 10, 0.25f).OnComplete([&] {
    Play(TweenSpec::LocalMoveY(node, 10, 0.25f));
  }));
  // This frame ends the first tween and starts the second from its callback. Y must still be 0, as
  // the new tween gets none of this frame's time.
  Frames(1, 0.25f);
  EXPECT_EQ(node->localPosition, (Vec3{10, 0, 0}));
  Frames(1, 0.25f);
  EXPECT_EQ(node->localPosition, (Vec3{10, 10, 0}));
}

TEST_F(TweenTest, FrameTimesThatSumUnevenlyStillFinishOnTime) {
  bool done = false;
  Play(TweenSpec::LocalMoveX(node, 10, 0.2f).OnComplete([&] { done = true; }));
  // A strict comparison with the duration would leave the tween unfinished here and need a
  // thirteenth frame, so the end is reached within a small tolerance.
  Frames(12, 1.0f / 60.0f);  // twelve sixtieths in float are a hair under 0.2
  EXPECT_TRUE(done);
}

}  // namespace
