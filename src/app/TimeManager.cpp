/*
 * Takes the current time as a count of 100 ns ticks, from the replaceable source if one is set and
 * otherwise from the system clock. Seconds and milliseconds are both derived from that count, so a
 * replaced source moves them together.
 */
#include "app/TimeManager.h"

#include <chrono>
#include <utility>

namespace {
std::function<int64_t()>& TickSource() {
  static std::function<int64_t()> source;
  return source;
}
}  // namespace

int64_t TimeManager::NowTicks() {
  if (auto& source = TickSource()) return source();
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100 + kEpochTicks;
}

void TimeManager::SetTickSource(std::function<int64_t()> source) { TickSource() = std::move(source); }

int32_t TimeManager::SecondsFromTicks(int64_t ticks) {
  // Integer division truncates towards zero; the cast keeps the low 32 bits.
  return static_cast<int32_t>((ticks - kEpochTicks) / 10'000'000);
}

int64_t TimeManager::MillisecondsFromTicks(int64_t ticks) { return (ticks - kEpochTicks) / 10'000; }

int32_t TimeManager::GetTimeStamp() { return SecondsFromTicks(NowTicks()); }

int64_t TimeManager::GetTimeStampMs() { return MillisecondsFromTicks(NowTicks()); }

double TimeManager::UntilNextSecond() {
  const int64_t ms = GetTimeStampMs() % 1000;
  // At 1250 ms the remainder is 250 and the answer 0.75; on an exact second it is 1.0, not 0.
  return static_cast<double>(1000 - (ms < 0 ? ms + 1000 : ms)) / 1000.0;
}
