#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The store in one SQLite file: WAL journal with synchronous=FULL, so every answered
// request's data survives a crash or a power loss. One connection; every statement
// prepared once, values bound, never spliced into SQL.
//
// Transactions that arrive together are committed together (group commit): one thread
// runs every waiting piece of work, each inside its own savepoint so a refused one undoes
// only itself, then commits once and wakes them all. Each caller still returns only after
// the commit that holds its work, so durability per request is kept while the cost of the
// disk flush is shared.
class SqliteStore final : public GameStore {
 public:
  // Nullptr with the reason when the file cannot be opened or set up. Read-only, an
  // existing database is opened as it is: a missing file is an error, never created.
  // `applied`, when given, gets the number of schema steps run.
  static std::unique_ptr<SqliteStore> Open(const std::string& file, std::string& error, bool readOnly = false,
                                           int* applied = nullptr);
  ~SqliteStore() override;

  // Runs the schema steps the file has not taken, in one transaction (Open does so); the
  // number run, or -1 with the reason.
  int Migrate(std::string& error);

  bool InTransaction(const std::function<bool()>& work, std::string& error) override;
  std::optional<std::string> FindUserByDevice(const std::string& deviceId) override;
  std::optional<std::string> LoadRecord(const std::string& userId) override;
  bool SaveRecord(const std::string& userId, const std::string& deviceId, const std::string& record,
                  int64_t now) override;
  bool AddFeedback(const FeedbackRow& row) override;
  bool AddLevelTime(const LevelTimeRow& row) override;
  std::vector<FeedbackRow> AllFeedback() override;
  std::vector<LevelTimeRow> AllLevelTimes() override;
  int64_t AccountCount() override;
  std::optional<std::vector<LevelStats>> LevelSummary(std::string& error) override;
  bool Ping(std::string& error) override;

 private:
  SqliteStore() = default;
  struct Pending {
    const std::function<bool()>* work = nullptr;
    bool done = false;
    bool ok = false;
    std::string error;
    // Each waiter is woken alone, when its work is committed or it is to lead the next
    // batch: one wake-up per caller instead of all of them per batch.
    std::condition_variable wake;
  };
  void RunBatch(const std::vector<Pending*>& batch);
  bool Step(sqlite3_stmt* stmt);
  bool Exec(const char* sql, std::string& error);
  sqlite3_stmt* Prepare(const char* sql, std::string& error);

  sqlite3* db_ = nullptr;
  std::recursive_mutex mutex_;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* savepoint_ = nullptr;
  sqlite3_stmt* release_ = nullptr;
  sqlite3_stmt* rollbackTo_ = nullptr;
  std::mutex queueMutex_;
  std::vector<Pending*> queue_;
  bool leaderActive_ = false;
  sqlite3_stmt* findDevice_ = nullptr;
  sqlite3_stmt* loadRecord_ = nullptr;
  sqlite3_stmt* saveRecord_ = nullptr;
  sqlite3_stmt* linkDevice_ = nullptr;
  sqlite3_stmt* addFeedback_ = nullptr;
  sqlite3_stmt* addLevelTime_ = nullptr;
  sqlite3_stmt* allFeedback_ = nullptr;
  sqlite3_stmt* allLevelTimes_ = nullptr;
  sqlite3_stmt* countAccounts_ = nullptr;
  sqlite3_stmt* ping_ = nullptr;
};

}  // namespace server
