/*
 * Keeps accounts, device links, feedback, level times and nonces in PostgreSQL through libpq, over
 * a fixed set of connections that threads borrow and hand back. Opening the store migrates or
 * checks the schema first and only then fills the pool; a borrowed slot without a working
 * connection is connected and its statements prepared on the spot. A transaction parks its
 * connection in thread-local variables, and the methods that find, load, save and add rows work on
 * that one, so outside a transaction they do nothing. The first failed statement marks the
 * connection, later ones are skipped, and the mark decides between commit, rollback and another
 * attempt. Whole-table reads, the ping and nonce claims borrow a connection of their own.
 */
#include "PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Migrations.h"
#include "ReplayGuard.h"

namespace server {

namespace {

// A query prepared under its name on each pooled connection; Run refers to it by that name alone,
// so a name used there must appear in the table below.
struct Statement {
  const char* name;
  const char* sql;
};

// Unquoted names fold to lower case in PostgreSQL, so these match the schema's.
constexpr Statement kStatements[] = {
    {"lock_device", "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))"},
    {"find_device", "SELECT userId FROM devices WHERE deviceId = $1"},
    {"load_record", "SELECT record FROM accounts WHERE userId = $1 FOR UPDATE"},
    {"save_record",
     "INSERT INTO accounts(userId, record, updated) VALUES($1, $2, $3) "
     "ON CONFLICT (userId) DO UPDATE SET record = excluded.record, updated = excluded.updated"},
    {"link_device", "INSERT INTO devices(deviceId, userId) VALUES($1, $2) ON CONFLICT (deviceId) DO NOTHING"},
    {"add_feedback", "INSERT INTO feedback(userId, text, at) VALUES($1, $2, $3)"},
    {"add_level_time", "INSERT INTO level_times(userId, level, time_ms, at) VALUES($1, $2, $3, $4)"},
    {"all_feedback", "SELECT userId, text, at FROM feedback ORDER BY id"},
    {"all_level_times", "SELECT userId, level, time_ms, at FROM level_times ORDER BY id"},
    {"count_accounts", "SELECT count(*) FROM accounts"},
    {"ping", "SELECT 1"},
    {"claim_nonce", "INSERT INTO nonces(nonce, at) VALUES($1, $2) ON CONFLICT (nonce) DO NOTHING"},
    {"prune_nonces", "DELETE FROM nonces WHERE at < $1"},
};

// Every migration holds this lock: instances that start together take turns.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7361528194)";

// The transaction the calling thread runs, and the store it belongs to.
thread_local const void* tStore = nullptr;
thread_local void* tConnection = nullptr;

// libpq ends its messages with a newline, which would break a one-line error. A null or blank
// message becomes "no answer", so the text after a prefix is not left empty.
std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "no answer" : text;
}

// Copies by the length libpq reports, so the string outlives the result it came from. A NULL
// column reads as an empty string.
std::string Text(PGresult* r, int row, int column) {
  return std::string(PQgetvalue(r, row, column), static_cast<size_t>(PQgetlength(r, row, column)));
}

// Results are asked for in text format, so numbers arrive as decimal digits. A NULL column arrives
// as an empty string and reads as 0.
int64_t Int(PGresult* r, int row, int column) {
  return std::strtoll(PQgetvalue(r, row, column), nullptr, 10);
}

int64_t UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

// The server's notices ("already exists, skipping") are no news to anyone.
void IgnoreNotice(void*, const char*) {}

}  // namespace

// PQclear accepts null, so a Result may hold the outcome of a call that gave none.
PgStore::Result::~Result() { PQclear(res); }

