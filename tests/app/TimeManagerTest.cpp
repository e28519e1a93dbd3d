/*
 * Pins how tick counts become seconds and milliseconds: first the bare conversions on fixed
 * inputs, then the two clock readers. The tick source is static state shared by the whole process,
 * so the second test swaps it and then swaps it back.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/TimeManager.h"

namespace {

TEST(TimeManager, TickArithmeticTruncatesTowardsZero) {
  constexpr int64_t epoch = TimeManager::kEpochTicks;
  struct Case {
    int64_t ticks;
    int32_t seconds;
    int64_t ms;
  };
  const Case cases[] = {
      {epoch, 0, 0},
      {epoch + 9'999'999, 0, 999},
      {epoch + 10'000'000, 1, 1000},
      // Before 1970 the quotient goes towards zero, not down.
      {epoch - 9'999'999, 0, -999},
      {epoch - 10'000'000, -1, -1000},
      // 2038-01-19 03:14:08 no longer fits: the low 32 bits remain.
      {epoch + 2'147'483'648LL * 10'000'000, INT32_MIN, 2'147'483'648'000LL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeManager::SecondsFromTicks(c.ticks), c.seconds) << c.ticks;
    EXPECT_EQ(TimeManager::MillisecondsFromTicks(c.ticks), c.ms) << c.ticks;
  }
}

TEST(TimeManager, ReadsTheSystemClockAndAReplacedSource) {
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_NEAR(TimeManager::GetTimeStamp(), now, 2);
  EXPECT_NEAR(static_cast<double>(TimeManager::GetTimeStampMs()), now * 1000.0, 2000.0);

  // The extra 5'000 ticks are half a millisecond, so both readers must drop them and return round
  // values.
  TimeManager::SetTickSource([] { return TimeManager::kEpochTicks + 1'667'000'000LL * 10'000'000 + 5'000; });
  EXPECT_EQ(TimeManager::GetTimeStamp(), 1'667'000'000);
  EXPECT_EQ(TimeManager::GetTimeStampMs(), 1'667'000'000'000LL);
  // A null source brings the system clock back; without this, later tests in the process would
  // read the fixed time.
  TimeManager::SetTickSource(nullptr);
  EXPECT_NEAR(TimeManager::GetTimeStamp(), now, 2);
}

}  // namespace
