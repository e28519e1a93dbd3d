/*
 * Checks how animation clips load, what sampling one writes into a node tree, and how a player
 * drives one frame by frame. The sampling test calls the clip directly with chosen times. The
 * player tests instantiate a template and step the scene in quarter-second frames, so the expected
 * values follow from the clip time reached. Clips are read by name from the test assets, and log
 * lines are captured where a refusal or a fault matters.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

class AnimationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clearing after the base setup makes each test load its clips anew instead of getting one
    // cached by an earlier test.
    ClearClipCache();
  }
};

TEST_F(AnimationTest, SampleInterpolatesVectorsAndStepsTheShownState) {
  std::shared_ptr<const AnimationClip> clip = LoadClip("Pop");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "Pop");
  EXPECT_FLOAT_EQ(clip->length, 1.0f);
  EXPECT_FALSE(clip->loop);

  Node* n = Root()->CreateChild("n");
  Node* child = n->CreateChild("child");
  Node* flag = child->CreateChild("flag");
  struct Case {
    float t;
    Vec3 scale;
    float alpha;
    Vec3 pos;
    bool shown;
  };
  // Scale goes from 1 to (2, 3) at 0.5 and back to 1 at 1.0, so at 0.7 it has 0.6 of its rise
  // left: x is 1 + 0.6 and y is 1 + 2 * 0.6 = 2.2.
  const Case cases[] = {
      {0.0f, {1, 1, 1}, 0.0f, {0, 0, 5}, false},  // alpha before its first key holds that key
      {0.25f, {1.5f, 2, 1}, 0.0f, {2.5f, -5, 5}, false},
      {0.5f, {2, 3, 1}, 0.5f, {5, -10, 5}, true},
      {0.7f, {1.6f, 2.2f, 1}, 0.9f, {7, -14, 5}, true},  // the shown state holds until 0.9
      {0.95f, {1.1f, 1.2f, 1}, 1.0f, {9.5f, -19, 5}, false},
      {2.0f, {1, 1, 1}, 1.0f, {10, -20, 5}, false},  // past the end: the last keys
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // The same nodes are sampled for each case, so a sample must overwrite what the last one left.
    // The flag, for instance, has to go off again at 0.95.
    clip->Sample(*n, c.t);
    EXPECT_NEAR(n->localScale.x, c.scale.x, 1e-4);
    EXPECT_NEAR(n->localScale.y, c.scale.y, 1e-4);
    EXPECT_FLOAT_EQ(n->localScale.z, 1);  // 2-number keys leave z alone
    EXPECT_NEAR(child->alpha, c.alpha, 1e-4);
    EXPECT_NEAR(child->localPosition.x, c.pos.x, 1e-4);
    EXPECT_NEAR(child->localPosition.y, c.pos.y, 1e-4);
    EXPECT_FLOAT_EQ(child->localPosition.z, c.pos.z);
    EXPECT_EQ(flag->ActiveSelf(), c.shown);
  }
}

TEST_F(AnimationTest, PlayerPlaysToTheEndAndStops) {
  LogCapture log;
  Node* n = Instantiate("Tpl/Animated", Root());
  ASSERT_NE(n, nullptr);
  auto* player = n->GetComponent<AnimationPlayer>();
  ASSERT_NE(player, nullptr);
  // The component is registered under a type name that differs from its C++ class name.
  EXPECT_EQ(n->FindComponent("Animation"), player);
  EXPECT_FALSE(player->IsPlaying());

  ASSERT_TRUE(player->Play("Pop"));
  EXPECT_FLOAT_EQ(n->localScale.x, 1);  // sampled at its start at once
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(player->IsPlaying("Pop"));
  EXPECT_FALSE(player->IsPlaying("Spin"));
  // A quarter second is halfway to the 0.5 key, so y is halfway from 1 to 3.
  Frames(1, 0.25f);
  EXPECT_NEAR(n->localScale.y, 2, 1e-4);
  // Clip time is now 0.75, still before the flag goes off at 0.9.
  Frames(2, 0.25f);
  EXPECT_TRUE(n->Find("child/flag")->ActiveSelf());
  // The fourth frame reaches the length of 1.0. The player writes the last keys before it stops,
  // so the scale is back at 1 and the flag is off.
  Frames(1, 0.25f);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(n->localScale.x, 1, 1e-4);
  EXPECT_FALSE(n->Find("child/flag")->ActiveSelf());
  EXPECT_TRUE(log.Lines().empty());

  // Not in the list, or in it but with no file: refused with a warning.
  EXPECT_FALSE(player->Play("Other"));
  EXPECT_FALSE(player->Play("Missing"));
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(AnimationTest, LoopingClipWrapsUntilStoppedAndPausesWhileHidden) {
  Node* n = Instantiate("Tpl/Animated", Root());
  auto* player = n->GetComponent<AnimationPlayer>();
  Frames(1);
  ASSERT_TRUE(player->Play("Spin"));
  Frames(5, 0.25f);
  EXPECT_TRUE(player->IsPlaying("Spin"));
  // 1.25 s of play wraps to 0.25 in the one-second loop, where x is 25.
  EXPECT_NEAR(n->localPosition.x, 25, 1e-3);
  n->SetActive(false);
  Frames(3, 0.25f);
  EXPECT_NEAR(n->localPosition.x, 25, 1e-3);
  n->SetActive(true);
  Frames(1, 0.25f);
  // Goes on from 0.25 to 0.5. Had the three hidden frames counted, the time would be 2.25 and x
  // would be 25 again.
  EXPECT_NEAR(n->localPosition.x, 50, 1e-3);
  player->Stop();
  Frames(2, 0.25f);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(n->localPosition.x, 50, 1e-3);  // stays where it stopped
  // Playing again restarts from the beginning.
  ASSERT_TRUE(player->Play("Spin"));
  EXPECT_NEAR(n->localPosition.x, 0, 1e-3);
}

TEST_F(AnimationTest, PlayOnStartBeginsWithTheFirstFrame) {
  Node* n = Instantiate("Tpl/AutoPlay", Root());
  auto* player = n->GetComponent<AnimationPlayer>();
  EXPECT_FALSE(player->IsPlaying());
  // The frame that starts the clip also advances it, so x is already 25 after one frame.
  Frames(1, 0.25f);
  EXPECT_TRUE(player->IsPlaying("Spin"));
  EXPECT_NEAR(n->localPosition.x, 25, 1e-3);
}

TEST_F(AnimationTest, MissingClipIsNoneAndMalformedClipsNameTheirFault) {
  {
    LogCapture log;
    EXPECT_EQ(LoadClip("NoSuchClip"), nullptr);
    // A clip that does not exist is an ordinary answer, so it gives null without a log line.
    EXPECT_TRUE(log.Lines().empty());
  }
  struct Case {
    const char* name;
    const char* mentions;
  };
  const Case cases[] = {
      {"Bad/Property", "'property'"}, {"Bad/Backwards", "keys[1]"}, {"Bad/ScalarScale", "2 or 3 numbers"},
      {"Bad/Length", "'length'"},     {"Bad/NotJson", "JSON"},      {"Bad/NoTracks", "'tracks'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each clip keeps the count of one line per fault independent of the
    // earlier cases.
    LogCapture log;
    EXPECT_EQ(LoadClip(c.name), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& text = log.Lines()[0].text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(std::string("Clip Anim/") + c.name + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
  }
}

}  // namespace
