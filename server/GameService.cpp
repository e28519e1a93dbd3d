/*
 * Turns one request, given as an endpoint name, a body and an optional checksum, into an Answer.
 * Handle gates on size and checksum, then picks a handler by name; each handler parses and bounds
 * its message before it enters a store transaction, so malformed input never reaches the store.
 * Successful payloads leave through Signed, which sums them with the same key that checks
 * requests, while refusals carry a reason and no sum.
 */
#include "GameService.h"

#include <chrono>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "RecordCheck.h"
#include "Signing.h"
#include "storage/StorageData.h"
#include "storage/StorageRules.h"

namespace server {

namespace {

Answer Refuse(std::string reason) { return Answer{0, "", std::move(reason), ""}; }

// A message body: a JSON object, or none.
std::optional<nlohmann::json> ReadObject(std::string_view body) {
  // With exceptions switched off, malformed text parses to a discarded value. That is not an
  // object either, so broken JSON, an array and a bare number all end as nullopt.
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
  // Unsigned values are compared as uint64_t first, because one above the int64_t range would turn
  // negative when converted. A "time" of 3000000000 is replaced by max + 1 = 2147483648, which the
  // range check below refuses. Both callers keep max within int32_t, so neither max + 1 nor the
  // final cast can overflow.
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
  // The replace handler swaps invalid UTF-8 for U+FFFD; the default handler would throw on it.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

GameService::GameService(GameStore& store, std::string key, std::function<int64_t()> clock)
    : store_(store), key_(std::move(key)), clock_(std::move(clock)) {}

int64_t GameService::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Answer GameService::Signed(std::string data) const {
  Answer answer{1, std::move(data), "", ""};
  // The sum covers the data text alone, not the JSON around it, so a client has to unescape "data"
  // before comparing.
  answer.sum = CalcSum(answer.data, key_);
  return answer;
}

Answer GameService::Handle(std::string_view endpoint, std::string_view body, const std::string* checksum) {
  // Size is tested before the checksum, so an oversized body is never summed. Exactly 65536 bytes
  // still passes.
  if (body.size() > MAX_BODY_BYTES)
    return Refuse("request body over " + std::to_string(MAX_BODY_BYTES) + " bytes");
  if (!checksum || !SumMatches(body, key_, *checksum)) return Refuse("bad checksum");
  if (endpoint == "login") return Login(body);
  if (endpoint == "suggest") return Suggest(body);
  if (endpoint == "BiLevelTime") return LevelTime(body);
  return Refuse("unknown endpoint");
}

// A login and an upload are the same request: find the account (by its id, else by the
// device), keep whichever of the stored and the incoming record shows more progress by
// the game's own merge rule, and answer with the record now held.
Answer GameService::Login(std::string_view body) {
  StorageData incoming;
  std::string error;
  if (!FromJson(body, incoming, error)) return Refuse("not a player record: " + error);
  if (!CheckRecordBounds(incoming, error)) return Refuse("not a player record: " + error);

  std::string held;
  // Lookup, comparison and save share one transaction. Apart, two uploads for one account could
  // both read the old record, and the later save could overwrite better progress.
  const bool ok = store_.InTransaction(
      [&] {
        std::optional<std::string> userId;
        std::optional<std::string> storedText;
        if (!incoming.userId.empty() && (storedText = store_.LoadRecord(incoming.userId)))
          userId = incoming.userId;
        // An id the server does not know is not taken on trust: the device decides.
        if (!userId && !incoming.deviceId.empty() && (userId = store_.FindUserByDevice(incoming.deviceId)))
          storedText = store_.LoadRecord(*userId);
        if (!userId) {
          userId = NewUserId();
          if (userId->empty()) {
            error = "no random id could be made";
            return false;
          }
        }
        // This stays empty when there is no stored text or it does not parse; the incoming record
        // is then kept without a comparison.
        std::optional<StorageData> stored;
        StorageData s;
        std::string storedError;
        if (storedText && FromJson(*storedText, s, storedError)) stored = std::move(s);
        // Set before serialising, so a record sent with an empty or unknown id is stored and
        // returned under the account's real one. The client learns its id this way.
        incoming.userId = *userId;
        const StorageData& keep = stored && ServerRecordWins(*stored, incoming) ? *stored : incoming;
        held = ToJson(keep);
        // Saving happens even when the stored record wins, since this call also links the incoming
        // device to the account.
        return store_.SaveRecord(*userId, incoming.deviceId, held, Now());
      },
      error);
  if (!ok) return Refuse("not stored: " + error);
  return Signed(held);
}

Answer GameService::Suggest(std::string_view body) {
  const auto json = ReadObject(body);
  if (!json) return Refuse("not a feedback message");
  FeedbackRow row;
  std::string error;
  if (!ReadUserId(*json, row.userId, error)) return Refuse(error);
  const auto text = json->find("suggest");
  if (text == json->end() || !text->is_string()) return Refuse("suggest: expected a text");
  row.text = text->get<std::string>();
  if (row.text.empty()) return Refuse("suggest: empty");
  if (row.text.size() > MAX_FEEDBACK_BYTES)
    return Refuse("suggest: longer than " + std::to_string(MAX_FEEDBACK_BYTES) + " bytes");
  row.at = Now();
  if (!store_.InTransaction([&] { return store_.AddFeedback(row); }, error))
    return Refuse("not stored: " + error);
  // Even an empty payload is signed, so the client can check the acknowledgement like any other
  // answer.
  return Signed("");
}

Answer GameService::LevelTime(std::string_view body) {
  const auto json = ReadObject(body);
  if (!json) return Refuse("not a level time message");
  LevelTimeRow row;
  std::string error;
  // The chain stops at the first bad field, so error describes that one.
  if (!ReadUserId(*json, row.userId, error) ||
      !ReadBoundedInt(*json, "level", 1, MAX_LEVEL_ID, row.level, error) ||
      !ReadBoundedInt(*json, "time", 0, std::numeric_limits<int32_t>::max(), row.timeMs, error))
    return Refuse(error);
  row.at = Now();
  if (!store_.InTransaction([&] { return store_.AddLevelTime(row); }, error))
    return Refuse("not stored: " + error);
  return Signed("");
}

}  // namespace server
