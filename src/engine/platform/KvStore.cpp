#include "engine/platform/KvStore.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Resets a cached statement when the call that used it ends, on every path,
// so the next call starts clean and no read transaction stays open.
class StatementScope {
 public:
  explicit StatementScope(sqlite3_stmt* statement) : stmt(statement) {}
  ~StatementScope() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  sqlite3_stmt* stmt;
};

int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // The bound text stays alive until the statement is reset by its scope.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

KvStore::KvStore(OpenTag, std::string filePath, sqlite3* handle) : path(std::move(filePath)), db(handle) {}

KvStore::~KvStore() {
  sqlite3_finalize(selectStmt);
  sqlite3_finalize(upsertStmt);
  sqlite3_finalize(deleteStmt);
  sqlite3_finalize(deleteAllStmt);
  sqlite3_close_v2(db);
}

std::unique_ptr<KvStore> KvStore::Open(const std::string& filePath, std::string& error, OpenFault* faultOut) {
  OpenFault fault = OpenFault::Other;
  std::unique_ptr<KvStore> store = OpenChecked(filePath, error, fault);
  if (faultOut != nullptr) *faultOut = store ? OpenFault::None : fault;
  return store;
}

std::unique_ptr<KvStore> KvStore::OpenChecked(const std::string& filePath, std::string& error,
                                              OpenFault& fault) {
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(filePath.c_str(), &handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite hands back a handle even when opening failed; the store owns it
  // from here so that every path closes it.
  auto store = std::make_unique<KvStore>(OpenTag{}, filePath, handle);
  if (rc != SQLITE_OK || handle == nullptr) {
    error = "cannot open key-value store " + Quoted(filePath) + ": " +
            (handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
    return nullptr;
  }
  if (!store->Configure(error, fault) || !store->Prepare(error)) return nullptr;
  return store;
}

namespace {

// Whether the file is there but no readable database: not one at all, or damaged on a page
// (which a later read would only meet by chance, and a failed read of the record must not
// look like a first start). A read-only connection looks, so that nothing in the file or its
// -wal is changed or checkpointed before it is moved aside. The store is a few pages: cheap.
bool IsUnreadableDatabase(const std::string& filePath, std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // Missing or not openable at all: Open says why, and a missing file is simply made.
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* stmt = nullptr;
  std::string check;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    if (text != nullptr) check = reinterpret_cast<const char*>(text);
  }
  const int code = sqlite3_errcode(db) & 0xff;
  const std::string message = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  if (rc == SQLITE_ROW && check == "ok") return false;
  if (rc == SQLITE_ROW) {
    why = "the file is damaged (" + check + ")";
    return true;
  }
  if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
    why = message;
    return true;
  }
  return false;
}

// One value read back from a damaged store.
struct SalvagedValue {
  std::string key;
  int type = SQLITE_NULL;
  long long integer = 0;
  double real = 0.0;
  std::string text;
};

// Reads what rows it can from a damaged store, read-only and without its index (a damaged
// index page must not hide a table that still reads): a scan of the table alone, then, if
// that cannot even start, an ordinary one. It stops at the first row that fails to read.
std::vector<SalvagedValue> SalvageValues(const std::string& filePath) {
  std::vector<SalvagedValue> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return rows;
  }
  sqlite3_busy_timeout(db, 2000);
  for (const char* sql : {"SELECT key, value FROM prefs NOT INDEXED", "SELECT key, value FROM prefs"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      continue;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(stmt, 0);
      if (key == nullptr) continue;
      SalvagedValue v;
      v.key = reinterpret_cast<const char*>(key);
      v.type = sqlite3_column_type(stmt, 1);
      if (v.type == SQLITE_INTEGER) v.integer = sqlite3_column_int64(stmt, 1);
      if (v.type == SQLITE_FLOAT) v.real = sqlite3_column_double(stmt, 1);
      if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) {
        const void* bytes = sqlite3_column_blob(stmt, 1);
        const int n = sqlite3_column_bytes(stmt, 1);
        if (bytes != nullptr) v.text.assign(static_cast<const char*>(bytes), static_cast<size_t>(n));
      }
      rows.push_back(std::move(v));
    }
    sqlite3_finalize(stmt);
    break;
  }
  sqlite3_close_v2(db);
  return rows;
}

}  // namespace