// Searching backwards from position 0 can match only at the start, so this is a prefix test for
// the two schemes libpq accepts.
bool PgStore::IsUri(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

// Returns null with the reason in `error` on any failure. `applied` may be null and is written
// only when migrating; a pool size below 1 counts as 1.
std::unique_ptr<PgStore> PgStore::Open(const std::string& uri, std::string& error, bool migrate, int poolSize,
                                       int* applied) {
  char* parseError = nullptr;
  // Parsing here fills in only what the URI itself states, not the environment, so a password in
  // PGPASSWORD does not trip the check below.
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &parseError);
  if (!options) {
    // The message names the fault, not the URI's text, which might hold a secret.
    error = "--db: not a PostgreSQL connection URI: " + Trimmed(parseError);
    PQfreemem(parseError);
    return nullptr;
  }
  bool hasPassword = false;
  // The option list ends at an entry with a null keyword. An empty password counts as none.
  for (PQconninfoOption* o = options; o->keyword; ++o)
    if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) hasPassword = true;
  PQconninfoFree(options);
  if (hasPassword) {
    error =
        "--db: the URI holds a password; give it in PGPASSWORD or a password file (PGPASSFILE, or "
        "passfile=FILE in the URI) instead, so it never shows in the list of processes";
    return nullptr;
  }
  // From here on the store owns its connections, so each early return closes what was opened
  // through the destructor.
  std::unique_ptr<PgStore> store(new PgStore(uri));
  store->all_.reserve(static_cast<size_t>(std::max(1, poolSize)));
  for (int i = 0; i < std::max(1, poolSize); ++i) store->all_.push_back(std::make_unique<Connection>());
  // The first connection migrates (or checks the version) before any statement is prepared,
  // since statements need their tables.
  Connection& first = *store->all_.front();
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "cupful-server", uri.c_str(), nullptr};
  // The last argument, 1, lets libpq expand the URI passed as dbname. Unlike Connect, this sets no
  // statement limit, so a long schema step or a wait for the migration lock is not cut off after
  // ten seconds.
  first.pg = PQconnectdbParams(keywords, values, 1);
  if (PQstatus(first.pg) != CONNECTION_OK) {
    error = "database: " + Trimmed(PQerrorMessage(first.pg));
    return nullptr;
  }
  PQsetNoticeProcessor(first.pg, IgnoreNotice, nullptr);
  if (migrate) {
    const int steps = store->Migrate(error);
    if (steps < 0) return nullptr;
    if (applied) *applied = steps;
  } else {
    const int version = store->SchemaVersion(error);
    if (version < 0) return nullptr;
    // Without migration the versions must be equal: a newer schema is refused just as an older one
    // is.
    if (version != LatestSchemaVersion()) {
      error = "database: the schema is at version " + std::to_string(version) + ", this server needs " +
              std::to_string(LatestSchemaVersion()) + " (run cupful-server migrate)";
      return nullptr;
    }
  }
  // This connection has no prepared statements. Closing it and clearing the pointer makes Acquire
  // build it again through Connect, which prepares them.
  PQfinish(first.pg);
  first.pg = nullptr;
  for (auto& c : store->all_) store->idle_.push_back(c.get());
  // Borrowing one connection now reports a failed connection or statement at start rather than on
  // the first request. The other slots stay unconnected until somebody borrows them.
  Connection* check = store->Acquire(error);
  if (!check) return nullptr;
  store->Release(check);
  return store;
}

// Closes through `all_`, which owns the connections; `idle_` only points at them. No thread may
// still have one borrowed.
PgStore::~PgStore() {
  for (auto& c : all_)
    if (c->pg) PQfinish(c->pg);
}

// Takes one or several statements in one string, which the schema steps rely on: the first error
// stops the rest, and the status checked is that of the last one run. Both row-returning and plain
// commands count as success.
bool PgStore::Exec(Connection& c, const char* sql, std::string& error) {
  Result r(PQexec(c.pg, sql));
  const ExecStatusType status = PQresultStatus(r.res);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    error = "database: " + Trimmed(PQerrorMessage(c.pg));
    return false;
  }
  return true;
}

// Returns 0 for a database with no version table and -1 for a real failure, so the caller can tell
// "not set up" from "cannot be read". It uses the first connection directly, before the pool is
// filled.
int PgStore::SchemaVersion(std::string& error) {
  Connection& c = *all_.front();
  Result r(PQexec(c.pg, "SELECT coalesce(max(version), 0) FROM schema_version"));
  if (PQresultStatus(r.res) != PGRES_TUPLES_OK) {
    const char* state = PQresultErrorField(r.res, PG_DIAG_SQLSTATE);
    // No table of versions: a database no server has set up.
    if (state && std::strcmp(state, "42P01") == 0) return 0;
    error = "database: " + Trimmed(PQerrorMessage(c.pg));
    return -1;
  }
  return static_cast<int>(Int(r.res, 0, 0));
}

