#include "engine/render/FramePacer.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Runs frames on a fake clock: each takes `work` seconds, then the present takes `presentWait`
// (a vsync that holds waits out the period), then the pacer's wait is slept. Returns the
// frames shown per second over `frames` frames after a settling second.
struct FakeLoop {
  FramePacer pacer;
  double now = 100.0;

  explicit FakeLoop(bool vsync) {
    pacer.SetPeriod(kPeriod);
    pacer.SetVsyncOffered(vsync);
  }
  // One frame; a vsync that holds makes the present end on the next display tick.
  void Frame(double work, bool presented, bool vsyncWaits) {
    now += work;
    if (presented && vsyncWaits) now = (static_cast<long long>(now / kPeriod) + 1) * kPeriod;
    now += pacer.AfterFrame(presented, now);
  }
  double Rate(int frames, double work, bool presented, bool vsyncWaits) {
    for (int i = 0; i < 60; ++i) Frame(work, presented, vsyncWaits);
    const double start = now;
    for (int i = 0; i < frames; ++i) Frame(work, presented, vsyncWaits);
    return frames / (now - start);
  }
};

TEST(FramePacerTest, EveryLoopRunsAtTheDisplayRate) {
  struct Case {
    const char* name;
    bool vsyncOffered;
    bool vsyncWaits;
    bool presented;
    double work;
    bool vsyncTrustedAfter;
  };
  const Case cases[] = {
      {"vsync that holds", true, true, true, 0.002, true},
      {"vsync that holds, heavy frames", true, true, true, 0.010, true},
      {"vsync offered but not waiting, light frames", true, false, true, 0.001, false},
      // Frames over a quarter of the period: a check on the frame's own length misses this.
      {"vsync offered but not waiting, heavy frames", true, false, true, 0.007, false},
      {"no vsync", false, false, true, 0.003, false},
      {"idle frames with vsync offered", true, false, false, 0.0005, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLoop loop(c.vsyncOffered);
    EXPECT_NEAR(loop.Rate(600, c.work, c.presented, c.vsyncWaits), 60.0, 0.5);
    EXPECT_EQ(loop.pacer.VsyncHolds(), c.vsyncTrustedAfter);
  }
}

TEST(FramePacerTest, AVsyncPresentAsksForNoWaitAndTheNextIdleFrameWaitsOnePeriod) {
  FramePacer pacer;
  pacer.SetPeriod(kPeriod);
  pacer.SetVsyncOffered(true);
  EXPECT_EQ(pacer.AfterFrame(true, 10.0), 0.0);
  // Not two periods: the present already waited for this one.
  EXPECT_NEAR(pacer.AfterFrame(false, 10.001), kPeriod - 0.001, 1e-9);
}

TEST(FramePacerTest, ALateFrameIsNotCaughtUpWith) {
  FramePacer pacer;
  pacer.SetPeriod(kPeriod);
  EXPECT_NEAR(pacer.AfterFrame(true, 10.0), kPeriod, 1e-9);
  // Half a second late: the next frame is a full period away, not a burst of frames at once.
  EXPECT_NEAR(pacer.AfterFrame(true, 10.5), kPeriod, 1e-9);
  EXPECT_NEAR(pacer.AfterFrame(true, 10.5 + kPeriod + 0.004), kPeriod - 0.004, 1e-9);
}

TEST(FramePacerTest, OneEarlyPresentAfterASlowFrameKeepsVsyncTrusted) {
  FramePacer pacer;
  pacer.SetPeriod(kPeriod);
  pacer.SetVsyncOffered(true);
  double now = 10.0;
  for (double gap : {kPeriod, 3 * kPeriod, 0.2 * kPeriod, kPeriod, 0.3 * kPeriod, 0.4 * kPeriod, kPeriod}) {
    now += gap;
    pacer.AfterFrame(true, now);
  }
  EXPECT_TRUE(pacer.VsyncHolds());
}

}  // namespace
}  // namespace eng
