#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// Text, 32-bit integer and float values under text keys, in one SQLite file:
// table prefs(key TEXT PRIMARY KEY NOT NULL, value), each value kept in its
// own SQLite type (INTEGER, REAL, TEXT). Every set is its own transaction in a
// WAL journal with synchronous=FULL, so once it returns it survives a crash or
// a power loss. Reading a key stored with another type gives the default.
class KvStore {
 public:
  // How a key's value is stored; None when the key is absent. Blob and Null are
  // only ever written by other tools, never by this store.
  enum class ValueType { None, Int, Float, Text, Blob, Null };

  // Why Open failed: the file is there but is no readable database (not one at
  // all, or damaged), or anything else (folder missing or not writable, disk
  // full, a table of another layout).
  enum class OpenFault { None, Unreadable, Other };

  // Opens or creates the file. Failure returns nullptr and puts the path and
  // SQLite's message in `error`, and the kind of failure in `fault` when given.
  static std::unique_ptr<KvStore> Open(const std::string& filePath, std::string& error,
                                       OpenFault* fault = nullptr);

  // Open, but a file that is no readable database (checked whole, with PRAGMA
  // quick_check, so a damaged page is found now rather than by a later read)
  // is first moved aside whole,
  // with its -wal and -shm, as "<file>.unreadable-<unix time>" (nothing is
  // deleted), and a new store is made in its place. `setAside` then holds an
  // error naming both files for the caller to log; it stays empty otherwise.
  // Any other failure touches nothing and returns nullptr as Open does.
  static std::unique_ptr<KvStore> OpenSettingAsideUnreadable(const std::string& filePath, std::string& error,
                                                             std::string& setAside);
  // Moves the file and its -wal and -shm aside as described above; false with
  // `error` when a rename failed. The store must not be open.
  static bool SetAside(const std::string& filePath, std::string& movedTo, std::string& error);

  // What a key holds: its type and, for Text and Blob, the bytes as stored
  // (numbers written as text). Found or Absent; Failed when the read itself
  // failed (a damaged file, an I/O error), with `error` saying why, so that a
  // failure is never taken for a missing key.
  enum class ReadResult { Found, Absent, Failed };
  struct StoredValue {
    ValueType type = ValueType::None;
    std::string bytes;
  };
  ReadResult Read(const std::string& key, StoredValue& out, std::string& error) const;
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  bool HasKey(const std::string& key) const;
  ValueType TypeOf(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  int32_t GetInt(const std::string& key, int32_t def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;

  // Each returns false, with a logged error, when the write failed.
  bool SetInt(const std::string& key, int32_t value);
  bool SetFloat(const std::string& key, float value);
  bool SetString(const std::string& key, const std::string& value);

  // Why the last write failed: another connection held the write lock past the busy
  // timeout, the disk (or the file's size limit) is full, or anything else. None after a
  // write that succeeded.
  enum class WriteFault { None, Busy, Full, Other };
  WriteFault LastWriteFault() const { return lastWriteFault; }

  // How long a write waits for another connection's lock before it fails as Busy. Opening
  // waits up to two seconds; a caller on a frame that must not stall sets a few ms.
  void SetBusyTimeout(int milliseconds);

  const std::string& Path() const;

  // The value of a PRAGMA on this store's own connection ("journal_mode",
  // "synchronous"), as text; "" when the name is not a plain identifier or the
  // query failed. For diagnostics and tests.
  std::string QueryPragma(const std::string& name) const;

 private:
  // Only Open makes a store; the tag keeps the constructor usable by make_unique.
  struct OpenTag {
    explicit OpenTag() = default;
  };

 public:
  KvStore(OpenTag, std::string filePath, sqlite3* handle);

 private:
  static std::unique_ptr<KvStore> OpenChecked(const std::string& filePath, std::string& error,
                                              OpenFault& fault);
  bool Configure(std::string& error, OpenFault& fault);
  bool Prepare(std::string& error);
  // Runs a bound write statement to its end; logs and returns false on failure.
  bool RunWrite(sqlite3_stmt* stmt, const char* what, const std::string& key);
  // Binds `key` to the read statement and steps it; true when a row is ready.
  // The caller resets the statement.
  bool FindValue(const std::string& key) const;

  std::string path;
  WriteFault lastWriteFault = WriteFault::None;
  sqlite3* db = nullptr;
  sqlite3_stmt* selectStmt = nullptr;
  sqlite3_stmt* upsertStmt = nullptr;
  sqlite3_stmt* deleteStmt = nullptr;
  sqlite3_stmt* deleteAllStmt = nullptr;
};

}  // namespace eng