// Runs the missing steps in one transaction and returns how many it applied, 0 when the schema is
// current, or -1 with `error` set. PostgreSQL's table changes are transactional, so a failure in
// the second step also undoes the first.
int PgStore::Migrate(std::string& error) {
  Connection& c = *all_.front();
  std::string why;
  // The rollback's own error goes to `why`, so it does not overwrite the reason being reported.
  auto fail = [&](const std::string& what) {
    error = what;
    Exec(c, "ROLLBACK", why);
    return -1;
  };
  if (!Exec(c, "BEGIN", error)) return -1;
  // The lock comes before the table is created and the version read. An instance that waited here
  // then reads the version the other one committed and finds nothing left to run.
  if (!Exec(c, kMigrationLock, error) ||
      !Exec(
          c,
          "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)",
          error))
    return fail(error);
  int current = 0;
  {
    Result r(PQexec(c.pg, "SELECT coalesce(max(version), 0) FROM schema_version"));
    if (PQresultStatus(r.res) != PGRES_TUPLES_OK) return fail("database: " + Trimmed(PQerrorMessage(c.pg)));
    current = static_cast<int>(Int(r.res, 0, 0));
  }
  if (current > LatestSchemaVersion())
    return fail("database: the schema is at version " + std::to_string(current) +
                ", newer than this server's " + std::to_string(LatestSchemaVersion()));
  int applied = 0;
  for (const Migration& m : Migrations()) {
    // At version 1, step 1 is skipped and step 2 runs. A step with no SQL for this store is still
    // recorded below, so the version moves past it.
    if (m.version <= current) continue;
    if (m.postgres && !Exec(c, m.postgres, error))
      return fail(error + " (schema step " + std::to_string(m.version) + ")");
    const std::string version = std::to_string(m.version);
    const std::string at = std::to_string(UnixNow());
    const char* params[] = {version.c_str(), at.c_str()};
    Result r(PQexecParams(c.pg, "INSERT INTO schema_version(version, applied) VALUES($1, $2)", 2, nullptr,
                          params, nullptr, nullptr, 0));
    if (PQresultStatus(r.res) != PGRES_COMMAND_OK) return fail("database: " + Trimmed(PQerrorMessage(c.pg)));
    ++applied;
  }
  Result r(PQexec(c.pg, "COMMIT"));
  // PostgreSQL answers COMMIT in a failed transaction with success but the tag ROLLBACK, so the
  // tag must be compared as well as the status.
  if (PQresultStatus(r.res) != PGRES_COMMAND_OK || std::strcmp(PQcmdStatus(r.res), "COMMIT") != 0) {
    error = "database: the schema's steps were not kept: " + Trimmed(PQerrorMessage(c.pg));
    return -1;
  }
  return applied;
}

// Replaces whatever connection the slot held. On failure the slot's pointer is null again, so the
// next Acquire starts afresh.
bool PgStore::Connect(Connection& c, std::string& error) {
  if (c.pg) PQfinish(c.pg);
  // A request's statement that waits longer than this (a lock held by a stuck session) fails
  // with the reason rather than hold its worker, and the stop, without end. The URI's own
  // options come after, and win.
  const char* keywords[] = {"connect_timeout", "application_name", "options", "dbname", nullptr};
  const char* values[] = {"5", "cupful-server", "-c statement_timeout=10000", uri_.c_str(), nullptr};
  c.pg = PQconnectdbParams(keywords, values, 1);
  if (PQstatus(c.pg) != CONNECTION_OK) {
    error = "database: " + Trimmed(PQerrorMessage(c.pg));
    PQfinish(c.pg);
    c.pg = nullptr;
    return false;
  }
  PQsetNoticeProcessor(c.pg, IgnoreNotice, nullptr);
  // Prepared statements belong to a single session, so each new connection needs the whole set.
  // Preparing also checks that the tables and columns exist.
  for (const Statement& s : kStatements) {
    Result r(PQprepare(c.pg, s.name, s.sql, 0, nullptr));
    if (PQresultStatus(r.res) != PGRES_COMMAND_OK) {
      error = "database: " + Trimmed(PQerrorMessage(c.pg)) + " (preparing " + s.name + ")";
      PQfinish(c.pg);
      c.pg = nullptr;
      return false;
    }
  }
  return true;
}

