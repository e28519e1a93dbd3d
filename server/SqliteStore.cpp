/*
 * Stores accounts, device links, feedback and level times through a single SQLite connection. Open
 * configures the file, runs outstanding schema steps and only then prepares the statements, since
 * preparing them needs the tables to exist. Transactional work enters through InTransaction, which
 * queues a callback; one of the calling threads takes the whole queue and runs it in RunBatch. Two
 * locks divide the state: queueMutex_ guards the queue and the leader flag, while mutex_ guards
 * the connection and its shared statements. mutex_ is recursive so that a callback can call the
 * row methods while RunBatch already holds it.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <ctime>

#include "Migrations.h"
#include "Report.h"

namespace server {

namespace {

// Resets a statement when the call that used it ends, however it ends.
struct Use {
  explicit Use(sqlite3_stmt* s) : stmt(s) {}
  ~Use() {
    // A statement left on a row keeps its read open, and a reset alone keeps the bound values, so
    // both calls are needed before the next use.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* stmt;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call; the explicit
// length keeps embedded zero bytes.
void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  // Fetch the text before its length: sqlite3_column_text may convert the value, and
  // sqlite3_column_bytes then counts the converted form. SQL NULL becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& file, std::string& error, bool readOnly,
                                               int* applied) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  const int flags =
      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_FULLMUTEX;
  // A failed open usually still yields a handle, which carries the message and has to be closed;
  // returning destroys `store`, whose destructor does that.
  if (sqlite3_open_v2(file.c_str(), &store->db_, flags, nullptr) != SQLITE_OK) {
    error = file + ": " + (store->db_ ? sqlite3_errmsg(store->db_) : "cannot open");
    return nullptr;
  }
  sqlite3_busy_timeout(store->db_, 5000);
  // WAL mode is recorded in the file, but the synchronous level belongs to the connection and has
  // to be set at each open.
  if (!readOnly &&
      (!store->Exec("PRAGMA journal_mode=WAL", error) || !store->Exec("PRAGMA synchronous=FULL", error))) {
    error = file + ": " + error;
    return nullptr;
  }
  if (!readOnly) {
    const int steps = store->Migrate(error);
    if (steps < 0) {
      error = file + ": " + error;
      return nullptr;
    }
    // A read-only open runs no steps and leaves `applied` untouched.
    if (applied) *applied = steps;
  }
  // Each entry pairs a member with its SQL. BEGIN IMMEDIATE takes the write lock up front, so a
  // batch meets a competing writer before any callback has run, not halfway through.
  struct Statement {
    sqlite3_stmt** target;
    const char* sql;
  } statements[] = {
      {&store->begin_, "BEGIN IMMEDIATE"},
      {&store->commit_, "COMMIT"},
      {&store->rollback_, "ROLLBACK"},
      {&store->savepoint_, "SAVEPOINT work"},
      {&store->release_, "RELEASE work"},
      {&store->rollbackTo_, "ROLLBACK TO work"},
      {&store->findDevice_, "SELECT userId FROM devices WHERE deviceId = ?1"},
      {&store->loadRecord_, "SELECT record FROM accounts WHERE userId = ?1"},
      {&store->saveRecord_,
       "INSERT INTO accounts(userId, record, updated) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(userId) DO UPDATE SET record = excluded.record, updated = excluded.updated"},
      {&store->linkDevice_,
       "INSERT INTO devices(deviceId, userId) VALUES(?1, ?2) ON CONFLICT(deviceId) DO NOTHING"},
      {&store->addFeedback_, "INSERT INTO feedback(userId, text, at) VALUES(?1, ?2, ?3)"},
      {&store->addLevelTime_, "INSERT INTO level_times(userId, level, time_ms, at) VALUES(?1, ?2, ?3, ?4)"},
      {&store->allFeedback_, "SELECT userId, text, at FROM feedback ORDER BY id"},
      {&store->allLevelTimes_, "SELECT userId, level, time_ms, at FROM level_times ORDER BY id"},
      {&store->countAccounts_, "SELECT count(*) FROM accounts"},
      {&store->ping_, "SELECT 1"},
  };
  // A read-only open of a file that lacks one of these tables fails here, as nothing has created
  // it.
  for (const Statement& s : statements) {
    *s.target = store->Prepare(s.sql, error);
    if (!*s.target) {
      error = file + ": " + error;
      return nullptr;
    }
  }
  return store;
}

SqliteStore::~SqliteStore() {
  // Statements go first, because sqlite3_close refuses to close a connection that still has any.
  // Both calls accept null, so this also cleans up after an Open that stopped partway.
  for (sqlite3_stmt* s :
       {begin_, commit_, rollback_, savepoint_, release_, rollbackTo_, findDevice_, loadRecord_, saveRecord_,
        linkDevice_, addFeedback_, addLevelTime_, allFeedback_, allLevelTimes_, countAccounts_, ping_})
    sqlite3_finalize(s);
  sqlite3_close(db_);
}

// The version is read inside the write transaction, so of two processes starting together the
// second waits and then sees the first one's steps as done. With a file at version 2 and steps 1
// to 4 listed, steps 3 and 4 run and the result is 2; a second call returns 0.
int SqliteStore::Migrate(std::string& error) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::string ignored;
  auto fail = [&] {
    // Some errors make SQLite roll back by itself, and autocommit is then on again. The rollback's
    // own message goes to `ignored`, so `error` keeps the first cause.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", ignored);
    return -1;
  };
  if (!Exec("BEGIN IMMEDIATE", error)) return -1;
  if (!Exec(
          "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied INTEGER NOT NULL)",
          error))
    return fail();
  sqlite3_stmt* current = Prepare("SELECT coalesce(max(version), 0) FROM schema_version", error);
  sqlite3_stmt* step = Prepare("INSERT INTO schema_version(version, applied) VALUES(?1, ?2)", error);
  struct Finalize {
    sqlite3_stmt* a;
    sqlite3_stmt* b;
    ~Finalize() {
      sqlite3_finalize(a);
      sqlite3_finalize(b);
    }
  } finalize{current, step};
  if (!current || !step) return fail();
  // coalesce turns an empty table into version 0, so -1 can only mean that the query itself
  // failed.
  const int version = sqlite3_step(current) == SQLITE_ROW ? sqlite3_column_int(current, 0) : -1;
  if (version < 0) {
    error = sqlite3_errmsg(db_);
    return fail();
  }
  if (version > LatestSchemaVersion()) {
    error = "the schema is at version " + std::to_string(version) + ", newer than this server's " +
            std::to_string(LatestSchemaVersion());
    return fail();
  }
  int applied = 0;
  for (const Migration& m : Migrations()) {
    if (m.version <= version) continue;
    // A step without SQLite text is still recorded below, which keeps the version numbers
    // advancing.
    if (m.sqlite && !Exec(m.sqlite, error)) {
      error += " (schema step " + std::to_string(m.version) + ")";
      return fail();
    }
    // Values cannot be bound to a statement that has been stepped until it is reset.
    sqlite3_reset(step);
    sqlite3_bind_int(step, 1, m.version);
    sqlite3_bind_int64(step, 2, static_cast<sqlite3_int64>(std::time(nullptr)));
    if (sqlite3_step(step) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      return fail();
    }
    ++applied;
  }
  if (!Exec("COMMIT", error)) return fail();
  return applied;
}

bool SqliteStore::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
  }
  return true;
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql, std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return nullptr;
  }
  return stmt;
}

// Meant for statements without result rows. The reset on return keeps the failure on the
// connection, so the caller can still read sqlite3_errmsg while it holds mutex_.
bool SqliteStore::Step(sqlite3_stmt* stmt) {
  Use use(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE;
}

// `me` lives on this thread's stack while other threads hold its address, so the function may not
// return before `done` is set. Say A leads alone and B and C queue up meanwhile: A finishes and
// wakes B, B commits both pieces and wakes C, which finds itself done. `work` must not call
// InTransaction again, as the leader would wait for itself.
bool SqliteStore::InTransaction(const std::function<bool()>& work, std::string& error) {
  Pending me;
  me.work = &work;
  std::unique_lock<std::mutex> lock(queueMutex_);
  queue_.push_back(&me);
  while (!me.done) {
    if (leaderActive_) {
      me.wake.wait(lock);
      continue;
    }
    // No batch is running: this thread commits everything waiting, its own work included.
    leaderActive_ = true;
    std::vector<Pending*> batch;
    // Emptying the queue here lets later arrivals form the next batch. This call's own entry is
    // still in it, since no earlier batch took it.
    batch.swap(queue_);
    // Released during the batch so that others can queue while the disk is busy; that is how
    // batches grow.
    lock.unlock();
    RunBatch(batch);
    lock.lock();
    leaderActive_ = false;
    // Marked under the lock the waiters read it under.
    for (Pending* p : batch) {
      p->done = true;
      // Notified with the lock held: once a waiter sees `done` it may return and destroy its
      // `wake`, and the lock prevents that until the notification is over.
      if (p != &me) p->wake.notify_one();
    }
    // Whoever waits first leads the next batch.
    if (!queue_.empty()) queue_.front()->wake.notify_one();
  }
  // A refusal of the work itself leaves `error` as the work left it.
  if (!me.ok && !me.error.empty()) error = me.error;
  return me.ok;
}

void SqliteStore::RunBatch(const std::vector<Pending*>& batch) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // After a successful commit each entry keeps the result its work gave; after a failure all of
  // them are refused with the same reason.
  auto finish = [&](bool committed, const std::string& why) {
    for (Pending* p : batch) {
      if (!committed) {
        p->ok = false;
        p->error = why;
      }
    }
  };
  if (!Step(begin_)) {
    finish(false, sqlite3_errmsg(db_));
    return;
  }
  for (Pending* p : batch) {
    if (!Step(savepoint_)) {
      p->ok = false;
      p->error = sqlite3_errmsg(db_);
      continue;
    }
    p->ok = (*p->work)();
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow in
    // both cases. If the second of three pieces returns false, the first and third are still
    // committed.
    if (!p->ok) Step(rollbackTo_);
    Step(release_);
  }
  if (!Step(commit_)) {
    // Copied before the rollback, which would replace the connection's message.
    const std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) Step(rollback_);
    finish(false, why);
    return;
  }
  finish(true, "");
}

// Nullopt covers both an unknown device and a failed query. The returned string is built before
// `use` resets the statement.
std::optional<std::string> SqliteStore::FindUserByDevice(const std::string& deviceId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(findDevice_);
  BindText(findDevice_, 1, deviceId);
  if (sqlite3_step(findDevice_) != SQLITE_ROW) return std::nullopt;
  return ColumnText(findDevice_, 0);
}

std::optional<std::string> SqliteStore::LoadRecord(const std::string& userId) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(loadRecord_);
  BindText(loadRecord_, 1, userId);
  if (sqlite3_step(loadRecord_) != SQLITE_ROW) return std::nullopt;
  return ColumnText(loadRecord_, 0);
}

// Inserts or replaces the account, then links the device. A device that is already linked keeps
// its old user, and the call still succeeds. The two writes are one unit only inside
// InTransaction; outside it each commits by itself.
bool SqliteStore::SaveRecord(const std::string& userId, const std::string& deviceId,
                             const std::string& record, int64_t now) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  {
    Use use(saveRecord_);
    BindText(saveRecord_, 1, userId);
    BindText(saveRecord_, 2, record);
    sqlite3_bind_int64(saveRecord_, 3, now);
    if (sqlite3_step(saveRecord_) != SQLITE_DONE) return false;
  }
  if (deviceId.empty()) return true;
  Use use(linkDevice_);
  BindText(linkDevice_, 1, deviceId);
  BindText(linkDevice_, 2, userId);
  return sqlite3_step(linkDevice_) == SQLITE_DONE;
}

bool SqliteStore::AddFeedback(const FeedbackRow& row) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(addFeedback_);
  BindText(addFeedback_, 1, row.userId);
  BindText(addFeedback_, 2, row.text);
  sqlite3_bind_int64(addFeedback_, 3, row.at);
  return sqlite3_step(addFeedback_) == SQLITE_DONE;
}

bool SqliteStore::AddLevelTime(const LevelTimeRow& row) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(addLevelTime_);
  BindText(addLevelTime_, 1, row.userId);
  sqlite3_bind_int(addLevelTime_, 2, row.level);
  sqlite3_bind_int(addLevelTime_, 3, row.timeMs);
  sqlite3_bind_int64(addLevelTime_, 4, row.at);
  return sqlite3_step(addLevelTime_) == SQLITE_DONE;
}

std::vector<FeedbackRow> SqliteStore::AllFeedback() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(allFeedback_);
  std::vector<FeedbackRow> rows;
  while (sqlite3_step(allFeedback_) == SQLITE_ROW)
    rows.push_back(
        {ColumnText(allFeedback_, 0), ColumnText(allFeedback_, 1), sqlite3_column_int64(allFeedback_, 2)});
  return rows;
}

std::vector<LevelTimeRow> SqliteStore::AllLevelTimes() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(allLevelTimes_);
  std::vector<LevelTimeRow> rows;
  while (sqlite3_step(allLevelTimes_) == SQLITE_ROW)
    rows.push_back({ColumnText(allLevelTimes_, 0), sqlite3_column_int(allLevelTimes_, 1),
                    sqlite3_column_int(allLevelTimes_, 2), sqlite3_column_int64(allLevelTimes_, 3)});
  return rows;
}

int64_t SqliteStore::AccountCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(countAccounts_);
  return sqlite3_step(countAccounts_) == SQLITE_ROW ? sqlite3_column_int64(countAccounts_, 0) : 0;
}

}  // namespace server

namespace server {

std::optional<std::vector<LevelStats>> SqliteStore::LevelSummary(std::string& error) {
  // One file, one writer: the times are read here and summarised in memory.
  (void)error;
  // AllLevelTimes releases mutex_ when it returns, so the summary is computed without holding up
  // other callers.
  return SummariseLevels(AllLevelTimes());
}

bool SqliteStore::Ping(std::string& error) {
  // Waits for a running batch, since RunBatch holds the same mutex until its commit has ended.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Use use(ping_);
  if (sqlite3_step(ping_) == SQLITE_ROW) return true;
  error = sqlite3_errmsg(db_);
  return false;
}

}  // namespace server
