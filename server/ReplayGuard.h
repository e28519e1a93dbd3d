#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

namespace server {

// Refuses a request whose time is more than WINDOW_SECONDS from the server's clock, or whose
// nonce was seen with an earlier request: within the window each nonce is remembered, and a
// request from outside it is refused anyway, so nothing older needs keeping.
class ReplayGuard {
 public:
  static constexpr int64_t WINDOW_SECONDS = 300;
  // Beyond this many remembered nonces new requests are refused rather than memory grown.
  static constexpr size_t MAX_NONCES = 2'000'000;

  enum class Verdict { Fresh, Stale, Replayed, Full };
  // Checks the request's time and nonce at `now` and remembers the nonce when fresh.
  Verdict Check(int64_t requestTime, const std::string& nonce, int64_t now);

 private:
  std::mutex mutex_;
  std::unordered_set<std::string> seen_;
  std::deque<std::pair<int64_t, std::string>> byExpiry_;  // in the order remembered
};

}  // namespace server