// Waits without a time limit for a free slot, then makes sure it is connected. Each connection
// returned must be given back through Release exactly once; null means there is nothing to give
// back.
PgStore::Connection* PgStore::Acquire(std::string& error) {
  Connection* c = nullptr;
  {
    std::unique_lock<std::mutex> lock(poolMutex_);
    freed_.wait(lock, [this] { return !idle_.empty(); });
    // Takes the slot returned last, so under light load the same few connections are reused and
    // the others may stay unopened.
    c = idle_.back();
    idle_.pop_back();
  }
  // The marks of the previous borrower are cleared, since Run refuses to work on a connection
  // marked as failed.
  c->failed = false;
  c->retry = false;
  c->error.clear();
  // Connecting happens after the pool's lock is dropped, so a slow database does not block threads
  // that borrow or return other slots. The status is what libpq last saw: a connection that broke
  // while idle can still look good here, which is why some callers try twice.
  if ((!c->pg || PQstatus(c->pg) != CONNECTION_OK) && !Connect(*c, error)) {
    Release(c);
    return nullptr;
  }
  return c;
}

void PgStore::Release(Connection* c) {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    idle_.push_back(c);
  }
  freed_.notify_one();
}

// Comparing the store as well keeps a second PgStore used on the same thread from picking up this
// one's connection. Null means the calling thread is not inside this store's transaction.
PgStore::Connection* PgStore::Current() {
  return tStore == this ? static_cast<Connection*>(tConnection) : nullptr;
}

// Returns a result the caller must clear, or null after marking the connection. `rows` says
// whether the statement should return rows; the other kind of success counts as failure.
PGresult* PgStore::Run(Connection& c, const char* name, std::initializer_list<std::string> params,
                       bool rows) {
  // PostgreSQL refuses further statements once one has failed in a transaction, so they are not
  // sent and the first error stays the one reported.
  if (c.failed) return nullptr;
  // Room for eight parameters; the longest prepared statement takes four. The pointers stay valid
  // because `params` outlives the call.
  const char* values[8];
  int count = 0;
  for (const std::string& p : params) values[count++] = p.c_str();
  PGresult* r = PQexecPrepared(c.pg, name, count, values, nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(r);
  if (status == (rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK)) return r;
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  c.failed = true;
  // These codes mean a serialization failure and a deadlock, where the same work may succeed if
  // the whole transaction is run again.
  c.retry = state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
  c.error = "database: " + Trimmed(PQerrorMessage(c.pg));
  PQclear(r);
  return nullptr;
}

// Runs `work` between BEGIN and COMMIT and returns true only once the commit is confirmed. `work`
// may run more than once, so it must start afresh each time. It must not start another transaction
// of this store on the same thread: the inner one would take a second slot and clear the thread's
// current connection.
bool PgStore::InTransaction(const std::function<bool()>& work, std::string& error) {
  for (int attempt = 0;; ++attempt) {
    Connection* c = Acquire(error);
    if (!c) return false;
    std::string why;
    if (!Exec(*c, "BEGIN", why)) {
      // A connection that broke while idle (the database restarted): nothing was begun, so
      // once more on a new one.
      const bool broken = PQstatus(c->pg) != CONNECTION_OK;
      Release(c);
      if (broken && attempt == 0) continue;
      error = why;
      return false;
    }
    tStore = this;
    tConnection = c;
    const bool ok = work();
    tStore = nullptr;
    tConnection = nullptr;
    bool committed = false;
    // The mark is checked as well as the answer of `work`: a lookup that failed returns nothing,
    // just like one that found no row, and `work` might go on and return true.
    if (ok && !c->failed) {
      Result r(PQexec(c->pg, "COMMIT"));
      committed = PQresultStatus(r.res) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r.res), "COMMIT") == 0;
      if (!committed) {
        const char* state = PQresultErrorField(r.res, PG_DIAG_SQLSTATE);
        c->failed = true;
        c->retry = state && std::strcmp(state, "40001") == 0;
        c->error = "database: the commit failed: " + Trimmed(PQerrorMessage(c->pg));
      }
    } else {
      Exec(*c, "ROLLBACK", why);
    }
    // Copied before Release, since the next borrower resets these fields as soon as it gets the
    // slot.
    const bool failed = c->failed;
    const bool retry = c->retry;
    const std::string failure = c->error;
    Release(c);
    if (committed) return true;
    // RETRIES counts all attempts: with a value of 3, attempts 0, 1 and 2 may run, and a failure
    // in the last one is reported.
    if (failed && retry && attempt + 1 < RETRIES) continue;
    // A refusal of the work itself leaves `error` as the work left it.
    if (failed) error = failure;
    return false;
  }
}