std::unique_ptr<KvStore> KvStore::OpenSettingAsideUnreadable(const std::string& filePath, std::string& error,
                                                             std::string& setAside) {
  setAside.clear();
  std::string why;
  std::unique_ptr<KvStore> store;
  if (IsUnreadableDatabase(filePath, why)) {
    why = "cannot open key-value store " + Quoted(filePath) + ": " + why;
  } else {
    OpenFault fault = OpenFault::None;
    store = Open(filePath, error, &fault);
    if (store || fault != OpenFault::Unreadable) return store;
    why = error;
  }
  // What still reads goes into the new store, so a damaged page costs only what was on it.
  const std::vector<SalvagedValue> salvaged = SalvageValues(filePath);
  std::string movedTo;
  if (!SetAside(filePath, movedTo, error)) {
    error = why + "; " + error;
    return nullptr;
  }
  store = Open(filePath, error);
  if (!store) return nullptr;
  int kept = 0;
  for (const SalvagedValue& v : salvaged) {
    bool written = false;
    if (v.type == SQLITE_INTEGER) written = store->SetInt(v.key, static_cast<int32_t>(v.integer));
    if (v.type == SQLITE_FLOAT) written = store->SetFloat(v.key, static_cast<float>(v.real));
    // A blob goes back as its bytes in a text: the record's reader names what it holds.
    if (v.type == SQLITE_TEXT || v.type == SQLITE_BLOB) written = store->SetString(v.key, v.text);
    kept += written ? 1 : 0;
  }
  setAside = why + "; the file and its -wal and -shm were moved aside as " + Quoted(movedTo) +
             " and a new store was made in " + Quoted(filePath) + ", with " + std::to_string(kept) +
             " value(s) read back from the old one";
  return store;
}

bool KvStore::SetAside(const std::string& filePath, std::string& movedTo, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Unix seconds name the moment; a second fault in the same second takes the next number.
  const std::string stem =
      filePath + ".unreadable-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = stem;
  for (int n = 2;
       fs::exists(target, ec) || fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec); ++n)
    target = stem + "-" + std::to_string(n);
  // The journal files go first: a -wal left behind beside a new store could be
  // replayed into it.
  for (const char* suffix : {"-wal", "-shm", ""}) {
    const std::string from = filePath + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      error = "cannot move " + Quoted(from) + " aside to " + Quoted(target + suffix) + ": " + ec.message();
      return false;
    }
  }
  movedTo = target;
  return true;
}

bool KvStore::Configure(std::string& error, OpenFault& fault) {
  auto fail = [&](const std::string& what) {
    const int code = sqlite3_errcode(db) & 0xff;
    fault = code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenFault::Unreadable : OpenFault::Other;
    error = "cannot open key-value store " + Quoted(path) + ": " + what + ": " + sqlite3_errmsg(db);
    return false;
  };
  sqlite3_extended_result_codes(db, 1);
  // Another process (a second game instance, a test) may hold the write lock
  // for a moment; wait briefly instead of failing the write.
  sqlite3_busy_timeout(db, 2000);

  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "cannot open key-value store " + Quoted(path) + ": the file is read-only";
    return false;
  }

  // The layout is checked before anything is changed in the file. This first
  // query is also what reads the file, so a file that is not a database is
  // reported here. A prefs table with another layout would convert values to
  // its column's type: refuse it rather than damage what it holds.
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return fail("cannot read the file");
  }
  std::string layout;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(stmt, 0);
    const unsigned char* type = sqlite3_column_text(stmt, 1);
    if (!layout.empty()) layout += ", ";
    if (name != nullptr) layout += reinterpret_cast<const char*>(name);
    if (type != nullptr && *type != '\0') {
      layout += ' ';
      layout += reinterpret_cast<const char*>(type);
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return fail("cannot read the file");
  if (!layout.empty() && layout != "key TEXT, value") {
    error = "cannot open key-value store " + Quoted(path) + ": table prefs has the columns (" + layout +
            "), expected (key TEXT, value)";
    return false;
  }

  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return fail("cannot set the WAL journal");
  }
  std::string mode;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    if (text != nullptr) mode = reinterpret_cast<const char*>(text);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return fail("cannot set the WAL journal");
  if (mode != "wal") {
    error = "cannot open key-value store " + Quoted(path) +
            ": the WAL journal was refused (journal mode is " + Quoted(mode) + ")";
    return false;
  }

  // FULL syncs the journal on every commit, which in WAL mode is what makes a
  // finished set survive a power loss (NORMAL may roll the last one back).
  // fullfsync only matters on macOS, where a plain fsync leaves data in the
  // drive's cache.
  const char* setup =
      "PRAGMA synchronous=FULL;"
      "PRAGMA fullfsync=ON;"
      "PRAGMA checkpoint_fullfsync=ON;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);";
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("cannot create table prefs");
  return true;
}

