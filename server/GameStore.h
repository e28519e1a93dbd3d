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
};

}  // namespace server
