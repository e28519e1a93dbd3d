#include <gtest/gtest.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include <atomic>
#include <thread>

#include "engine/platform/ThreadPlacement.h"

namespace {

#ifdef __linux__
cpu_set_t ThreadCpus(std::thread& t) {
  cpu_set_t set;
  CPU_ZERO(&set);
  pthread_getaffinity_np(t.native_handle(), sizeof set, &set);
  return set;
}

// A helper kept off its maker's CPU gets every other CPU the process may use, and all of them
// back when let go; where the maker may use one CPU only, nothing changes.
TEST(ThreadPlacement, AHelperKeepsOffItsMakersCpuUntilLetGo) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  std::atomic<bool> done{false};
  std::thread helper([&] {
    while (!done) std::this_thread::yield();
  });
  for (const bool oneCpu : {false, true}) {
    SCOPED_TRACE(oneCpu ? "the maker on one CPU" : "the maker on all its CPUs");
    if (oneCpu) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(sched_getcpu(), &one);
      ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    } else if (CPU_COUNT(&mine) < 2) {
      continue;
    }
    const int here = sched_getcpu();
    const eng::ThreadPlacement away = eng::ThreadPlacement::AwayFromCaller();
    if (oneCpu) {
      EXPECT_TRUE(away.Empty());
      EXPECT_EQ(away.Count(), 0);
      ASSERT_EQ(sched_setaffinity(0, sizeof mine, &mine), 0);
      continue;
    }
    EXPECT_EQ(away.Count(), CPU_COUNT(&mine) - 1);
    away.Apply(helper);
    cpu_set_t placed = ThreadCpus(helper);
    EXPECT_FALSE(CPU_ISSET(here, &placed));
    EXPECT_EQ(CPU_COUNT(&placed), CPU_COUNT(&mine) - 1);
    eng::ThreadPlacement::Anywhere().Apply(helper);
    placed = ThreadCpus(helper);
    EXPECT_TRUE(CPU_EQUAL(&placed, &mine));
  }
  done = true;
  helper.join();
}

// A helper kept off its maker's CPU that lets itself go gets every CPU of the process back,
// not only those it was kept on.
TEST(ThreadPlacement, AHelperLettingItselfGoGetsEveryCpuBack) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  if (CPU_COUNT(&mine) < 2) GTEST_SKIP() << "one CPU: nothing is kept off";
  std::atomic<bool> placed{false}, letGo{false};
  cpu_set_t after;
  CPU_ZERO(&after);
  std::thread helper([&] {
    while (!placed) std::this_thread::yield();
    eng::ThreadPlacement::Anywhere().ApplyToThisThread();
    sched_getaffinity(0, sizeof after, &after);
    letGo = true;
  });
  eng::ThreadPlacement::AwayFromCaller().Apply(helper);
  placed = true;
  helper.join();
  ASSERT_TRUE(letGo);
  EXPECT_TRUE(CPU_EQUAL(&after, &mine)) << CPU_COUNT(&after) << " of " << CPU_COUNT(&mine) << " CPUs";
}
#endif

}  // namespace
