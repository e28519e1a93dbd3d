/*
 * Keeps one token bucket per key and finds limits by their option names. Take refills a bucket for
 * the time since its last use, then spends one token or refuses. One mutex covers the whole table,
 * pruning included.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace server {

namespace {
// Must stay in the order of `all` in RateRuleNamed; the null ends the loops over it.
constexpr const char* kNames[] = {
    "accounts-per-address",    "uploads-per-address",  "uploads-per-device",   "level-times-per-address",
    "level-times-per-account", "feedback-per-address", "feedback-per-account", nullptr};
}  // namespace

const char* const* RateRuleNames() { return kNames; }

RateRule* RateRuleNamed(RateRules& rules, const std::string& name) {
  RateRule* const all[] = {&rules.accountsPerAddress,   &rules.uploadsPerAddress,
                           &rules.uploadsPerDevice,     &rules.levelTimesPerAddress,
                           &rules.levelTimesPerAccount, &rules.feedbackPerAddress,
                           &rules.feedbackPerAccount};
  for (size_t i = 0; kNames[i]; ++i)
    if (name == kNames[i]) return all[i];
  return nullptr;
}

bool RateLimiter::Take(const std::string& key, const RateRule& rule, double nowSeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (buckets_.size() >= PRUNE_AT) Prune(nowSeconds);
  auto [it, made] = buckets_.try_emplace(key);
  Bucket& b = it->second;
  // The bucket keeps the rule it was made with.
  if (made) b = {rule.burst, nowSeconds, rule.burst, rule.perMinute / 60.0};
  // At 120 a minute, 1.5 seconds add 3 tokens, up to the burst.
  b.tokens = std::min(b.burst, b.tokens + std::max(0.0, nowSeconds - b.at) * b.perSecond);
  b.at = nowSeconds;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void RateLimiter::Prune(double nowSeconds) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const Bucket& b = it->second;
    // A full bucket equals a new one, so forgetting it changes no verdict.
    if (b.tokens + (nowSeconds - b.at) * b.perSecond >= b.burst)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace server
