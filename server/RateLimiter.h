#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// A token bucket: `burst` requests at once, then `perMinute` more a minute.
struct RateRule {
  double burst = 0;
  double perMinute = 0;
};

// The limits the server keeps per client address and per device or account. The defaults
// let a player on one phone (or a household behind one address) play without ever meeting
// them, and stop a script.
struct RateRules {
  RateRule accountsPerAddress{10, 2};
  RateRule uploadsPerAddress{120, 600};
  RateRule uploadsPerDevice{30, 120};
  RateRule levelTimesPerAddress{60, 120};
  RateRule levelTimesPerAccount{10, 20};
  RateRule feedbackPerAddress{10, 6};
  RateRule feedbackPerAccount{3, 2};
};

// The rules by the names --rate-limit knows them by ("accounts-per-address", ...); none when
// the name is unknown.
RateRule* RateRuleNamed(RateRules& rules, const std::string& name);
const char* const* RateRuleNames();

// Token buckets by name, for any number of threads. Buckets that have filled up again are
// forgotten when the table grows, so a flood of addresses cannot grow it without bound.
class RateLimiter {
 public:
  // Takes one token from the bucket `key` under `rule` at `nowSeconds`; false when empty.
  bool Take(const std::string& key, const RateRule& rule, double nowSeconds);

 private:
  struct Bucket {
    double tokens = 0;
    double at = 0;
    double burst = 0;
    double perSecond = 0;
  };
  static constexpr size_t PRUNE_AT = 100'000;
  void Prune(double nowSeconds);

  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
