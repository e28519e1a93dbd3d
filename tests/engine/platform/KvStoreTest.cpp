/*
 * Exercises KvStore, a typed key-value store kept in an SQLite table named prefs. Values go in
 * through its setters and come back through its getters, while RawDb opens the same file on its
 * own connection to look at the stored rows or to plant content the setters would not write. The
 * fixture opens a new store in a temporary folder for each test, and Reopen closes and opens it
 * again to show what reached the file. The later tests spoil the file itself and check whether
 * opening refuses it untouched, or moves it aside and starts a new store with whatever still
 * reads.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/KvStore.h"

namespace eng {
namespace {

// A second connection, independent of the store, to see what is really in the file.
class RawDb {
 public:
  // SQLite normally hands back a handle even when opening fails, so the message can be read from
  // db and the destructor still has to close it. The CREATE flag lets a test build a database
  // before any store has opened the path.
  explicit RawDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      ADD_FAILURE() << "raw open failed: " << sqlite3_errmsg(db);
    }
  }
  ~RawDb() { sqlite3_close_v2(db); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // First column of the first row as text; nullopt when there is no row.
  std::optional<std::string> Query(const std::string& sql,
                                   const std::optional<std::string>& key = std::nullopt) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "raw prepare failed for " << sql << ": " << sqlite3_errmsg(db);
      return std::nullopt;
    }
    // Bound with its length, so zero bytes in a key would count. The data pointer of a std::string
    // is not null even when it is empty, so an empty key is bound as empty text and not as NULL.
    if (key) sqlite3_bind_text64(stmt, 1, key->data(), key->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    std::optional<std::string> out;
    // Any step result other than a row, an error included, leaves out as nullopt.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // The text must be fetched before the byte count: sqlite3_column_text converts a number to
      // text first, so an integer 1234 then counts as 4 bytes. An SQL NULL comes back as "<null>",
      // which keeps it apart from a missing row.
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out = text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                          static_cast<size_t>(sqlite3_column_bytes(stmt, 0)))
                            : std::string("<null>");
    }
    sqlite3_finalize(stmt);
    return out;
  }

  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      ADD_FAILURE() << "raw exec failed for " << sql << ": " << (message != nullptr ? message : "");
    }
    // SQLite allocated the message, so SQLite frees it; a null pointer is accepted here.
    sqlite3_free(message);
  }

  // Asks for the storage class of this one value. SQLite keeps a type per value, so two rows of
  // the same column can answer differently.
  std::optional<std::string> TypeOf(const std::string& key) {
    return Query("SELECT typeof(value) FROM prefs WHERE key = ?1", key);
  }

 private:
  sqlite3* db = nullptr;
};

class KvStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This switch outlives the test, so TearDown has to turn it on again. GoogleTest runs TearDown
    // even when an assertion in SetUp fails.
    Log::SetStderrEnabled(false);
    path = dir.File("prefs.db");
    store = Open();
    ASSERT_NE(store, nullptr);
  }
  void TearDown() override { Log::SetStderrEnabled(true); }

  // Uses EXPECT because ASSERT needs a function returning void. A failure therefore returns null,
  // and the callers assert on the result before using it.
  std::unique_ptr<KvStore> Open() {
    std::string error;
    auto opened = KvStore::Open(path, error);
    EXPECT_NE(opened, nullptr) << error;
    EXPECT_EQ(error, "");
    return opened;
  }

  void Reopen() {
    // Closed first, because a plain assignment would open the new connection while the old one was
    // still alive.
    store.reset();
    store = Open();
    ASSERT_NE(store, nullptr);
  }

  // Declared before store so that it is destroyed after it: the store closes its file while the
  // folder object still exists.
  test::TempDir dir;
  std::string path;
  std::unique_ptr<KvStore> store;
};

TEST_F(KvStoreTest, EachValueKeepsItsOwnSqliteType) {
  ASSERT_TRUE(store->SetInt("coins", 1234));
  ASSERT_TRUE(store->SetFloat("setting_music_volume", 0.25f));
  ASSERT_TRUE(store->SetString("player_data", "{\"level\":3}"));
  // A text that looks like a number must stay text.
  ASSERT_TRUE(store->SetString("numeric_text", "42"));

  RawDb raw(path);
  EXPECT_EQ(raw.TypeOf("coins"), "integer");
  EXPECT_EQ(raw.TypeOf("setting_music_volume"), "real");
  EXPECT_EQ(raw.TypeOf("player_data"), "text");
  EXPECT_EQ(raw.TypeOf("numeric_text"), "text");
  EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'coins'"), "1234");
  // 0.25 is exact in binary, so it prints the same after widening to double. A value such as 0.1f
  // would show extra digits here.
  EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'setting_music_volume'"), "0.25");
}

TEST_F(KvStoreTest, OverwritingWithAnotherTypeReplacesTheType) {
  ASSERT_TRUE(store->SetInt("k", 7));
  ASSERT_TRUE(store->SetString("k", "seven"));
  EXPECT_EQ(store->GetInt("k", -1), -1);
  EXPECT_EQ(store->GetString("k"), "seven");
  EXPECT_EQ(RawDb(path).TypeOf("k"), "text");
  // The second set replaced the row of the key instead of adding another one.
  EXPECT_EQ(RawDb(path).Query("SELECT count(*) FROM prefs"), "1");
}

TEST_F(KvStoreTest, ValuesRoundTripExactly) {
  const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  for (int32_t value : ints) {
    ASSERT_TRUE(store->SetInt("i", value));
    EXPECT_EQ(store->GetInt("i", 99), value);
  }
  // SQLite stores reals as 8-byte doubles, which hold every one of these floats exactly, the
  // smallest denormal and infinity included. That is why the comparison below is exact. NaN has a
  // test of its own.
  const float floats[] = {0.0f,
                          0.1f,
                          -3.75f,
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity()};
  for (float value : floats) {
    ASSERT_TRUE(store->SetFloat("f", value));
    EXPECT_EQ(store->GetFloat("f", 99.0f), value);
  }
}

TEST_F(KvStoreTest, TextWithQuotesAndUnicodeIsStoredAsIs) {
  const std::string texts[] = {
      "",
      "it's \"quoted\" and 'single'",
      "'); DROP TABLE prefs; --",
      "\u6c34\u676f \u2615 caf\u00e9 \U0001F964",
      "line one\nline two\ttab\\backslash",
      std::string(100000, 'x'),
  };
  for (const std::string& text : texts) {
    // Each text is its own key, so quotes, line breaks and the empty string are tried in both
    // columns at once.
    ASSERT_TRUE(store->SetString(text, text)) << text.substr(0, 40);
  }
  Reopen();
  for (const std::string& text : texts) {
    EXPECT_TRUE(store->HasKey(text)) << text.substr(0, 40);
    EXPECT_EQ(store->GetString(text, "<default>"), text) << text.substr(0, 40);
  }
  // Six different texts must give six rows, which also shows that the DROP TABLE text was stored
  // and not run.
  EXPECT_EQ(RawDb(path).Query("SELECT count(*) FROM prefs"), std::to_string(std::size(texts)));
}

TEST_F(KvStoreTest, EmptyKeyIsAnOrdinaryKey) {
  EXPECT_FALSE(store->HasKey(""));
  ASSERT_TRUE(store->SetInt("", 1700000000));
  EXPECT_TRUE(store->HasKey(""));
  EXPECT_FALSE(store->HasKey(" "));
  EXPECT_EQ(store->GetInt(""), 1700000000);

  RawDb raw(path);
  // The empty key has to be stored as empty text, not as NULL.
  EXPECT_EQ(raw.Query("SELECT typeof(key) FROM prefs"), "text");
  EXPECT_EQ(raw.TypeOf(""), "integer");

  store->DeleteKey("");
  EXPECT_FALSE(store->HasKey(""));
}

TEST_F(KvStoreTest, KeyOfAnotherTypeReadsAsDefault) {
  ASSERT_TRUE(store->SetInt("int", 5));
  ASSERT_TRUE(store->SetFloat("float", 1.5f));
  ASSERT_TRUE(store->SetString("text", "5"));

  struct Case {
    const char* key;
    int32_t expectInt;
    float expectFloat;
    const char* expectText;
  };
  // Only the getter of the stored type sees the value; the others give the default.
  const Case cases[] = {
      {"int", 5, -1.0f, "<def>"},
      {"float", -1, 1.5f, "<def>"},
      {"text", -1, -1.0f, "5"},
      {"missing", -1, -1.0f, "<def>"},
  };
  // No getter converts: the text "5" gives -1 from GetInt, and the integer 5 gives "<def>" from
  // GetString.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->GetInt(c.key, -1), c.expectInt);
    EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.expectFloat);
    EXPECT_EQ(store->GetString(c.key, "<def>"), c.expectText);
  }
}

TEST_F(KvStoreTest, ForeignValuesOutsideTheRangeReadAsDefaultWithAWarning) {
  store.reset();
  {
    RawDb raw(path);
    // The integer is 2 to the power 40, beyond int32_t, and 1e300 is beyond the largest float,
    // about 3.4e38. Both are valid in SQLite, so the getters have to check the range before
    // narrowing. The blob and the NULL fit none of the three getters.
    raw.Exec(
        "INSERT INTO prefs(key, value) VALUES('big', 1099511627776), ('huge', 1e300), ('blob', x'00ff'), "
        "('null', NULL)");
  }
  Reopen();
  // Started after Reopen, so it holds only what the reads below log.
  LogCapture capture;
  EXPECT_EQ(store->GetInt("big", 3), 3);
  EXPECT_EQ(store->GetFloat("huge", 2.0f), 2.0f);
  EXPECT_EQ(store->GetString("blob", "d"), "d");
  EXPECT_EQ(store->GetInt("null", 4), 4);
  // A key exists when its row exists, even if the value in it is NULL.
  EXPECT_TRUE(store->HasKey("null"));
  EXPECT_TRUE(capture.ContainsSubstring("\"big\""));
  EXPECT_TRUE(capture.ContainsSubstring("\"huge\""));
}

TEST_F(KvStoreTest, ValuesSurviveCloseAndReopen) {
  ASSERT_TRUE(store->SetInt("add_glass", 1));
  ASSERT_TRUE(store->SetFloat("setting_sound_volume", 0.5f));
  ASSERT_TRUE(store->SetString("player_data", "{}"));
  Reopen();
  EXPECT_EQ(store->GetInt("add_glass"), 1);
  EXPECT_EQ(store->GetFloat("setting_sound_volume"), 0.5f);
  EXPECT_EQ(store->GetString("player_data"), "{}");
}

// A set must be on disk when it returns: a process that dies right after,
// without closing the store or checkpointing the journal, loses nothing.
TEST_F(KvStoreTest, SetSurvivesAProcessKilledWithoutClosing) {
  // An SQLite connection must not be carried across a fork, so the parent closes its own first and
  // the child opens a new one.
  store.reset();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto childStore = KvStore::Open(path, error);
    // The child reports through its exit status, which is 0 only if the open and both writes
    // succeeded.
    bool ok = childStore != nullptr && childStore->SetString("player_data", "{\"coins\":10}") &&
              childStore->SetInt("add_glass", 1);
    // _exit skips every destructor, as a crash would.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // Waiting ensures the child is gone, with its connection and locks, before the parent opens the
  // file.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  Reopen();
  EXPECT_EQ(store->GetString("player_data"), "{\"coins\":10}");
  EXPECT_EQ(store->GetInt("add_glass"), 1);
}

TEST_F(KvStoreTest, DeleteKeyRemovesOnlyThatKey) {
  ASSERT_TRUE(store->SetInt("a", 1));
  ASSERT_TRUE(store->SetInt("b", 2));
  store->DeleteKey("a");
  // Deleting a key that was never set must do no harm to the others.
  store->DeleteKey("never_set");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", -1), -1);
  EXPECT_EQ(store->GetInt("b"), 2);
  Reopen();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->HasKey("b"));
}

TEST_F(KvStoreTest, DeleteAllEmptiesTheStoreAndKeepsItUsable) {
  ASSERT_TRUE(store->SetInt("a", 1));
  ASSERT_TRUE(store->SetString("", "x"));
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey(""));
  // The query also needs the prefs table to exist, so this shows that the rows went and the table
  // stayed.
  EXPECT_EQ(RawDb(path).Query("SELECT count(*) FROM prefs"), "0");
  ASSERT_TRUE(store->SetInt("a", 2));
  EXPECT_EQ(store->GetInt("a"), 2);
}

TEST_F(KvStoreTest, WalJournalAndFullSyncAreInForce) {
  EXPECT_EQ(store->QueryPragma("journal_mode"), "wal");
  // synchronous is per connection: 2 is FULL.
  EXPECT_EQ(store->QueryPragma("synchronous"), "2");
  // The journal mode is recorded in the file itself.
  EXPECT_EQ(RawDb(path).Query("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(store->QueryPragma("journal_mode; DROP TABLE prefs"), "");
  EXPECT_EQ(RawDb(path).Query("SELECT count(*) FROM prefs"), "0");
}

TEST_F(KvStoreTest, NanIsRefusedWithAnError) {
  ASSERT_TRUE(store->SetFloat("f", 1.0f));
  LogCapture capture;
  // SQLite turns a bound NaN into NULL, so storing it would lose the number silently. The refusal
  // must also leave the earlier 1.0 in place.
  EXPECT_FALSE(store->SetFloat("f", std::nanf("")));
  EXPECT_EQ(store->GetFloat("f"), 1.0f);
  // Asserted, not just expected, because the next line indexes the first entry.
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(capture.ContainsSubstring("NaN"));
}

// Returns the bytes unchanged, or an empty string when the file cannot be opened, so a comparison
// with known content also proves that the file exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KvStoreOpenTest, UnopenablePathsGiveAnErrorWithPathAndReason) {
  test::TempDir dir;
  std::string notDb = dir.File("not_a_db.db");
  const std::string garbage =
      "this is a text file, not a database, and it must stay as it is\n" + std::string(600, 'z');
  std::ofstream(notDb, std::ios::binary) << garbage;

  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"missing folder", dir.File("no/such/folder/prefs.db"), "unable to open"},
      {"a folder", dir.Path().string(), "unable to open"},
      {"not a database", notDb, "not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(KvStore::Open(c.path, error), nullptr);
    EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // A refused open must not have written to the file.
  EXPECT_EQ(ReadFile(notDb), garbage);
}

TEST(KvStoreOpenTest, PrefsTableOfAnotherLayoutIsRefusedAndLeftAlone) {
  test::TempDir dir;
  std::string path = dir.File("prefs.db");
  {
    RawDb raw(path);
    // A value column declared TEXT would turn a stored integer 42 into the text "42" through
    // SQLite's type affinity, so the types the getters rely on would be lost.
    raw.Exec(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT); INSERT INTO prefs VALUES('a', 'b');");
  }
  std::string error;
  EXPECT_EQ(KvStore::Open(path, error), nullptr);
  EXPECT_NE(error.find("key TEXT, value TEXT"), std::string::npos) << error;
  RawDb raw(path);
  EXPECT_EQ(raw.Query("SELECT value FROM prefs WHERE key = 'a'"), "b");
  // WAL mode is recorded in the file, so "delete" shows that the store refused the layout before
  // switching the journal.
  EXPECT_EQ(raw.Query("PRAGMA journal_mode"), "delete");
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

std::vector<std::filesystem::path> SetAsideFiles(const test::TempDir& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
      found.push_back(entry.path());
  // Directory order is unspecified. After sorting, the main file comes before its own "-shm" and
  // "-wal" companions, since a name sorts ahead of longer names that begin with it. The callers
  // rely on this when they take front().
  std::sort(found.begin(), found.end());
  return found;
}

// A store file that is no database, or one damaged on a page, is moved aside whole with its
// journal files (nothing deleted) and a new store takes its place.
TEST(KvStoreSetAsideTest, UnreadableFileIsMovedAsideWithItsJournalAndANewStoreOpens) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"not a database",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary) << "this is a text file, not a database\n"
                                               << std::string(600, 'z');
         std::ofstream(path + "-wal", std::ios::binary) << "wal bytes";
         std::ofstream(path + "-shm", std::ios::binary) << "shm bytes";
       },
       "not a database"},
      {"a damaged page",
       [](const std::string& path) {
         {
           // The inner block closes the database before its bytes are patched below.
           RawDb raw(path);
           raw.Exec(
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
               "INSERT INTO prefs VALUES('player_data', '{\"coin\":5}');");
         }
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         // With 4096-byte pages this is byte 4104, eight bytes into page 2, the root of the prefs
         // table. The cell pointers start there, right after the leaf page header. Page 1 stays
         // whole, so the file still looks like a database and the damage shows only when the table
         // page is examined.
         f.seekp(4096 + 8);
         f.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
       },
       "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    c.spoil(path);
    const std::string before = ReadFile(path);

    std::string error, setAside;
    std::unique_ptr<KvStore> store = KvStore::OpenSettingAsideUnreadable(path, error, setAside);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_NE(setAside.find(c.reason), std::string::npos) << setAside;
    const std::vector<std::filesystem::path> aside = SetAsideFiles(dir);
    ASSERT_FALSE(aside.empty());
    const std::string moved = aside.front().string();
    // rfind with position 0 matches only at the start, so this tests for a prefix.
    EXPECT_EQ(moved.rfind(path + ".unreadable-", 0), 0u) << moved;
    // Both files are named: the one that was unreadable and where it went.
    EXPECT_NE(setAside.find("\"" + path + "\""), std::string::npos) << setAside;
    EXPECT_NE(setAside.find("\"" + moved + "\""), std::string::npos) << setAside;
    EXPECT_EQ(ReadFile(moved), before);
    // Only this case plants journal files, so only here is the count known: the main file, "-wal"
    // and "-shm".
    if (std::string(c.name) == "not a database") {
      EXPECT_EQ(aside.size(), 3u);
      EXPECT_EQ(ReadFile(moved + "-wal"), "wal bytes");
      // The -shm is only an index SQLite rebuilds; that it went along is what counts.
      EXPECT_TRUE(std::filesystem::exists(moved + "-shm"));
    }
    EXPECT_TRUE(store->SetString("player_data", "{}"));
    EXPECT_EQ(store->GetString("player_data"), "{}");
  }
}

// A damaged index page threw the whole store away, though the table still read: the player
// restarted at level 1. What still reads is carried into the new store; the old file is kept
// aside as it was.
TEST(KvStoreSetAsideTest, ADamagedIndexPageLosesNothingThatStillReads) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  const std::string record = R"({"maxLevel":37,"curLevel":37,"coin":4920})";
  {
    std::string error;
    std::unique_ptr<KvStore> store = KvStore::Open(path, error);
    ASSERT_NE(store, nullptr) << error;
    ASSERT_TRUE(store->SetString("player_data", record));
    ASSERT_TRUE(store->SetInt("cur_bg_id", 4));
    ASSERT_TRUE(store->SetFloat("setting_music_volume", 0.25f));
  }
  int indexPage = 0;
  {
    RawDb raw(path);
    // Leaving WAL mode folds the journal into the main file, so the page overwritten below is the
    // one SQLite will read.
    raw.Exec("PRAGMA journal_mode=DELETE");
    // SQLite creates this index itself for the text primary key. Its page number is looked up
    // instead of assumed.
    indexPage =
        std::stoi(raw.Query("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'")
                      .value_or("0"));
  }
  // 0 means that the index was not found, and page 1 holds the file header and schema, which must
  // stay intact.
  ASSERT_GT(indexPage, 1);
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Pages are numbered from 1, so page 3, for example, starts at (3 - 1) * 4096 = 8192. Exactly
    // one page is overwritten and the table's own pages are left alone.
    f.seekp(static_cast<std::streamoff>(indexPage - 1) * 4096);
    f.write(std::string(4096, '\xee').data(), 4096);
  }
  const std::string before = ReadFile(path);

  std::string error, setAside;
  std::unique_ptr<KvStore> store = KvStore::OpenSettingAsideUnreadable(path, error, setAside);
  ASSERT_NE(store, nullptr) << error;
  // The three values are the text, the integer and the float set above.
  EXPECT_NE(setAside.find("with 3 value(s) read back"), std::string::npos) << setAside;
  EXPECT_EQ(store->GetString("player_data"), record);
  EXPECT_EQ(store->GetInt("cur_bg_id"), 4);
  EXPECT_FLOAT_EQ(store->GetFloat("setting_music_volume"), 0.25f);
  const std::vector<std::filesystem::path> aside = SetAsideFiles(dir);
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadFile(aside.front()), before) << "the damaged file is kept as it was";
  // The new store must have a sound index of its own, not a copy of the damaged page.
  EXPECT_EQ(store->QueryPragma("quick_check"), "ok");
}

TEST(KvStoreSetAsideTest, OtherFailuresTouchNothing) {
  test::TempDir dir;
  std::string error, setAside;
  EXPECT_EQ(KvStore::OpenSettingAsideUnreadable(dir.File("no/such/folder/prefs.db"), error, setAside),
            nullptr);
  EXPECT_TRUE(setAside.empty());
  // A table of another layout is a readable database: refused, not moved.
  const std::string path = dir.File("prefs.db");
  {
    RawDb raw(path);
    raw.Exec(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT); INSERT INTO prefs VALUES('a', 'b');");
  }
  EXPECT_EQ(KvStore::OpenSettingAsideUnreadable(path, error, setAside), nullptr);
  EXPECT_TRUE(setAside.empty());
  EXPECT_TRUE(SetAsideFiles(dir).empty());
  EXPECT_EQ(RawDb(path).Query("SELECT value FROM prefs WHERE key = 'a'"), "b");
}

TEST(KvStoreSetAsideTest, ASecondSetAsideInTheSameSecondKeepsTheFirst) {
  test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  std::string movedA, movedB, error;
  std::ofstream(path) << "first";
  ASSERT_TRUE(KvStore::SetAside(path, movedA, error)) << error;
  std::ofstream(path) << "second";
  ASSERT_TRUE(KvStore::SetAside(path, movedB, error)) << error;
  // Both calls usually fall within one second, so a name built from the time alone would collide
  // and the second move could replace the first file.
  EXPECT_NE(movedA, movedB);
  EXPECT_EQ(ReadFile(movedA), "first");
  EXPECT_EQ(ReadFile(movedB), "second");
}

TEST_F(KvStoreTest, ReadTellsAFoundValueAndItsTypeFromAnAbsentKey) {
  ASSERT_TRUE(store->SetString("t", "text"));
  ASSERT_TRUE(store->SetInt("i", -12));
  // Written on a second connection while the store is open, because these two types have no setter
  // in use here.
  RawDb(path).Exec("INSERT INTO prefs VALUES('b', X'00FF41'); INSERT INTO prefs VALUES('n', NULL);");
  struct Case {
    const char* key;
    KvStore::ReadResult result;
    KvStore::ValueType type;
    std::string bytes;
  };
  // Bytes hold the value's text form for an integer and the raw bytes for a blob. The blob literal
  // is split because "\xffA" would be read as one longer hex escape. A NULL and an absent key both
  // give empty bytes, so only the result and the type tell them apart.
  const Case cases[] = {
      {"t", KvStore::ReadResult::Found, KvStore::ValueType::Text, "text"},
      {"i", KvStore::ReadResult::Found, KvStore::ValueType::Int, "-12"},
      {"b", KvStore::ReadResult::Found, KvStore::ValueType::Blob,
       std::string("\0\xff"
                   "A",
                   3)},
      {"n", KvStore::ReadResult::Found, KvStore::ValueType::Null, ""},
      {"absent", KvStore::ReadResult::Absent, KvStore::ValueType::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KvStore::StoredValue value;
    std::string error;
    EXPECT_EQ(store->Read(c.key, value, error), c.result);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.bytes, c.bytes);
    EXPECT_TRUE(error.empty()) << error;
  }
}

}  // namespace
}  // namespace eng
