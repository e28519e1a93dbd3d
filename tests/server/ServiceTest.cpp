/*
 * Sends signed requests through GameService::Handle and checks both the answer and what the SQLite
 * store holds afterwards. The fixture signs each body with the key the service was given, so most
 * tests only build JSON; the refusal table calls Handle itself to send wrong or absent sums. Login
 * goes a step further and parses the returned record, which tests change and send back to act as a
 * returning player. The store has to be open before the service is built over it, and both last
 * for one test. Two tests run threads against that one store, and the signing test at the end
 * needs no fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameService.h"
#include "Signing.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "storage/StorageData.h"

namespace server_test {
namespace {

using server::Answer;
using server::GameService;

// The service and the tests' own CalcSum calls must share this key. The literal sum in SigningTest
// belongs to it too, so a new key needs a new literal there.
constexpr const char* kKey = "cupful-local-dev";

// A real SQLite store in a fresh folder and the service over it, with a clock the test sets.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store = server::SqliteStore::Open(temp.File("server.db"), error);
    ASSERT_TRUE(store) << error;
    // The lambda reads the member at each call, so a test moves the service's time by assigning to
    // now.
    service = std::make_unique<GameService>(*store, kKey, [this] { return now; });
  }

  Answer Post(const std::string& endpoint, const std::string& body) {
    const std::string sum = server::CalcSum(body, kKey);
    return service->Handle(endpoint, body, &sum);
  }

  // A login that must be taken; the record the server now holds.
  StorageData Login(const StorageData& record) {
    // EXPECT is used throughout because ASSERT can't return from a function with a result. After a
    // refusal the caller still gets a record, just not a meaningful one.
    const Answer a = Post("login", ToJson(record));
    EXPECT_EQ(a.code, 1) << a.reason;
    // Answers are signed as well: the sum covers the data string alone, under the same key as
    // requests.
    EXPECT_EQ(a.sum, server::CalcSum(a.data, kKey));
    StorageData held;
    std::string error;
    EXPECT_TRUE(FromJson(a.data, held, error)) << error;
    return held;
  }

  // An empty userId is how a device without an account logs in. curLevel follows maxLevel so the
  // record agrees with itself.
  static StorageData Record(const std::string& deviceId, int maxLevel = 1, const std::string& userId = "") {
    StorageData r;
    r.deviceId = deviceId;
    r.userId = userId;
    r.platform = "android";
    r.maxLevel = maxLevel;
    r.curLevel = maxLevel;
    return r;
  }

  // Adds up accounts, feedback and level times, so a result of 0 means that none of the three was
  // written.
  size_t Stored() {
    return static_cast<size_t>(store->AccountCount()) + store->AllFeedback().size() +
           store->AllLevelTimes().size();
  }

  // Members are destroyed in reverse order: the service, then the store it uses, then the folder
  // holding the database file. Keep this order.
  eng::test::TempDir temp;
  std::unique_ptr<server::SqliteStore> store;
  std::unique_ptr<GameService> service;
  int64_t now = 1'800'000'000;
};

TEST_F(ServiceTest, ANewPlayerGetsARandom128BitId) {
  const StorageData a = Login(Record("device-a"));
  const StorageData b = Login(Record("device-b"));
  // regex_match has to cover the whole string: 32 hex digits of 4 bits each make the 128 bits.
  EXPECT_TRUE(std::regex_match(a.userId, std::regex("[0-9a-f]{32}"))) << a.userId;
  EXPECT_NE(a.userId, b.userId);
  EXPECT_EQ(store->AccountCount(), 2);
}

// A reinstalled device (a new record, no id) is found by its device id and gets its progress back.
TEST_F(ServiceTest, TheSameDeviceFindsItsAccount) {
  StorageData first = Login(Record("device-a", 1));
  first.maxLevel = 7;
  first.coin = 40;
  Login(first);
  // Level 1 is behind the stored level 7, so the stored record wins and brings its 40 coins along.
  const StorageData again = Login(Record("device-a", 1));
  EXPECT_EQ(again.userId, first.userId);
  EXPECT_EQ(again.maxLevel, 7);
  EXPECT_EQ(again.coin, 40);
  EXPECT_EQ(store->AccountCount(), 1);
}

TEST_F(ServiceTest, AKnownIdFindsItsAccountFromAnotherDevice) {
  StorageData first = Login(Record("device-a", 3));
  // The id picks the account although the device is new to it, and level 3 beats the incoming
  // level 1.
  const StorageData other = Login(Record("device-b", 1, first.userId));
  EXPECT_EQ(other.userId, first.userId);
  EXPECT_EQ(other.maxLevel, 3);
  // The second device is linked to the account from now on.
  EXPECT_EQ(Login(Record("device-b")).userId, first.userId);
}

TEST_F(ServiceTest, AnUnknownIdIsNotTakenOnTrust) {
  const StorageData held = Login(Record("device-a", 1, "made-up-id"));
  EXPECT_NE(held.userId, "made-up-id");
  EXPECT_EQ(held.userId.size(), 32u);
}

// The incoming record replaces the stored one unless the stored one shows more progress.
TEST_F(ServiceTest, TheMoreProgressedRecordIsKept) {
  // Each change is made to a copy of the stored record. The losing rows also set 999 coins, which
  // shows that the records aren't merged: when the stored one is kept, its 10 coins stay too.
  struct Case {
    const char* what;
    std::function<void(StorageData&)> change;
    bool storedKept;
  } cases[] = {
      {"same progress, more coins: the device's coins count", [](StorageData& r) { r.coin = 999; }, false},
      {"a higher level wins", [](StorageData& r) { r.maxLevel = 9; }, false},
      {"a lower level loses",
       [](StorageData& r) {
         r.maxLevel = 4;
         r.coin = 999;
       },
       true},
      {"fewer cup skins lose",
       [](StorageData& r) {
         r.elementList = {2};
         r.coin = 999;
       },
       true},
      {"fewer tickets lose",
       [](StorageData& r) {
         // The two ticket lists are emptied together so that their lengths still agree.
         r.buyIdList = {};
         r.buyTimeList = {};
         r.coin = 999;
       },
       true},
      {"more backgrounds win",
       [](StorageData& r) {
         r.bgList = {2, 3, 4};
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's text goes into the device id, giving each row its own account in the shared
    // store.
    StorageData stored = Login(Record("device-" + std::string(c.what), 5));
    stored.coin = 10;
    stored.elementList = {2, 3};
    stored.bgList = {2};
    stored.buyIdList = {1};
    stored.buyTimeList = {100};
    // Makes this the held record before the real comparison. It carries the userId from the first
    // login, and so does the copy made from it.
    Login(stored);
    StorageData incoming = stored;
    c.change(incoming);
    const StorageData held = Login(incoming);
    EXPECT_EQ(held, c.storedKept ? stored : incoming);
  }
}

// Refusals answer code 0 with a reason and store nothing.
TEST_F(ServiceTest, RefusalsStoreNothing) {
  const std::string record = ToJson(Record("device-a"));
  const std::string sum = server::CalcSum(record, kKey);
  std::string upper = sum;
  // toupper is undefined for negative values, hence the cast. Only the letters a to f change, so
  // the case relies on the sum having at least one.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Edits the JSON instead of the struct, since a StorageData can't hold a level as text. The rest
  // of the record stays valid, leaving one key to blame.
  auto recordWith = [](const char* key, const nlohmann::json& value) {
    nlohmann::json j = nlohmann::json::parse(ToJson(Record("device-x")));
    j[key] = value;
    return j.dump();
  };
  // Each row is wrong in one way, often by the smallest step: 101 list entries against 100, 4097
  // bytes of feedback against 4096. The oversized body is padded with spaces, which JSON allows
  // after a value, so only its size can refuse it.
  struct Case {
    const char* what;
    std::string endpoint;
    std::string body;
    std::optional<std::string> checksum;  // none: signed correctly; "" stands for no header
    std::string reason;
  } cases[] = {
      {"a wrong checksum", "login", record, std::string(32, '0'), "bad checksum"},
      {"no checksum", "login", record, std::string(), "bad checksum"},
      {"an upper-case checksum", "login", record, upper, "bad checksum"},
      {"a body over 64 KiB", "login", record + std::string(64 * 1024, ' '), std::nullopt,
       "request body over"},
      {"not JSON", "login", "{nope", std::nullopt, "not a player record"},
      {"a level as text", "login", recordWith("maxLevel", "5"), std::nullopt, "maxLevel"},
      {"negative coins", "login", recordWith("coin", -5), std::nullopt, "coin"},
      {"a level out of range", "login", recordWith("curLevel", 2'000'000), std::nullopt, "curLevel"},
      {"a list over 100 entries", "login", recordWith("elementList", std::vector<int>(101, 2)), std::nullopt,
       "elementList"},
      {"feedback over 4 KiB", "suggest",
       nlohmann::json{{"userId", ""}, {"suggest", std::string(4 * 1024 + 1, 'a')}}.dump(), std::nullopt,
       "suggest"},
      {"empty feedback", "suggest", R"({"userId":"","suggest":""})", std::nullopt, "suggest"},
      {"feedback without text", "suggest", R"({"userId":""})", std::nullopt, "suggest"},
      {"level 0", "BiLevelTime", R"({"userId":"","level":0,"time":5})", std::nullopt, "level"},
      {"a negative time", "BiLevelTime", R"({"userId":"","level":3,"time":-1})", std::nullopt, "time"},
      {"an unknown endpoint", "admin", "{}", std::nullopt, "unknown endpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string good = server::CalcSum(c.body, kKey);
    const std::string* header = &good;
    // Without a checksum in the row the correct one stays; an empty one becomes a null pointer,
    // and any other is sent as it is.
    if (c.checksum) header = c.checksum->empty() ? nullptr : &*c.checksum;
    const Answer a = service->Handle(c.endpoint, c.body, header);
    EXPECT_EQ(a.code, 0);
    EXPECT_NE(a.reason.find(c.reason), std::string::npos) << a.reason;
    // The rows share one store, so a row that stored something would fail here and make the later
    // rows fail too.
    EXPECT_EQ(Stored(), 0u);
    // nlohmann::json sorts object keys, so the expected text has a fixed order, code before
    // reason.
    EXPECT_EQ(server::AnswerBody(a), nlohmann::json({{"code", 0}, {"reason", a.reason}}).dump());
  }
}

TEST_F(ServiceTest, FeedbackAndLevelTimesAreStoredAsSent) {
  // Non-ASCII text, quotes and a line break must survive both JSON escaping and the database.
  const std::string text = "关卡太难了 \"quoted\"\nsecond line";
  ASSERT_EQ(Post("suggest", nlohmann::json{{"userId", "u1"}, {"suggest", text}}.dump()).code, 1);
  // Moves the clock between the two posts, so the stored times must differ by 5 and each come from
  // its own request.
  now += 5;
  const Answer a = Post("BiLevelTime", R"({"userId":"u1","level":12,"time":61234})");
  ASSERT_EQ(a.code, 1);
  EXPECT_EQ(a.data, "");
  const auto feedback = store->AllFeedback();
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0].userId, "u1");
  EXPECT_EQ(feedback[0].text, text);
  EXPECT_EQ(feedback[0].at, 1'800'000'000);
  const auto times = store->AllLevelTimes();
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].level, 12);
  EXPECT_EQ(times[0].timeMs, 61234);
  EXPECT_EQ(times[0].at, 1'800'000'005);
}

// Uploads from many connections at once each land in their own account, none lost.
TEST_F(ServiceTest, ConcurrentLoginsAreEachKept) {
  std::vector<std::thread> threads;
  // Atomic because eight threads count into it. They take t by value, since the loop changes it
  // while they run.
  std::atomic<int> good{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i)
        if (Post("login", ToJson(Record("dev-" + std::to_string(t) + "-" + std::to_string(i)))).code == 1)
          ++good;
    });
  for (auto& th : threads) th.join();
  // 8 threads with 20 device ids each, no id used twice.
  EXPECT_EQ(good.load(), 160);
  EXPECT_EQ(store->AccountCount(), 160);
}

// Work committed together still stands or falls on its own: a refused piece undoes only
// itself, and every caller returns after the commit holding its work.
TEST_F(ServiceTest, WorkCommittedTogetherIsKeptOrUndoneEachOnItsOwn) {
  std::vector<std::thread> threads;
  std::atomic<int> kept{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        std::string error;
        // Neighbouring pieces alternate between kept and refused. Threads with an even t keep 13
        // of 25 and those with an odd t keep 12, 100 in all.
        const bool keep = (t + i) % 2 == 0;
        const bool ok = store->InTransaction(
            [&] {
              // The insert must come before keep: with the operands swapped, a refused piece would
              // write nothing and there would be nothing to undo.
              return store->AddFeedback({"u", std::to_string(t) + "/" + std::to_string(i), 0}) && keep;
            },
            error);
        EXPECT_EQ(ok, keep);
        if (ok) {
          ++kept;
          // Committed before the call returned: a fresh connection sees it.
          std::string openError;
          auto other = server::SqliteStore::Open(temp.File("server.db"), openError);
          bool seen = false;
          for (const auto& f : other->AllFeedback())
            seen = seen || f.text == std::to_string(t) + "/" + std::to_string(i);
          EXPECT_TRUE(seen);
        }
      }
    });
  for (auto& th : threads) th.join();
  const auto feedback = store->AllFeedback();
  EXPECT_EQ(static_cast<int>(feedback.size()), kept.load());
  // The text names its piece: "3/7" gives 3 + 7 = 10, even, so it was rightly kept. A row with an
  // odd sum would be a refused one that survived.
  for (const auto& f : feedback) {
    const int t = std::stoi(f.text.substr(0, f.text.find('/')));
    const int i = std::stoi(f.text.substr(f.text.find('/') + 1));
    EXPECT_EQ((t + i) % 2, 0) << f.text;
  }
}

TEST(SigningTest, ConstantTimeComparisonStillComparesEveryDigit) {
  const std::string sum = server::CalcSum("text", kKey);
  EXPECT_TRUE(server::SumMatches("text", kKey, sum));
  std::string last = sum;
  // Picks a digit that surely differs from the old one, so only the last position is wrong.
  last.back() = last.back() == '0' ? '1' : '0';
  EXPECT_FALSE(server::SumMatches("text", kKey, last));
  // The first 31 of 32 digits are right, but a prefix must not count as a match.
  EXPECT_FALSE(server::SumMatches("text", kKey, sum.substr(0, 31)));
  // A literal pins the algorithm itself. The other checks use CalcSum on both sides and would
  // still pass if it changed.
  EXPECT_EQ(server::CalcSum("", kKey), "62328aa34a8aa680b6915b6258629853");
}

}  // namespace
}  // namespace server_test
