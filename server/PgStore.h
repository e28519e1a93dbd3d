#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameStore.h"

struct pg_conn;
struct pg_result;

namespace server {

// The store on a PostgreSQL server that several cupful-server instances share, through
// libpq. Each instance keeps a small pool of connections; a transaction holds one for its
// whole length, and every statement is prepared once per connection, values bound.
//
// Many instances, one truth: a login first takes a lock on its device id (so one device
// never gets two new accounts at once), and reads the account's row FOR UPDATE, so two
// uploads for one account are merged one after the other, whichever instance has them.
// A transaction the database breaks off for a deadlock or a serialisation failure is run
// again, up to a few times. A connection that broke is made anew on its next use, so the
// store recovers by itself when the database comes back.
class PgStore final : public GameStore {
 public:
  static constexpr int POOL_SIZE = 16;
  static constexpr int RETRIES = 5;

  // True when `db` names a PostgreSQL database (postgresql:// or postgres://).
  static bool IsUri(const std::string& db);

  // Nullptr with the reason when the URI is refused (a password in it: it belongs in
  // PGPASSWORD or a password file), the database cannot be reached, or the schema cannot be
  // brought up to date (`migrate`; without it a schema that is not current is refused).
  // `applied`, when given, gets the number of schema steps run.
  static std::unique_ptr<PgStore> Open(const std::string& uri, std::string& error, bool migrate = true,
                                       int poolSize = POOL_SIZE, int* applied = nullptr);
  ~PgStore() override;

  // Runs the steps the database has not taken, in one transaction; the number run, or -1.
  int Migrate(std::string& error);
  int SchemaVersion(std::string& error);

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
  bool SharesNonces() const override { return true; }
  NonceClaim ClaimNonce(const std::string& nonce, int64_t now) override;

 private:
  struct Connection {
    pg_conn* pg = nullptr;
    // Set by the first failed statement of a transaction: the rest are skipped.
    bool failed = false;
    bool retry = false;
    std::string error;
  };
  // Frees a result however the call that got it ends.
  struct Result {
    explicit Result(pg_result* r) : res(r) {}
    ~Result();
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    pg_result* res;
  };

  explicit PgStore(std::string uri) : uri_(std::move(uri)) {}
  Connection* Acquire(std::string& error);
  void Release(Connection* c);
  bool Connect(Connection& c, std::string& error);
  // Runs a prepared statement with text parameters; the result, or null with c.failed set.
  pg_result* Run(Connection& c, const char* name, std::initializer_list<std::string> params, bool rows);
  bool Exec(Connection& c, const char* sql, std::string& error);
  Connection* Current();

  std::string uri_;
  std::mutex poolMutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> all_;
  std::vector<Connection*> idle_;
  std::atomic<uint64_t> claims_{0};
};

}  // namespace server
