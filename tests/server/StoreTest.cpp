// The store's behaviour, the same cases on both stores: SQLite in a temporary folder and
// PostgreSQL on a throwaway cluster (one per test program).
#include <gtest/gtest.h>

#include <thread>

#include "GameService.h"
#include "Migrations.h"
#include "PgCluster.h"
#include "Report.h"
#include "RequestSigning.h"
#include "StoreFactory.h"
#include "TempDir.h"
#include "storage/StorageData.h"

namespace server_test {
namespace {

using server::GameService;
using server::GameStore;

constexpr const char* kKey = "cupful-local-dev";
constexpr const char* kAccountKey = "0123456789abcdef0123456789abcdef";

enum class Kind { Sqlite, Postgres };

// Each TEST_P body runs once per Kind. The fixture hides which store is behind it: the tests see
// only the GameStore interface and the string db, from which more handles can be opened.
class StoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::Postgres) {
      // Without a running cluster the PostgreSQL cases are skipped with the reason, while the
      // SQLite ones still run.
      if (!PgCluster::Shared().Up()) GTEST_SKIP() << PgCluster::Shared().Why();
      // The tests count accounts and rows from zero, so each needs a database of its own.
      db = PgCluster::Shared().NewDatabase();
      ASSERT_FALSE(db.empty());
    } else {
      db = temp.File("server.db");
    }
    store = Open();
    ASSERT_TRUE(store);
  }

  // Another handle on the same database, as another server instance has.
  std::unique_ptr<GameStore> Open(int* applied = nullptr) {
    // OpenStore also brings the schema up to date; applied, when given, receives the number of
    // migrations this call ran.
    std::string error;
    auto s = server::OpenStore(db, server::StoreUse::Serve, error, applied);
    EXPECT_TRUE(s) << error;
    return s;
  }

  bool Save(GameStore& s, const std::string& user, const std::string& device, const std::string& record) {
    std::string error;
    // The lambda's result decides the transaction: when SaveRecord returns false, the write is
    // undone and InTransaction returns false.
    const bool ok = s.InTransaction([&] { return s.SaveRecord(user, device, record, 1); }, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  std::optional<std::string> Load(GameStore& s, const std::string& user) {
    std::optional<std::string> out;
    std::string error;
    // A missing record is an empty optional from a transaction that succeeded, so a failing store
    // is reported here and not mistaken for "no such user".
    EXPECT_TRUE(s.InTransaction(
        [&] {
          out = s.LoadRecord(user);
          return true;
        },
        error))
        << error;
    return out;
  }

  std::optional<std::string> DeviceUser(GameStore& s, const std::string& device) {
    std::optional<std::string> out;
    std::string error;
    s.InTransaction(
        [&] {
          out = s.FindUserByDevice(device);
          return true;
        },
        error);
    return out;
  }

  // Declared before store and so destroyed after it: the SQLite handle is gone before the folder
  // object that holds its file.
  eng::test::TempDir temp;
  std::string db;
  std::unique_ptr<GameStore> store;
};

TEST_P(StoreTest, ARecordIsReplacedAndADeviceStaysWithItsFirstAccount) {
  ASSERT_TRUE(Save(*store, "u1", "d1", "{\"a\":1}"));
  // An empty device id names no device: the record is replaced and the link from d1 stays.
  ASSERT_TRUE(Save(*store, "u1", "", "{\"a\":2}"));
  // u2's record is stored although d1 already belongs to u1; only the link is refused, which is
  // why two accounts are counted below.
  ASSERT_TRUE(Save(*store, "u2", "d1", "{\"b\":1}"));
  EXPECT_EQ(Load(*store, "u1"), "{\"a\":2}");
  EXPECT_EQ(Load(*store, "nobody"), std::nullopt);
  EXPECT_EQ(DeviceUser(*store, "d1"), "u1");
  EXPECT_EQ(DeviceUser(*store, "d2"), std::nullopt);
  EXPECT_EQ(store->AccountCount(), 2);
}

TEST_P(StoreTest, ARefusedTransactionKeepsNothingAndIsNoStoreFailure) {
  std::string error;
  EXPECT_FALSE(store->InTransaction(
      [&] {
        // Both writes happen before the refusal, so the checks below see whether they were really
        // undone, the device link included.
        store->SaveRecord("u1", "d1", "{}", 1);
        store->AddLevelTime({"u1", 3, 1000, 1});
        return false;
      },
      error));
  // An empty error is how callers tell their own refusal from a database that failed.
  EXPECT_EQ(error, "");
  EXPECT_EQ(store->AccountCount(), 0);
  EXPECT_EQ(DeviceUser(*store, "d1"), std::nullopt);
  EXPECT_TRUE(store->AllLevelTimes().empty());
}

TEST_P(StoreTest, FeedbackAndLevelTimesAreReadInTheOrderStored) {
  std::string error;
  ASSERT_TRUE(store->InTransaction(
      [&] {
        // The chain stops at the first failing write and returns false, which undoes the earlier
        // ones too. Newlines, quotes and non-ASCII text must come back unchanged.
        return store->AddFeedback({"u1", "too hard\n\"really\"", 5}) &&
               store->AddFeedback({"u2", "关卡太难", 6}) && store->AddLevelTime({"u1", 2, 900, 7}) &&
               store->AddLevelTime({"u2", 1, 400, 8});
      },
      error))
      << error;
  const auto feedback = store->AllFeedback();
  ASSERT_EQ(feedback.size(), 2u);
  EXPECT_EQ(feedback[0].text, "too hard\n\"really\"");
  EXPECT_EQ(feedback[1].text, "关卡太难");
  EXPECT_EQ(feedback[1].at, 6);
  const auto times = store->AllLevelTimes();
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].level, 2);
  // The second row has both the lower level and the shorter time, so sorting by either would swap
  // the two.
  EXPECT_EQ(times[1].timeMs, 400);
  EXPECT_EQ(times[1].userId, "u2");
}