// An empty answer means either no link or a failed statement; the mark on the connection tells
// InTransaction which it was.
std::optional<std::string> PgStore::FindUserByDevice(const std::string& deviceId) {
  Connection* c = Current();
  if (!c) return std::nullopt;
  // Held to the transaction's end: a second login from this device waits, then sees the
  // link (a statement begun after the lock sees what was committed before it).
  PGresult* lock = Run(*c, "lock_device", {deviceId}, true);
  if (!lock) return std::nullopt;
  PQclear(lock);
  PGresult* r = Run(*c, "find_device", {deviceId}, true);
  if (!r) return std::nullopt;
  Result hold(r);
  if (PQntuples(r) == 0) return std::nullopt;
  return Text(r, 0, 0);
}

// The row is selected FOR UPDATE, so a second transaction loading the same account waits until
// this one ends and then sees its result. Loading, changing and saving in one transaction thus
// loses no update. An account that does not exist yet locks nothing.
std::optional<std::string> PgStore::LoadRecord(const std::string& userId) {
  Connection* c = Current();
  if (!c) return std::nullopt;
  PGresult* r = Run(*c, "load_record", {userId}, true);
  if (!r) return std::nullopt;
  Result hold(r);
  if (PQntuples(r) == 0) return std::nullopt;
  return Text(r, 0, 0);
}

// Inserts or overwrites the account, then links the device, both in the caller's transaction, so
// neither is kept without the other.
bool PgStore::SaveRecord(const std::string& userId, const std::string& deviceId, const std::string& record,
                         int64_t now) {
  Connection* c = Current();
  if (!c) return false;
  PGresult* r = Run(*c, "save_record", {userId, record, std::to_string(now)}, false);
  if (!r) return false;
  PQclear(r);
  // An empty device id saves the record alone. A device already linked keeps its link: if it
  // belongs to user A, a save for user B leaves it with A.
  if (deviceId.empty()) return true;
  r = Run(*c, "link_device", {deviceId, userId}, false);
  if (!r) return false;
  PQclear(r);
  return true;
}

bool PgStore::AddFeedback(const FeedbackRow& row) {
  Connection* c = Current();
  if (!c) return false;
  PGresult* r = Run(*c, "add_feedback", {row.userId, row.text, std::to_string(row.at)}, false);
  if (!r) return false;
  PQclear(r);
  return true;
}

bool PgStore::AddLevelTime(const LevelTimeRow& row) {
  Connection* c = Current();
  if (!c) return false;
  PGresult* r =
      Run(*c, "add_level_time",
          {row.userId, std::to_string(row.level), std::to_string(row.timeMs), std::to_string(row.at)}, false);
  if (!r) return false;
  PQclear(r);
  return true;
}

// Needs no transaction, as a single statement sees one consistent state. A failure yields an empty
// list.
std::vector<FeedbackRow> PgStore::AllFeedback() {
  std::vector<FeedbackRow> rows;
  std::string error;
  Connection* c = Acquire(error);
  if (!c) return rows;
  if (PGresult* r = Run(*c, "all_feedback", {}, true)) {
    Result hold(r);
    for (int i = 0; i < PQntuples(r); ++i) rows.push_back({Text(r, i, 0), Text(r, i, 1), Int(r, i, 2)});
  }
  Release(c);
  return rows;
}

