#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "GameStore.h"
#include "RateLimiter.h"
#include "ReplayGuard.h"

namespace server {

// One answer of the wire form: code 1 with the payload text "data" (signed in the header
// "checkSumFlag" by `sum`), or code 0 with the reason. `status` is the HTTP status (429 when
// a limit refused it); `secret`, when set, goes to the device in the header "cupfulSecret".
struct Answer {
  int code = 0;
  std::string data;
  std::string reason;
  std::string sum;
  int status = 200;
  std::string secret;
};

// The answer's body: {"code":1,"data":"..."} or {"code":0,"reason":"..."}.
std::string AnswerBody(const Answer& answer);

// One request as the service reads it. The header values are empty when absent, except the
// checksum, which is none when absent.
struct Request {
  std::string_view endpoint;
  std::string_view body;
  const std::string* checksum = nullptr;
  std::string time;
  std::string nonce;
  std::string sign;
  std::string proof;
  // The client's address, for the limits.
  std::string client;
};

// What the server does with one request, free of HTTP: the body's checksum and the request's
// signature, time and nonce are checked before anything in the body is read, then the
// endpoint's work runs in one transaction.
//
// Accounts: a new account's secret goes to the device that made it; a request that names an
// account proves that secret (the header "cupfulProof") or is refused, changing nothing. The
// one exception is the device the account is linked to: a record from it, with no account or
// with this one, restores the account and gets the secret again (a reinstalled game). A
// device stays linked to the account it was first linked to.
class GameService {
 public:
  static constexpr size_t MAX_BODY_BYTES = 64 * 1024;
  static constexpr size_t MAX_FEEDBACK_BYTES = 4 * 1024;

  // `clock` gives Unix seconds (the system clock when none). Limits are off when `rules`
  // is none.
  GameService(GameStore& store, std::string key, std::string accountKey, std::function<int64_t()> clock = {},
              const RateRules* rules = nullptr);

  Answer Handle(const Request& request);

  // Ready for requests: the store answers. False with the reason.
  bool Ready(std::string& why) { return store_.Ping(why); }

 private:
  Answer Login(const Request& request);
  Answer Suggest(const Request& request);
  Answer LevelTime(const Request& request);
  Answer Signed(std::string data) const;
  bool Proves(const Request& request, const std::string& userId) const;
  // False, with the refusal to answer, when a bucket is empty.
  bool WithinLimits(std::initializer_list<std::pair<std::string, const RateRule*>> buckets, Answer& refusal);
  // Stores one row for a known account whose request proves it, within the two limits (by
  // address, by account): the signed empty answer, or the refusal.
  Answer StoreForAccount(const Request& request, const std::string& userId, const std::string& name,
                         const RateRule& perAddress, const RateRule& perAccount,
                         const std::function<bool()>& store);
  int64_t Now() const;
  double NowPrecise() const;

  GameStore& store_;
  std::string key_;
  std::string accountKey_;
  std::function<int64_t()> clock_;
  bool limited_ = false;
  RateRules rules_;
  RateLimiter limiter_;
  ReplayGuard replays_;
};

}  // namespace server
