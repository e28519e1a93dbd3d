#pragma once
#include <cstdint>
#include <functional>

#include "app/Singleton.h"

// The clock: Unix time in whole seconds (every stored time) and milliseconds (the level
// timer). The readings are static so they work at any moment, even while quitting;
// `TimeManager::Instance()->GetTimeStamp()` reads the same.
class TimeManager : public Singleton<TimeManager> {
 public:
  // 100-nanosecond ticks from 0001-01-01 to 1970-01-01.
  static constexpr int64_t kEpochTicks = 621'355'968'000'000'000;

  static int32_t GetTimeStamp();
  static int64_t GetTimeStampMs();
  // Seconds until GetTimeStamp() next moves on: a countdown on screen asks to be woken then.
  static double UntilNextSecond();

  // The arithmetic on a tick count (100 ns since 0001-01-01 UTC), truncated towards zero.
  static int32_t SecondsFromTicks(int64_t ticks);
  static int64_t MillisecondsFromTicks(int64_t ticks);

  // Current UTC time in ticks.
  static int64_t NowTicks();
  // Replaces where the current time comes from (tests, the debug panel); empty restores
  // the system clock.
  static void SetTickSource(std::function<int64_t()> source);
};