bool KvStore::Prepare(std::string& error) {
  struct Entry {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Entry entries[] = {
      {&selectStmt, "SELECT value FROM prefs WHERE key = ?1"},
      {&upsertStmt,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&deleteStmt, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAllStmt, "DELETE FROM prefs"},
  };
  for (const Entry& entry : entries) {
    if (sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.slot, nullptr) != SQLITE_OK) {
      error = "cannot open key-value store " + Quoted(path) + ": cannot prepare \"" + entry.sql +
              "\": " + sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

const std::string& KvStore::Path() const { return path; }

bool KvStore::FindValue(const std::string& key) const {
  int rc = BindText(selectStmt, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(selectStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    Log::Error("KvStore: cannot read key " + Quoted(key) + " from " + Quoted(path) + ": " +
               sqlite3_errmsg(db));
  }
  return false;
}

bool KvStore::HasKey(const std::string& key) const {
  StatementScope scope(selectStmt);
  return FindValue(key);
}

namespace {
KvStore::ValueType ColumnType(sqlite3_stmt* stmt) {
  switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
      return KvStore::ValueType::Int;
    case SQLITE_FLOAT:
      return KvStore::ValueType::Float;
    case SQLITE_TEXT:
      return KvStore::ValueType::Text;
    case SQLITE_BLOB:
      return KvStore::ValueType::Blob;
    default:
      return KvStore::ValueType::Null;
  }
}
}  // namespace

KvStore::ValueType KvStore::TypeOf(const std::string& key) const {
  StatementScope scope(selectStmt);
  if (!FindValue(key)) return ValueType::None;
  return ColumnType(selectStmt);
}

KvStore::ReadResult KvStore::Read(const std::string& key, StoredValue& out, std::string& error) const {
  StatementScope scope(selectStmt);
  int rc = BindText(selectStmt, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(selectStmt);
  if (rc == SQLITE_DONE) {
    out = StoredValue{};
    return ReadResult::Absent;
  }
  if (rc != SQLITE_ROW) {
    error = "cannot read key " + Quoted(key) + " from " + Quoted(path) + ": " + sqlite3_errmsg(db);
    return ReadResult::Failed;
  }
  out.type = ColumnType(selectStmt);
  out.bytes.clear();
  if (out.type == ValueType::Blob) {
    const void* blob = sqlite3_column_blob(selectStmt, 0);
    const int size = sqlite3_column_bytes(selectStmt, 0);
    if (blob != nullptr) out.bytes.assign(static_cast<const char*>(blob), static_cast<size_t>(size));
  } else if (out.type != ValueType::Null) {
    const unsigned char* text = sqlite3_column_text(selectStmt, 0);
    const int size = sqlite3_column_bytes(selectStmt, 0);
    if (text != nullptr) out.bytes.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  }
  return ReadResult::Found;
}

int32_t KvStore::GetInt(const std::string& key, int32_t def) const {
  StatementScope scope(selectStmt);
  if (!FindValue(key) || sqlite3_column_type(selectStmt, 0) != SQLITE_INTEGER) return def;
  sqlite3_int64 value = sqlite3_column_int64(selectStmt, 0);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Log::Warning("KvStore: key " + Quoted(key) + " in " + Quoted(path) + " holds " + std::to_string(value) +
                 ", outside the 32-bit range; reading the default");
    return def;
  }
  return static_cast<int32_t>(value);
}

float KvStore::GetFloat(const std::string& key, float def) const {
  StatementScope scope(selectStmt);
  if (!FindValue(key) || sqlite3_column_type(selectStmt, 0) != SQLITE_FLOAT) return def;
  double value = sqlite3_column_double(selectStmt, 0);
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    Log::Warning("KvStore: key " + Quoted(key) + " in " + Quoted(path) + " holds " + std::to_string(value) +
                 ", outside the float range; reading the default");
    return def;
  }
  return static_cast<float>(value);
}

std::string KvStore::GetString(const std::string& key, const std::string& def) const {
  StatementScope scope(selectStmt);
  if (!FindValue(key) || sqlite3_column_type(selectStmt, 0) != SQLITE_TEXT) return def;
  // Read the bytes with their length: a stored text may hold any byte.
  const unsigned char* text = sqlite3_column_text(selectStmt, 0);
  int size = sqlite3_column_bytes(selectStmt, 0);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

void KvStore::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db, milliseconds); }

bool KvStore::RunWrite(sqlite3_stmt* stmt, const char* what, const std::string& key) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) {
    lastWriteFault = WriteFault::None;
    return true;
  }
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      lastWriteFault = WriteFault::Busy;
      break;
    case SQLITE_FULL:
      lastWriteFault = WriteFault::Full;
      break;
    default:
      lastWriteFault = WriteFault::Other;
  }
  Log::Error(std::string("KvStore: cannot ") + what + " key " + Quoted(key) + " in " + Quoted(path) + ": " +
             sqlite3_errmsg(db));
  return false;
}