// The database's own summary follows the report's rules: median the mean of the middle two
// for an even count, p90 by nearest rank, players counted once however often they won.
TEST_P(StoreTest, TheLevelSummaryIsTheReportsRule) {
  // Level 3 has median (2000 + 3000) / 2 = 2500 and three players for four wins. Level 7 has
  // median 55, and its p90 is the ninth of ten values, 90, not the outlier 1000. Level 12 holds
  // the largest 32-bit value, and its median, 1073741823.5, needs a fraction.
  struct Case {
    int level;
    std::vector<std::pair<const char*, int>> wins;
  } cases[] = {
      {1, {{"a", 4000}}},
      {2, {{"a", 9000}, {"b", 1000}, {"c", 5000}}},
      {3, {{"a", 1000}, {"a", 2000}, {"b", 3000}, {"c", 4000}}},
      {7,
       {{"a", 10},
        {"b", 20},
        {"c", 30},
        {"d", 40},
        {"e", 50},
        {"f", 60},
        {"g", 70},
        {"h", 80},
        {"i", 90},
        {"j", 1000}}},
      {12, {{"a", 0}, {"a", 2147483647}}},
  };
  std::vector<server::LevelTimeRow> rows;
  std::string error;
  ASSERT_TRUE(store->InTransaction(
      [&] {
        for (const Case& c : cases)
          for (const auto& [user, ms] : c.wins) {
            // The same rows are kept in memory, so SummariseLevels can work out the expected
            // figures independently of the database's query.
            rows.push_back({user, c.level, ms, 1});
            if (!store->AddLevelTime(rows.back())) return false;
          }
        return true;
      },
      error))
      << error;
  const auto summary = store->LevelSummary(error);
  ASSERT_TRUE(summary) << error;
  const auto expected = server::SummariseLevels(rows);
  ASSERT_EQ(summary->size(), expected.size());
  // Rows are compared by position, so the database must also return the levels in the report's
  // order.
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(expected[i].level));
    EXPECT_EQ((*summary)[i].level, expected[i].level);
    EXPECT_EQ((*summary)[i].wins, expected[i].wins);
    EXPECT_DOUBLE_EQ((*summary)[i].medianMs, expected[i].medianMs);
    EXPECT_EQ((*summary)[i].p90Ms, expected[i].p90Ms);
    EXPECT_EQ((*summary)[i].players, expected[i].players);
  }
  // Checks the reference itself, at level 3: if both sides counted wins instead of players, they
  // would agree on 4 and the loop would pass.
  EXPECT_EQ(expected[2].players, 3);
  EXPECT_EQ(server::FormatCsv(*summary), server::FormatCsv(expected));
}

TEST_P(StoreTest, MigrationsRunTwiceAreANoOp) {
  ASSERT_TRUE(Save(*store, "u1", "d1", "{\"kept\":true}"));
  // Starts at -1, so the 0 expected below must have been written by OpenStore.
  int applied = -1;
  // The first handle stays open, as when a second instance starts beside a running one.
  auto again = Open(&applied);
  ASSERT_TRUE(again);
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(Load(*again, "u1"), "{\"kept\":true}");
  EXPECT_TRUE(Save(*again, "u2", "d2", "{}"));
  std::string error;
  EXPECT_TRUE(again->Ping(error)) << error;
}

