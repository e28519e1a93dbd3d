#include "ReplayGuard.h"

namespace server {

ReplayGuard::Verdict ReplayGuard::Check(int64_t requestTime, const std::string& nonce, int64_t now) {
  if (requestTime < now - WINDOW_SECONDS || requestTime > now + WINDOW_SECONDS) return Verdict::Stale;
  std::lock_guard<std::mutex> lock(mutex_);
  // A nonce may go once its request's time has left the window. Expiries are not quite in
  // order (clocks differ), so one that could go may wait behind a later one: kept longer,
  // never dropped early.
  while (!byExpiry_.empty() && byExpiry_.front().first < now) {
    seen_.erase(byExpiry_.front().second);
    byExpiry_.pop_front();
  }
  if (seen_.count(nonce)) return Verdict::Replayed;
  if (seen_.size() >= MAX_NONCES) return Verdict::Full;
  seen_.insert(nonce);
  byExpiry_.emplace_back(requestTime + WINDOW_SECONDS, nonce);
  return Verdict::Fresh;
}

}  // namespace server