bool KvStore::SetInt(const std::string& key, int32_t value) {
  StatementScope scope(upsertStmt);
  if (BindText(upsertStmt, 1, key) != SQLITE_OK || sqlite3_bind_int64(upsertStmt, 2, value) != SQLITE_OK) {
    Log::Error("KvStore: cannot bind key " + Quoted(key) + " in " + Quoted(path) + ": " + sqlite3_errmsg(db));
    return false;
  }
  return RunWrite(upsertStmt, "write", key);
}

bool KvStore::SetFloat(const std::string& key, float value) {
  // SQLite stores NaN as NULL, which would read back as a missing key.
  if (std::isnan(value)) {
    Log::Error("KvStore: cannot write key " + Quoted(key) + " in " + Quoted(path) + ": the value is NaN");
    return false;
  }
  StatementScope scope(upsertStmt);
  if (BindText(upsertStmt, 1, key) != SQLITE_OK ||
      sqlite3_bind_double(upsertStmt, 2, static_cast<double>(value)) != SQLITE_OK) {
    Log::Error("KvStore: cannot bind key " + Quoted(key) + " in " + Quoted(path) + ": " + sqlite3_errmsg(db));
    return false;
  }
  return RunWrite(upsertStmt, "write", key);
}

bool KvStore::SetString(const std::string& key, const std::string& value) {
  StatementScope scope(upsertStmt);
  if (BindText(upsertStmt, 1, key) != SQLITE_OK || BindText(upsertStmt, 2, value) != SQLITE_OK) {
    Log::Error("KvStore: cannot bind key " + Quoted(key) + " in " + Quoted(path) + ": " + sqlite3_errmsg(db));
    return false;
  }
  return RunWrite(upsertStmt, "write", key);
}

void KvStore::DeleteKey(const std::string& key) {
  StatementScope scope(deleteStmt);
  if (BindText(deleteStmt, 1, key) != SQLITE_OK) {
    Log::Error("KvStore: cannot bind key " + Quoted(key) + " in " + Quoted(path) + ": " + sqlite3_errmsg(db));
    return;
  }
  RunWrite(deleteStmt, "delete", key);
}

void KvStore::DeleteAll() {
  StatementScope scope(deleteAllStmt);
  if (sqlite3_step(deleteAllStmt) != SQLITE_DONE) {
    Log::Error("KvStore: cannot delete all keys in " + Quoted(path) + ": " + sqlite3_errmsg(db));
  }
}

std::string KvStore::QueryPragma(const std::string& name) const {
  if (!IsPlainIdentifier(name)) return std::string();
  std::string sql = "PRAGMA " + name;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::string();
  }
  std::string value;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    if (text != nullptr) value = reinterpret_cast<const char*>(text);
  }
  sqlite3_finalize(stmt);
  return value;
}

}  // namespace eng