std::vector<LevelTimeRow> PgStore::AllLevelTimes() {
  std::vector<LevelTimeRow> rows;
  std::string error;
  Connection* c = Acquire(error);
  if (!c) return rows;
  if (PGresult* r = Run(*c, "all_level_times", {}, true)) {
    Result hold(r);
    for (int i = 0; i < PQntuples(r); ++i)
      rows.push_back({Text(r, i, 0), static_cast<int32_t>(Int(r, i, 1)), static_cast<int32_t>(Int(r, i, 2)),
                      Int(r, i, 3)});
  }
  Release(c);
  return rows;
}

int64_t PgStore::AccountCount() {
  std::string error;
  Connection* c = Acquire(error);
  if (!c) return 0;
  int64_t count = 0;
  if (PGresult* r = Run(*c, "count_accounts", {}, true)) {
    count = Int(r, 0, 0);
    PQclear(r);
  }
  Release(c);
  return count;
}

// Returns one entry per level that has times, sorted by level, or nothing with the reason in
// `error`. It holds one pooled connection throughout and opens four more outside the pool, so the
// pool need not have that many free.
std::optional<std::vector<LevelStats>> PgStore::LevelSummary(std::string& error) {
  // The percentiles sort each level's times in one process; so the levels are shared out
  // (level modulo PARTS) among that many connections reading one snapshot, which the first
  // exports. A snapshot: the uploads that go on meanwhile are neither blocked nor counted.
  constexpr int kParts = 4;
  Connection* c = Acquire(error);
  if (!c) return std::nullopt;
  std::string snapshot;
  // The exported snapshot can be taken up only while this transaction stays open, so its COMMIT
  // comes at the very end.
  if (Exec(*c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", error)) {
    Result r(PQexec(c->pg, "SELECT pg_export_snapshot()"));
    if (PQresultStatus(r.res) == PGRES_TUPLES_OK)
      snapshot = Text(r.res, 0, 0);
    else
      error = "database: " + Trimmed(PQerrorMessage(c->pg));
  }
  // The id is the server's own, a few hex digits and dashes; it is spliced into SET
  // TRANSACTION, which takes no parameters, only once known to be nothing else.
  const bool snapshotOk =
      !snapshot.empty() && snapshot.find_first_not_of("0123456789ABCDEFabcdef-") == std::string::npos;
  std::vector<pg_conn*> parts;
  std::optional<std::vector<LevelStats>> out;
  if (snapshotOk) {
    const std::string setSnapshot = "SET TRANSACTION SNAPSHOT '" + snapshot + "'";
    bool ok = true;
    for (int i = 0; i < kParts && ok; ++i) {
      const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
      const char* values[] = {"5", "cupful-server report", uri_.c_str(), nullptr};
      // Opened directly rather than through Connect, so the ten-second statement limit is not set
      // for these long queries. The list keeps the raw pointer so that even a failed connection is
      // closed below.
      parts.push_back(PQconnectdbParams(keywords, values, 1));
      Connection part;
      part.pg = parts.back();
      // The order matters: PostgreSQL accepts a snapshot only in a transaction of at least
      // REPEATABLE READ and before its first query. SET LOCAL lasts until that transaction ends.
      ok = PQstatus(part.pg) == CONNECTION_OK &&
           Exec(part, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", error) &&
           Exec(part, setSnapshot.c_str(), error) && Exec(part, "SET LOCAL work_mem = '256MB'", error) &&
           // Reading the times in index order would fetch each row's page at random.
           Exec(part, "SET LOCAL enable_indexscan = off", error) &&
           Exec(part, "SET LOCAL enable_bitmapscan = off", error);
      if (PQstatus(part.pg) != CONNECTION_OK) error = "database: " + Trimmed(PQerrorMessage(part.pg));
      if (ok) {
        const std::string count = std::to_string(kParts);
        // Level 10 gives 10 % 4 = 2 and goes to the third connection. A level stays whole on one
        // connection because percentiles and distinct counts cannot be combined from partial ones.
        const std::string index = std::to_string(i);
        const char* params[] = {count.c_str(), index.c_str()};
        // Sending returns without waiting for rows, so all four queries run at the same time; a
        // blocking call here would run them one after another.
        ok =
            PQsendQueryParams(part.pg,
                              "SELECT level, count(*), percentile_cont(0.5) WITHIN GROUP (ORDER BY time_ms), "
                              "percentile_disc(0.9) WITHIN GROUP (ORDER BY time_ms), count(DISTINCT userId) "
                              "FROM level_times WHERE level % $1 = $2 GROUP BY level",
                              2, nullptr, params, nullptr, nullptr, 0) == 1;
        if (!ok) error = "database: " + Trimmed(PQerrorMessage(part.pg));
      }
      // `part` only borrows the connection for Exec; `parts` is what closes it.
      part.pg = nullptr;
    }
    if (ok) out.emplace();
    for (pg_conn* part : parts) {
      // Each connection is read until it gives null, even after a failure. Reading them in turn
      // does not slow the queries, which are already running on the server.
      while (PGresult* r = PQgetResult(part)) {
        Result hold(r);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
          // Only the first failure is reported, as `out` is empty from then on.
          if (out) error = "database: " + Trimmed(PQresultErrorMessage(r));
          out.reset();
          continue;
        }
        if (!out) continue;
        for (int i = 0; i < PQntuples(r); ++i) {
          LevelStats s;
          s.level = static_cast<int32_t>(Int(r, i, 0));
          s.wins = Int(r, i, 1);
          // percentile_cont interpolates, so times of 10 and 20 give a median of 15 and an even
          // count can give a fraction. percentile_disc picks a time that occurs: the ninth
          // smallest of ten.
          s.medianMs = std::strtod(PQgetvalue(r, i, 2), nullptr);
          s.p90Ms = Int(r, i, 3);
          s.players = Int(r, i, 4);
          out->push_back(s);
        }
      }
    }
    // The parts arrive one after another, for example levels 4 and 8 before 1 and 5, so they must
    // be merged into order.
    if (out)
      std::sort(out->begin(), out->end(),
                [](const LevelStats& x, const LevelStats& y) { return x.level < y.level; });
  }
  for (pg_conn* part : parts) PQfinish(part);
  std::string why;
  Exec(*c, "COMMIT", why);
  Release(c);
  return out;
}

// Makes a real round trip, because libpq's stored status does not notice a server that has gone
// away.
bool PgStore::Ping(std::string& error) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Connection* c = Acquire(error);
    if (!c) return false;
    PGresult* r = Run(*c, "ping", {}, true);
    const bool broken = !r && PQstatus(c->pg) != CONNECTION_OK;
    if (r) PQclear(r);
    // Read before Release, after which another thread may take the slot and clear the text.
    if (!r) error = c->error;
    Release(c);
    if (r) return true;
    // An idle connection that broke says nothing of the database now: ask on a new one.
    if (!broken) return false;
  }
  return false;
}

