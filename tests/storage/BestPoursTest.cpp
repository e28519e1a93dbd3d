#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StorageTestEnv.h"
#include "storage/BestPours.h"
#include "storage/BestPoursManager.h"

namespace storage_test {
namespace {

// The stored form reads back as written, whatever the levels.
TEST(BestPoursForm, WritesAndReadsBack) {
  for (const BestPourMap& bests :
       {BestPourMap{}, BestPourMap{{1, 2}}, BestPourMap{{3, 1}, {12, 7}, {1'000'000, 1'000'000}}}) {
    const std::string text = WriteBestPours(bests);
    BestPourMap back{{99, 99}};
    std::vector<std::string> repairs;
    std::string error;
    ASSERT_TRUE(ReadBestPours(text, back, repairs, error)) << text << ": " << error;
    EXPECT_EQ(back, bests) << text;
    EXPECT_TRUE(repairs.empty()) << text;
  }
  EXPECT_EQ(WriteBestPours({{12, 7}, {3, 1}}), R"({"3":1,"12":7})");
}

// A stored value another tool or an older fault left: what reads is kept, each entry dropped
// is named, and text that is no object at all says why.
TEST(BestPoursForm, ABadValueKeepsWhatReadsAndNamesWhatWasDropped) {
  struct Case {
    const char* text;
    bool object;
    BestPourMap kept;
    std::vector<std::string> repairs;
  } cases[] = {
      {"", false, {}, {}},
      {"{\"1\":2", false, {}, {}},
      {"[1,2]", false, {}, {}},
      {"7", false, {}, {}},
      {R"({"1":2,"x":3})", true, {{1, 2}}, {R"("x" is no level id: dropped)"}},
      {R"({"0":2,"-1":2,"01":2,"1000001":2,"2":4})",
       true,
       {{2, 4}},
       {R"("-1" is no level id: dropped)", R"("0" is no level id: dropped)",
        R"("01" is no level id: dropped)", R"("1000001" is no level id: dropped)"}},
      {R"({"1":0,"2":-3,"3":2.5,"4":"5","5":null,"6":1000001,"7":18446744073709551615,"8":3})",
       true,
       {{8, 3}},
       {"level 1: 0 is no pour count: dropped", "level 2: -3 is no pour count: dropped",
        "level 3: 2.5 is no pour count: dropped", "level 4: \"5\" is no pour count: dropped",
        "level 5: null is no pour count: dropped", "level 6: 1000001 is no pour count: dropped",
        "level 7: 18446744073709551615 is no pour count: dropped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BestPourMap out{{99, 99}};
    std::vector<std::string> repairs;
    std::string error;
    EXPECT_EQ(ReadBestPours(c.text, out, repairs, error), c.object);
    EXPECT_EQ(error.empty(), c.object) << error;
    EXPECT_EQ(out, c.kept);
    EXPECT_EQ(repairs, c.repairs);
  }
}

class BestPoursManagerTest : public StorageEnv {
 protected:
  // A new run of the game on the same store: the manager reads it afresh.
  BestPoursManager& Reopen() {
    if (BestPoursManager* old = BestPoursManager::Existing()) {
      scene.Destroy(old->GetNode());
      Frame();
    }
    ResetSingletons();
    return *BestPoursManager::Instance();
  }
  static std::string StoredBests() {
    return eng::Prefs::GetString(BestPoursManager::STORAGE_BEST_POURS, "<absent>");
  }
};

TEST_F(BestPoursManagerTest, KeepsTheFewestPoursAcrossRuns) {
  BestPoursManager& bests = *BestPoursManager::Instance();
  EXPECT_EQ(bests.Best(4), 0);
  EXPECT_EQ(StoredBests(), "<absent>") << "nothing written before a win";
  EXPECT_TRUE(bests.NoteWin(4, 9));
  EXPECT_FALSE(bests.NoteWin(4, 9));
  EXPECT_FALSE(bests.NoteWin(4, 12));
  EXPECT_TRUE(bests.NoteWin(4, 8));
  EXPECT_TRUE(bests.NoteWin(1, 2));
  EXPECT_FALSE(bests.NoteWin(0, 2));
  EXPECT_FALSE(bests.NoteWin(5, 0));
  EXPECT_EQ(StoredBests(), R"({"1":2,"4":8})");

  BestPoursManager& again = Reopen();
  EXPECT_EQ(again.Best(4), 8);
  EXPECT_EQ(again.Best(1), 2);
  EXPECT_EQ(again.Best(2), 0);
}

// A stored value that does not read as it should is never thrown away: the text is kept
// under a backup key (an earlier backup left alone), what reads is kept and written back
// mended, and one warning names the fault.
TEST_F(BestPoursManagerTest, ABadStoredValueIsKeptAsideAndMended) {
  struct Case {
    const char* name;
    std::function<void()> store;
    std::string kept;    // the value as written back
    std::string backup;  // the text under the backup key
    std::string fault;   // in the warning
  } cases[] = {
      {"not JSON", [] { eng::Prefs::SetString(BestPoursManager::STORAGE_BEST_POURS, "{\"3\":"); }, "{}",
       "{\"3\":", "not valid JSON"},
      {"an integer", [] { eng::Prefs::SetInt(BestPoursManager::STORAGE_BEST_POURS, 7); }, "{}", "7",
       "stored as an integer, not as a text"},
      {"a bad entry",
       [] { eng::Prefs::SetString(BestPoursManager::STORAGE_BEST_POURS, R"({"3":4,"5":"x","6":2})"); },
       R"({"3":4,"6":2})", R"({"3":4,"5":"x","6":2})", "level 5: \"x\" is no pour count: dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Prefs::DeleteAll();
    eng::Prefs::SetString(BestPoursManager::STORAGE_BEST_POURS_UNREADABLE, "earlier");
    c.store();
    eng::LogCapture log;
    BestPoursManager& bests = Reopen();
    EXPECT_EQ(bests.Best(3), c.kept == "{}" ? 0 : 4);
    EXPECT_EQ(StoredBests(), c.kept);
    EXPECT_EQ(eng::Prefs::GetString(BestPoursManager::STORAGE_BEST_POURS_UNREADABLE), "earlier");
    EXPECT_EQ(eng::Prefs::GetString(std::string(BestPoursManager::STORAGE_BEST_POURS_UNREADABLE) + "_2"),
              c.backup);
    int warnings = 0;
    for (const eng::LogLine& line : log.Lines())
      if (line.level == eng::LogLevel::Warning && line.text.find("BestPoursManager") != std::string::npos) {
        ++warnings;
        EXPECT_NE(line.text.find(c.fault), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("level_best_pours_unreadable_2"), std::string::npos) << line.text;
      }
    EXPECT_EQ(warnings, 1);
    // Mended once: the next run reads it without a word.
    eng::LogCapture quiet;
    Reopen().Best(3);
    EXPECT_FALSE(quiet.ContainsSubstring("BestPoursManager"));
  }
}

// A win while another program holds the store's write lock is kept and written once the lock
// is gone.
TEST_F(BestPoursManagerTest, AWinThatCannotBeWrittenIsWrittenLater) {
  BestPoursManager& bests = *BestPoursManager::Instance();
  eng::Prefs::Store()->SetBusyTimeout(4);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(temp.File("prefs.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(bests.NoteWin(2, 5));
  EXPECT_TRUE(bests.WritePending());
  EXPECT_EQ(bests.Best(2), 5);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_TRUE(bests.WritePending());
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  for (int i = 0; i < 70; ++i) Frame();
  EXPECT_FALSE(bests.WritePending());
  EXPECT_EQ(StoredBests(), R"({"2":5})");
}

}  // namespace
}  // namespace storage_test