// Two instances (two stores on one database) take uploads for one account at once: every
// upload is merged with what the other had committed, so the record kept is the one with the
// most progress, whatever the order.
TEST_P(StoreTest, ConcurrentMergesForOneAccountLoseNeither) {
  auto other = Open();
  ASSERT_TRUE(other);
  GameService one(*store, kKey, kAccountKey);
  GameService two(*other, kKey, kAccountKey);
  StorageData first;
  first.deviceId = "device-0";
  first.platform = "android";
  first.maxLevel = 1;
  first.curLevel = 1;
  const std::string body = ToJson(first);
  // This first login creates the account; its answer supplies the id and secret that both threads
  // sign with.
  const server::Answer created = CallService(one, "login", body, SignRequest("login", body, kKey));
  ASSERT_EQ(created.code, 1) << created.reason;
  StorageData held;
  std::string error;
  ASSERT_TRUE(FromJson(created.data, held, error));
  const std::string userId = held.userId;
  const std::string secret = created.secret;
  constexpr int kUploads = 60;
  // Counted by both threads, hence atomic.
  std::atomic<int> refused{0};
  auto upload = [&](GameService& service, int parity) {
    for (int i = 1; i <= kUploads; ++i) {
      StorageData r = first;
      r.userId = userId;
      r.deviceId = "device-" + std::to_string(parity + 1);
      // Parity 0 sends the even levels 2 to 120 and parity 1 the odd levels 3 to 121, so no two
      // uploads tie and the highest is known in advance.
      r.maxLevel = 2 * i + parity;
      r.curLevel = r.maxLevel;
      const std::string text = ToJson(r);
      const server::Answer a = CallService(service, "login", text, SignRequest("login", text, kKey, secret));
      if (a.code != 1) ++refused;
    }
  };
  // std::thread copies its arguments, so the services are passed through std::ref to reach the
  // lambda's reference parameter.
  std::thread a(upload, std::ref(one), 0);
  std::thread b(upload, std::ref(two), 1);
  a.join();
  b.join();
  // An upload behind the stored progress is still answered with code 1; it just does not replace
  // the record.
  EXPECT_EQ(refused.load(), 0);
  const auto stored = Load(*store, userId);
  ASSERT_TRUE(stored);
  StorageData kept;
  ASSERT_TRUE(FromJson(*stored, kept, error)) << error;
  // 2 * 60 + 1 = 121. A merge against an outdated read could let a lower level overwrite it.
  EXPECT_EQ(kept.maxLevel, 2 * kUploads + 1);
  // device-1 and device-2 named the account's id with its proof, so neither made an account of its
  // own.
  EXPECT_EQ(store->AccountCount(), 1);
}

// Two instances meet a new device at once: one account is made, and both answer with it.
TEST_P(StoreTest, OneNewDeviceOnTwoInstancesAtOnceGetsOneAccount) {
  auto other = Open();
  ASSERT_TRUE(other);
  GameService one(*store, kKey, kAccountKey);
  GameService two(*other, kKey, kAccountKey);
  // One round may miss the race, so ten are run, each with a device id neither instance has seen.
  for (int round = 0; round < 10; ++round) {
    StorageData r;
    r.deviceId = "new-device-" + std::to_string(round);
    r.platform = "android";
    r.maxLevel = 1;
    r.curLevel = 1;
    const std::string body = ToJson(r);
    // Each thread writes its own slot and both are read only after the joins, so no lock is
    // needed.
    server::Answer answers[2];
    std::thread a([&] { answers[0] = CallService(one, "login", body, SignRequest("login", body, kKey)); });
    std::thread b([&] { answers[1] = CallService(two, "login", body, SignRequest("login", body, kKey)); });
    a.join();
    b.join();
    StorageData x;
    StorageData y;
    std::string error;
    ASSERT_EQ(answers[0].code, 1) << answers[0].reason;
    ASSERT_EQ(answers[1].code, 1) << answers[1].reason;
    ASSERT_TRUE(FromJson(answers[0].data, x, error));
    ASSERT_TRUE(FromJson(answers[1].data, y, error));
    EXPECT_EQ(x.userId, y.userId) << "round " << round;
  }
  // Ten rounds leave ten accounts; a device registered twice would push the count higher.
  EXPECT_EQ(store->AccountCount(), 10);
}

// The name generator makes test names end in /Sqlite or /Postgres instead of /0 or /1, so one
// store's cases can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(BothStores, StoreTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const ::testing::TestParamInfo<Kind>& param) {
                           return param.param == Kind::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace server_test
