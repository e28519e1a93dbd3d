/*
 * Takes a request through its checks and then runs one of three endpoints. Handle tests size,
 * checksum, the form of time and nonce, signature and replay, in that order, before an endpoint
 * parses the body. Login merges a player record into an account, while Suggest and LevelTime each
 * build a row and leave the storing to StoreForAccount. Work inside a transaction reports a
 * refusal through a captured Answer and returns false, so that the store undoes it; afterwards the
 * store's own error is looked at before that refusal.
 */
#include "GameService.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "AccountProof.h"
#include "RecordCheck.h"
#include "Signing.h"
#include "storage/StorageData.h"
#include "storage/StorageRules.h"

namespace server {

namespace {

// The values follow the order of Answer's fields. A refusal carries no checksum and keeps HTTP
// status 200 unless the caller changes it, as the rate limits do with 429.
Answer Refuse(std::string reason) { return Answer{0, "", std::move(reason), "", 200, ""}; }

// A message body: a JSON object, or none.
std::optional<nlohmann::json> ReadObject(std::string_view body) {
  // The last argument turns exceptions off: malformed text gives a discarded value, which fails
  // is_object() just as an array or a number does.
  nlohmann::json json = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

bool ReadUserId(const nlohmann::json& body, std::string& out, std::string& error) {
  const auto it = body.find("userId");
  if (it == body.end() || !it->is_string()) {
    error = "userId: expected a text";
    return false;
  }
  out = it->get<std::string>();
  if (out.size() > MAX_TEXT_BYTES) {
    error = "userId: longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes";
    return false;
  }
  return true;
}

bool ReadBoundedInt(const nlohmann::json& body, const char* key, int64_t min, int64_t max, int32_t& out,
                    std::string& error) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer()) {
    error = std::string(key) + ": expected an integer";
    return false;
  }
  // A number beyond int64_t would turn negative in get<int64_t>(), so it is compared unsigned
  // first and replaced by max + 1, which the range test refuses: 18446744073709551615 counts as
  // max + 1, not as -1. This needs a `max` that is not negative, and the cast below needs both
  // bounds to fit int32_t.
  const bool tooLarge = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(max);
  const int64_t value = tooLarge ? max + 1 : it->get<int64_t>();
  if (value < min || value > max) {
    error = std::string(key) + ": outside " + std::to_string(min) + ".." + std::to_string(max);
    return false;
  }
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

std::string AnswerBody(const Answer& answer) {
  nlohmann::ordered_json body;
  body["code"] = answer.code;
  if (answer.code == 1)
    body["data"] = answer.data;
  else
    body["reason"] = answer.reason;
  // By default dump throws on a string that is not valid UTF-8; with `replace` the bad bytes
  // become U+FFFD and an answer still goes out.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

GameService::GameService(GameStore& store, std::string key, std::string accountKey,
                         std::function<int64_t()> clock, const RateRules* rules)
    : store_(store), key_(std::move(key)), accountKey_(std::move(accountKey)), clock_(std::move(clock)) {
  // The rules are copied, so the caller's object may go away afterwards; the store is held by
  // reference and must outlive the service.
  if (rules) {
    limited_ = true;
    rules_ = *rules;
  }
}

int64_t GameService::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double GameService::NowPrecise() const {
  // A given clock drives the limits too, in whole seconds. Otherwise they run on the steady clock,
  // which does not jump when the system time is set; its values are good for differences, not as
  // dates.
  if (clock_) return static_cast<double>(clock_());
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Answer GameService::Signed(std::string data) const {
  Answer answer{1, std::move(data), "", "", 200, ""};
  // Computed from answer.data, since `data` has been moved from by now.
  answer.sum = CalcSum(answer.data, key_);
  return answer;
}

bool GameService::Proves(const Request& request, const std::string& userId) const {
  if (request.proof.empty() || userId.empty()) return false;
  const std::string secret = AccountSecret(accountKey_, userId);
  // An empty secret means the hash failed. It must not serve as a key, because a proof under an
  // empty key takes no knowledge of the account.
  return !secret.empty() &&
         HmacMatches(secret, SignedMessage(request.endpoint, request.time, request.nonce, request.body),
                     request.proof);
}

bool GameService::WithinLimits(std::initializer_list<std::pair<std::string, const RateRule*>> buckets,
                               Answer& refusal) {
  if (!limited_) return true;
  // Buckets are tried in the order given and the first refusal ends the loop, so later ones are
  // not charged. Nothing here gives back what earlier ones took.
  for (const auto& [key, rule] : buckets) {
    if (!limiter_.Take(key, *rule, NowPrecise())) {
      // The key reads "what from-whom id"; the reason names the first two, never the id.
      const size_t what = key.find(' ');
      const size_t from = key.find(' ', what + 1);
      // For "uploads device abc" the spaces are at 7 and 14, giving "uploads" and, from 8 with
      // length 6, "device". The first word of a key must therefore hold no space, hence
      // "level-times" with a hyphen.
      refusal = Refuse("rate limit: too many " + key.substr(0, what) + " from this " +
                       key.substr(what + 1, from - what - 1) + "; try again later");
      refusal.status = 429;
      return false;
    }
  }
  return true;
}

namespace {
bool IsHex(std::string_view text, size_t min, size_t max) {
  if (text.size() < min || text.size() > max) return false;
  // The cast matters: isxdigit is undefined for the negative values a plain char can have.
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

Answer GameService::Handle(const Request& request) {
  if (request.body.size() > MAX_BODY_BYTES)
    return Refuse("request body over " + std::to_string(MAX_BODY_BYTES) + " bytes");
  if (!request.checksum || !SumMatches(request.body, key_, *request.checksum)) return Refuse("bad checksum");
  int64_t when = 0;
  const auto [end, ec] =
      std::from_chars(request.time.data(), request.time.data() + request.time.size(), when);
  // from_chars stops quietly at the first character that is no digit, so "12x" gives 12 without an
  // error; comparing `end` with the end of the text catches it. A number too large for int64_t is
  // reported in `ec`.
  if (request.time.empty() || ec != std::errc() || end != request.time.data() + request.time.size() ||
      !IsHex(request.nonce, 32, 64))
    return Refuse("the request's time and nonce are missing or malformed");
  // Checked before the nonce is looked up or claimed, so a request with a bad signature cannot use
  // one up.
  if (!HmacMatches(key_, SignedMessage(request.endpoint, request.time, request.nonce, request.body),
                   request.sign))
    return Refuse("bad signature");
  // Instances that share a store share its nonces too, so a replay to another one is caught.
  ReplayGuard::Verdict verdict = ReplayGuard::Verdict::Fresh;
  if (!store_.SharesNonces()) {
    verdict = replays_.Check(when, request.nonce, Now());
  } else if (when < Now() - ReplayGuard::WINDOW_SECONDS || when > Now() + ReplayGuard::WINDOW_SECONDS) {
    // ClaimNonce is not told the request's time, so the window is tested here, and a stale request
    // claims nothing. A time exactly WINDOW_SECONDS away still passes. The window is added to the
    // server's clock rather than to `when`, which may be any int64_t and could overflow.
    verdict = ReplayGuard::Verdict::Stale;
  } else {
    switch (store_.ClaimNonce(request.nonce, Now())) {
      case NonceClaim::Fresh:
        break;
      case NonceClaim::Seen:
        verdict = ReplayGuard::Verdict::Replayed;
        break;
      case NonceClaim::Failed:
        // Without the store's answer a replay cannot be ruled out, so the request goes no further.
        return Refuse("not stored: the database does not answer");
    }
  }
  switch (verdict) {
    case ReplayGuard::Verdict::Fresh:
      break;
    case ReplayGuard::Verdict::Stale:
      return Refuse("the request's time is more than " + std::to_string(ReplayGuard::WINDOW_SECONDS) +
                    " s from the server's");
    case ReplayGuard::Verdict::Replayed:
      return Refuse("replayed request");
    case ReplayGuard::Verdict::Full: {
      Answer busy = Refuse("busy; try again later");
      busy.status = 429;
      return busy;
    }
  }
  if (request.endpoint == "login") return Login(request);
  if (request.endpoint == "suggest") return Suggest(request);
  if (request.endpoint == "BiLevelTime") return LevelTime(request);
  return Refuse("unknown endpoint");
}

// A login and an upload are the same request: find the account (by its id with its proof,
// else by the device), keep whichever of the stored and the incoming record shows more
// progress by the game's own merge rule, and answer with the record now held.
Answer GameService::Login(const Request& request) {
  StorageData incoming;
  std::string error;
  if (!FromJson(request.body, incoming, error)) return Refuse("not a player record: " + error);
  if (!CheckRecordBounds(incoming, error)) return Refuse("not a player record: " + error);

  std::string held;
  std::string secret;
  Answer refusal;
  const StorageData sent = incoming;
  // After the transaction a non-empty `error` is taken as a failure of the store, so nothing from
  // the parsing above may remain in it.
  error.clear();
  const bool ok = store_.InTransaction(
      [&] {
        // The store may run this again (a deadlock broken off): each run starts from the record sent.
        incoming = sent;
        std::optional<std::string> userId;
        std::optional<std::string> storedText;
        const std::optional<std::string> deviceUser =
            incoming.deviceId.empty() ? std::nullopt : store_.FindUserByDevice(incoming.deviceId);
        // Whether the answer carries the account's secret: to the device that made or restored it.
        bool sendSecret = false;
        // The assignment inside the condition fills `storedText` only if the id is known;
        // otherwise the device lookup below gets its turn.
        if (!incoming.userId.empty() && (storedText = store_.LoadRecord(incoming.userId))) {
          // A known account is touched only with its proof, or from the device linked to it.
          if (!Proves(request, incoming.userId)) {
            // A device linked to no account gives nullopt, which differs from every string and so
            // is refused as well.
            if (deviceUser != incoming.userId) {
              refusal = Refuse("userId: the account's proof is missing or wrong");
              return false;
            }
            sendSecret = true;
          }
          userId = incoming.userId;
        }
        // An id the server does not know is not taken on trust: the device decides.
        if (!userId && deviceUser && (storedText = store_.LoadRecord(*deviceUser))) {
          userId = deviceUser;
          sendSecret = true;
        }
        // Neither the id nor the device led to a record. A new account is charged to the accounts
        // bucket of the address instead of the upload buckets.
        if (!userId) {
          if (!WithinLimits({{"accounts address " + request.client, &rules_.accountsPerAddress}}, refusal))
            return false;
          userId = NewUserId();
          if (userId->empty()) {
            error = "no random id could be made";
            return false;
          }
          sendSecret = true;
        } else if (!WithinLimits(
                       {{"uploads address " + request.client, &rules_.uploadsPerAddress},
                        {"uploads device " + (incoming.deviceId.empty() ? *userId : incoming.deviceId),
                         &rules_.uploadsPerDevice}},
                       refusal)) {
          // An upload without a device id is counted under its account's id, so such uploads do
          // not all share one bucket.
          return false;
        }
        std::optional<StorageData> stored;
        StorageData s;
        std::string storedError;
        // A stored record that cannot be parsed counts as none, and the incoming one takes its
        // place.
        if (storedText && FromJson(*storedText, s, storedError)) stored = std::move(s);
        // Overwrites the id the client sent, which may be empty or unknown, before the record can
        // be written out.
        incoming.userId = *userId;
        const StorageData& keep = stored && ServerRecordWins(*stored, incoming) ? *stored : incoming;
        held = ToJson(keep);
        if (sendSecret) secret = AccountSecret(accountKey_, *userId);
        return store_.SaveRecord(*userId, incoming.deviceId, held, Now());
      },
      error);
  // A store that failed may have made the work refuse on what it could not read.
  if (!ok && !error.empty()) return Refuse("not stored: " + error);
  if (!refusal.reason.empty()) return refusal;
  // Reached when the transaction failed but neither the store nor the work gave a reason.
  if (!ok) return Refuse("not stored: the request's changes were not kept");
  // Signed only once the transaction has succeeded, so a record that was undone is never confirmed
  // to the device.
  Answer answer = Signed(held);
  answer.secret = std::move(secret);
  return answer;
}

namespace {
// Feedback and level times come from a known account with its proof.
bool KnownAndProven(GameStore& store, const std::string& userId, bool proven, Answer& refusal) {
  // Existence comes first: an unknown id is answered "no such account" whether or not a proof came
  // with it. LoadRecord needs an open transaction, so call this from inside one.
  if (userId.empty() || !store.LoadRecord(userId)) {
    refusal = Refuse("userId: no such account");
    return false;
  }
  if (!proven) {
    refusal = Refuse("userId: the account's proof is missing or wrong");
    return false;
  }
  return true;
}
}  // namespace

Answer GameService::StoreForAccount(const Request& request, const std::string& userId,
                                    const std::string& name, const RateRule& perAddress,
                                    const RateRule& perAccount, const std::function<bool()>& store) {
  // Depends on the request and the account key alone, so it is worked out once, outside the
  // transaction, however often the work runs.
  const bool proven = Proves(request, userId);
  Answer refusal;
  std::string error;
  const bool ok = store_.InTransaction(
      [&] {
        // The order counts: a request for an unknown or unproven account uses up none of the
        // limits, and `store` runs only after both have passed.
        return KnownAndProven(store_, userId, proven, refusal) &&
               WithinLimits({{name + " address " + request.client, &perAddress},
                             {name + " account " + userId, &perAccount}},
                            refusal) &&
               store();
      },
      error);
  // A store that failed may have made the work refuse on what it could not read.
  if (!ok && !error.empty()) return Refuse("not stored: " + error);
  if (!refusal.reason.empty()) return refusal;
  if (!ok) return Refuse("not stored: the request's changes were not kept");
  return Signed("");
}

Answer GameService::Suggest(const Request& request) {
  const auto json = ReadObject(request.body);
  if (!json) return Refuse("not a feedback message");
  FeedbackRow row;
  std::string error;
  if (!ReadUserId(*json, row.userId, error)) return Refuse(error);
  const auto text = json->find("suggest");
  if (text == json->end() || !text->is_string()) return Refuse("suggest: expected a text");
  row.text = text->get<std::string>();
  if (row.text.empty()) return Refuse("suggest: empty");
  // Counts bytes of the decoded text, not characters: at two bytes each in UTF-8, 2048 letters
  // fill the 4096.
  if (row.text.size() > MAX_FEEDBACK_BYTES)
    return Refuse("suggest: longer than " + std::to_string(MAX_FEEDBACK_BYTES) + " bytes");
  row.at = Now();
  // Capturing `row` by reference is fine because StoreForAccount runs the lambda before it
  // returns.
  return StoreForAccount(request, row.userId, "feedback", rules_.feedbackPerAddress,
                         rules_.feedbackPerAccount, [&] { return store_.AddFeedback(row); });
}

Answer GameService::LevelTime(const Request& request) {
  const auto json = ReadObject(request.body);
  if (!json) return Refuse("not a level time message");
  LevelTimeRow row;
  std::string error;
  // The first field that fails ends the chain, so `error` names that one. A time of 0 is accepted,
  // level 0 is not.
  if (!ReadUserId(*json, row.userId, error) ||
      !ReadBoundedInt(*json, "level", 1, MAX_LEVEL_ID, row.level, error) ||
      !ReadBoundedInt(*json, "time", 0, std::numeric_limits<int32_t>::max(), row.timeMs, error))
    return Refuse(error);
  // The row is dated by the server's clock, not by the time the request claims.
  row.at = Now();
  return StoreForAccount(request, row.userId, "level-times", rules_.levelTimesPerAddress,
                         rules_.levelTimesPerAccount, [&] { return store_.AddLevelTime(row); });
}

}  // namespace server
