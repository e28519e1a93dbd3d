#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct FeedbackRow {
  std::string userId;
  std::string text;
  int64_t at = 0;  // Unix seconds
};

struct LevelTimeRow {
  std::string userId;
  int32_t level = 0;
  int32_t timeMs = 0;
  int64_t at = 0;
};

// The level designer's view: per level, how many wins were reported and how long they took.
struct LevelStats {
  int32_t level = 0;
  int64_t wins = 0;
  double medianMs = 0;  // the middle time; the mean of the two middle ones for an even count
  int64_t p90Ms = 0;    // nearest rank: the smallest time that 90% of the wins took at most
  int64_t players = 0;  // distinct accounts that reported a win of the level
};

// What a shared nonce table says of a request's nonce.
enum class NonceClaim { Fresh, Seen, Failed };

// What the server keeps: accounts with their player record, the devices that spoke for
// each account, feedback and level times. Small on purpose, so a store for a database
// server can stand beside the SQLite one. Every method may be called from any thread.
class GameStore {
 public:
  virtual ~GameStore() = default;

  // Runs `work` as one durable transaction, alone: kept when it returns true and the
  // commit succeeded, undone otherwise. False with the reason when the store failed.
  virtual bool InTransaction(const std::function<bool()>& work, std::string& error) = 0;

  // Inside a transaction:
  virtual std::optional<std::string> FindUserByDevice(const std::string& deviceId) = 0;
  virtual std::optional<std::string> LoadRecord(const std::string& userId) = 0;
  // Stores the account's record, and links the device to the account when it has an id and
  // is linked to no account yet.
  virtual bool SaveRecord(const std::string& userId, const std::string& deviceId, const std::string& record,
                          int64_t now) = 0;
  virtual bool AddFeedback(const FeedbackRow& row) = 0;
  virtual bool AddLevelTime(const LevelTimeRow& row) = 0;

  // Reading, outside transactions.
  virtual std::vector<FeedbackRow> AllFeedback() = 0;
  virtual std::vector<LevelTimeRow> AllLevelTimes() = 0;
  virtual int64_t AccountCount() = 0;
  // Per level, in level order, computed where the times are; none with the reason when the
  // store failed. Never blocks writers.
  virtual std::optional<std::vector<LevelStats>> LevelSummary(std::string& error) = 0;

  // True when the store answers now (a load balancer's health check).
  virtual bool Ping(std::string& error) = 0;

  // A store that several server instances share keeps the nonces of the replay rule, so a
  // request replayed to another instance is refused too. `now` is the server's Unix time;
  // a nonce is kept long enough to outlive every request time the window accepts.
  virtual bool SharesNonces() const { return false; }
  virtual NonceClaim ClaimNonce(const std::string& /*nonce*/, int64_t /*now*/) { return NonceClaim::Failed; }
};

}  // namespace server