// Claims outside any request transaction, so a nonce stays used even if the request's own work is
// rolled back later. The primary key decides between instances: of two that insert the same nonce
// at once, one gets Fresh and the other Seen.
NonceClaim PgStore::ClaimNonce(const std::string& nonce, int64_t now) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string error;
    Connection* c = Acquire(error);
    if (!c) return NonceClaim::Failed;
    NonceClaim claim = NonceClaim::Failed;
    if (PGresult* r = Run(*c, "claim_nonce", {nonce, std::to_string(now)}, false)) {
      // The count of inserted rows is "1" for a new nonce and "0" when the conflict clause skipped
      // it.
      claim = std::strcmp(PQcmdTuples(r), "1") == 0 ? NonceClaim::Fresh : NonceClaim::Seen;
      PQclear(r);
    }
    // Now and then, the nonces no request time in the window can bring back are dropped.
    if (claim != NonceClaim::Failed && ++claims_ % 4096 == 0)
      if (PGresult* r =
              Run(*c, "prune_nonces", {std::to_string(now - 2 * ReplayGuard::WINDOW_SECONDS)}, false))
        PQclear(r);
    // A connection that broke while idle: once more on a new one (nothing was claimed).
    const bool broken = claim == NonceClaim::Failed && PQstatus(c->pg) != CONNECTION_OK;
    Release(c);
    if (!broken) return claim;
  }
  return NonceClaim::Failed;
}

}  // namespace server
