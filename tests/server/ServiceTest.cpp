#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameService.h"
#include "PlayerRecord.h"
#include "RequestSigning.h"
#include "Signing.h"
#include "SqliteStore.h"
#include "TempDir.h"
#include "storage/StorageData.h"

namespace server_test {
namespace {

using server::Answer;
using server::GameService;

constexpr const char* kKey = "cupful-local-dev";
constexpr const char* kAccountKey = "0123456789abcdef0123456789abcdef";

// A real SQLite store in a fresh folder and the service over it, with a clock the test sets.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store = server::SqliteStore::Open(temp.File("server.db"), error);
    ASSERT_TRUE(store) << error;
    service = std::make_unique<GameService>(*store, kKey, kAccountKey, [this] { return now; });
  }

  // Signed as the game signs, with the proof of `secret` when one is given.
  Answer Post(const std::string& endpoint, const std::string& body, const std::string& secret = "",
              const std::string& client = "127.0.0.1") {
    return CallService(*service, endpoint, body, SignRequest(endpoint, body, kKey, secret, now), client);
  }

  // A login that must be taken, with the proof of the account it names when we hold its
  // secret; the record the server now holds. A secret in the answer is kept.
  StorageData Login(const StorageData& record) {
    const auto known = secrets.find(record.userId);
    const Answer a = Post("login", ToJson(record), known == secrets.end() ? "" : known->second);
    EXPECT_EQ(a.code, 1) << a.reason;
    EXPECT_EQ(a.sum, server::CalcSum(a.data, kKey));
    StorageData held;
    std::string error;
    EXPECT_TRUE(FromJson(a.data, held, error)) << error;
    if (!a.secret.empty()) secrets[held.userId] = a.secret;
    return held;
  }

  std::string RecordOf(const std::string& userId) {
    std::optional<std::string> text;
    std::string error;
    store->InTransaction(
        [&] {
          text = store->LoadRecord(userId);
          return true;
        },
        error);
    return text.value_or("");
  }

  // Adds up accounts, feedback and level times, so a result of 0 means that none of the three was
  // written.
  size_t Stored() {
    return static_cast<size_t>(store->AccountCount()) + store->AllFeedback().size() +
           store->AllLevelTimes().size();
  }

  eng::test::TempDir temp;
  std::unique_ptr<server::SqliteStore> store;
  std::unique_ptr<GameService> service;
  int64_t now = 1'800'000'000;
  std::map<std::string, std::string> secrets;
};

TEST_F(ServiceTest, ANewPlayerGetsARandom128BitId) {
  const StorageData a = Login(PlayerRecord("device-a"));
  const StorageData b = Login(PlayerRecord("device-b"));
  EXPECT_TRUE(std::regex_match(a.userId, std::regex("[0-9a-f]{32}"))) << a.userId;
  EXPECT_NE(a.userId, b.userId);
  EXPECT_EQ(store->AccountCount(), 2);
  EXPECT_TRUE(std::regex_match(secrets[a.userId], std::regex("[0-9a-f]{32}")));
  EXPECT_NE(secrets[a.userId], secrets[b.userId]);
}

// A reinstalled device (a new record, no id) is found by its device id and gets its progress back.
TEST_F(ServiceTest, TheSameDeviceFindsItsAccount) {
  StorageData first = Login(PlayerRecord("device-a", 1));
  first.maxLevel = 7;
  first.coin = 40;
  Login(first);
  const std::string secret = secrets[first.userId];
  secrets.clear();
  const StorageData again = Login(PlayerRecord("device-a", 1));
  EXPECT_EQ(again.userId, first.userId);
  // The reinstalled game gets the account's secret again.
  EXPECT_EQ(secrets[first.userId], secret);
  EXPECT_EQ(again.maxLevel, 7);
  EXPECT_EQ(again.coin, 40);
  EXPECT_EQ(store->AccountCount(), 1);
}

TEST_F(ServiceTest, AKnownIdFindsItsAccountFromAnotherDevice) {
  StorageData first = Login(PlayerRecord("device-a", 3));
  const StorageData other = Login(PlayerRecord("device-b", 1, first.userId));
  EXPECT_EQ(other.userId, first.userId);
  EXPECT_EQ(other.maxLevel, 3);
  // The second device is linked to the account from now on.
  EXPECT_EQ(Login(PlayerRecord("device-b")).userId, first.userId);
}

TEST_F(ServiceTest, AnUnknownIdIsNotTakenOnTrust) {
  const StorageData held = Login(PlayerRecord("device-a", 1, "made-up-id"));
  EXPECT_NE(held.userId, "made-up-id");
  EXPECT_EQ(held.userId.size(), 32u);
}

// The incoming record replaces the stored one unless the stored one shows more progress.
TEST_F(ServiceTest, TheMoreProgressedRecordIsKept) {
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
    StorageData stored = Login(PlayerRecord("device-" + std::string(c.what), 5));
    stored.coin = 10;
    stored.elementList = {2, 3};
    stored.bgList = {2};
    stored.buyIdList = {1};
    stored.buyTimeList = {100};
    Login(stored);
    StorageData incoming = stored;
    c.change(incoming);
    const StorageData held = Login(incoming);
    EXPECT_EQ(held, c.storedKept ? stored : incoming);
  }
}

// Refusals answer code 0 with a reason and store nothing.
TEST_F(ServiceTest, RefusalsStoreNothing) {
  const std::string record = ToJson(PlayerRecord("device-a"));
  const std::string sum = server::CalcSum(record, kKey);
  std::string upper = sum;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto recordWith = [](const char* key, const nlohmann::json& value) {
    nlohmann::json j = nlohmann::json::parse(ToJson(PlayerRecord("device-x")));
    j[key] = value;
    return j.dump();
  };
  struct Case {
    const char* what;
    std::string endpoint;
    std::string body;
    std::function<void(SignedHeaders&)> spoil;  // none: signed as the game signs
    std::string reason;
  } cases[] = {
      {"a wrong checksum", "login", record, [](SignedHeaders& h) { h.sum = std::string(32, '0'); },
       "bad checksum"},
      {"an upper-case checksum", "login", record, [&](SignedHeaders& h) { h.sum = upper; }, "bad checksum"},
      {"no time", "login", record, [](SignedHeaders& h) { h.time.clear(); }, "time and nonce"},
      {"a time that is no number", "login", record, [](SignedHeaders& h) { h.time = "12x"; },
       "time and nonce"},
      {"no nonce", "login", record, [](SignedHeaders& h) { h.nonce.clear(); }, "time and nonce"},
      {"a wrong signature", "login", record, [](SignedHeaders& h) { h.sign = std::string(64, 'a'); },
       "bad signature"},
      {"a signature for another endpoint", "login", record,
       [&](SignedHeaders& h) { h = SignRequest("suggest", record, kKey, "", 1'800'000'000); },
       "bad signature"},
      {"a body over 64 KiB", "login", record + std::string(64 * 1024, ' '), nullptr, "request body over"},
      {"not JSON", "login", "{nope", nullptr, "not a player record"},
      {"a level as text", "login", recordWith("maxLevel", "5"), nullptr, "maxLevel"},
      {"negative coins", "login", recordWith("coin", -5), nullptr, "coin"},
      {"a level out of range", "login", recordWith("curLevel", 2'000'000), nullptr, "curLevel"},
      {"a list over 100 entries", "login", recordWith("elementList", std::vector<int>(101, 2)), nullptr,
       "elementList"},
      {"feedback over 4 KiB", "suggest",
       nlohmann::json{{"userId", ""}, {"suggest", std::string(4 * 1024 + 1, 'a')}}.dump(), nullptr,
       "suggest"},
      {"empty feedback", "suggest", R"({"userId":"","suggest":""})", nullptr, "suggest"},
      {"feedback without text", "suggest", R"({"userId":""})", nullptr, "suggest"},
      {"feedback without an account", "suggest", R"({"userId":"","suggest":"hi"})", nullptr,
       "no such account"},
      {"feedback from an unknown account", "suggest", R"({"userId":"nobody","suggest":"hi"})", nullptr,
       "no such account"},
      {"level 0", "BiLevelTime", R"({"userId":"","level":0,"time":5})", nullptr, "level"},
      {"a negative time", "BiLevelTime", R"({"userId":"","level":3,"time":-1})", nullptr, "time"},
      {"a level time from an unknown account", "BiLevelTime", R"({"userId":"nobody","level":3,"time":5})",
       nullptr, "no such account"},
      {"an unknown endpoint", "admin", "{}", nullptr, "unknown endpoint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignedHeaders h = SignRequest(c.endpoint, c.body, kKey, "", now);
    if (c.spoil) c.spoil(h);
    const Answer a = CallService(*service, c.endpoint, c.body, h);
    EXPECT_EQ(a.code, 0);
    EXPECT_NE(a.reason.find(c.reason), std::string::npos) << a.reason;
    EXPECT_EQ(Stored(), 0u);
    EXPECT_EQ(server::AnswerBody(a), nlohmann::json({{"code", 0}, {"reason", a.reason}}).dump());
  }
  // No checksum header at all.
  SignedHeaders h = SignRequest("login", record, kKey, "", now);
  server::Request unsigned_;
  unsigned_.endpoint = "login";
  unsigned_.body = record;
  unsigned_.time = h.time;
  unsigned_.nonce = h.nonce;
  unsigned_.sign = h.sign;
  EXPECT_EQ(service->Handle(unsigned_).reason, "bad checksum");
  EXPECT_EQ(Stored(), 0u);
}

// Knowing an account's id (and the key every game ships with) is not enough to read it,
// overwrite it or speak for it: that takes the secret the account's own device was given.
TEST_F(ServiceTest, AccountsOnlyTheirOwnerCanTouch) {
  StorageData a = PlayerRecord("device-a", 7);
  a.coin = 300;
  a = Login(a);
  const std::string heldBefore = RecordOf(a.userId);
  const StorageData x = Login(PlayerRecord("device-x"));
  StorageData attack = PlayerRecord("device-b", 50, a.userId);
  struct Case {
    const char* what;
    std::string endpoint;
    std::string body;
    std::string secret;
  } cases[] = {
      {"a login naming A without a proof", "login", ToJson(attack), ""},
      {"a login naming A with another account's proof", "login", ToJson(attack), secrets[x.userId]},
      {"a login naming A with a made-up proof", "login", ToJson(attack), std::string(32, 'f')},
      {"feedback as A", "suggest", nlohmann::json{{"userId", a.userId}, {"suggest", "spam"}}.dump(), ""},
      {"a level time as A", "BiLevelTime",
       nlohmann::json{{"userId", a.userId}, {"level", 3}, {"time", 1}}.dump(), secrets[x.userId]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer answer = Post(c.endpoint, c.body, c.secret);
    EXPECT_EQ(answer.code, 0);
    EXPECT_NE(answer.reason.find("proof"), std::string::npos) << answer.reason;
    EXPECT_TRUE(answer.data.empty());
    EXPECT_TRUE(answer.secret.empty());
  }
  EXPECT_EQ(RecordOf(a.userId), heldBefore);
  EXPECT_TRUE(store->AllFeedback().empty());
  EXPECT_TRUE(store->AllLevelTimes().empty());
  // Device B did not become A's.
  EXPECT_NE(Login(PlayerRecord("device-b")).userId, a.userId);
  // With the proof, A's own requests are taken.
  EXPECT_EQ(
      Post("suggest", nlohmann::json{{"userId", a.userId}, {"suggest", "hi"}}.dump(), secrets[a.userId]).code,
      1);
}

// A device stays with the account it was first linked to: another account, even with its
// own proof, cannot take it over, so the device's next restore still finds its own account.
TEST_F(ServiceTest, ADeviceLinkToAnotherAccountNeedsItsProof) {
  const StorageData a = Login(PlayerRecord("device-a", 4));
  const StorageData x = Login(PlayerRecord("device-x"));
  Login(PlayerRecord("device-a", 1, x.userId));
  const StorageData restored = Login(PlayerRecord("device-a"));
  EXPECT_EQ(restored.userId, a.userId);
  EXPECT_EQ(restored.maxLevel, 4);
  // A device that is linked to no account yet is linked by a proven request.
  Login(PlayerRecord("device-new", 1, x.userId));
  EXPECT_EQ(Login(PlayerRecord("device-new")).userId, x.userId);
}

// A record from before the secrets (an id, no proof) is taken from the device the account
// is linked to, and gets its secret.
TEST_F(ServiceTest, AnAccountsOwnDeviceGetsItsSecretBack) {
  const StorageData a = Login(PlayerRecord("device-a", 4));
  const std::string secret = secrets[a.userId];
  secrets.clear();
  const StorageData again = Login(PlayerRecord("device-a", 5, a.userId));
  EXPECT_EQ(again.maxLevel, 5);
  EXPECT_EQ(secrets[a.userId], secret);
}

TEST_F(ServiceTest, ReplayedAndStaleRequestsAreRefused) {
  StorageData a = Login(PlayerRecord("device-r", 3));
  a.coin = 1;
  const std::string old = ToJson(a);
  const SignedHeaders first = SignRequest("login", old, kKey, secrets[a.userId], now);
  ASSERT_EQ(CallService(*service, "login", old, first).code, 1);
  a.coin = 5000;
  Login(a);
  now += 60;
  const Answer replayed = CallService(*service, "login", old, first);
  EXPECT_EQ(replayed.code, 0);
  EXPECT_EQ(replayed.reason, "replayed request");
  EXPECT_NE(RecordOf(a.userId).find("\"coin\":5000"), std::string::npos);
  for (int64_t offset : {-301, 301}) {
    SCOPED_TRACE(offset);
    const Answer stale =
        CallService(*service, "login", old, SignRequest("login", old, kKey, secrets[a.userId], now + offset));
    EXPECT_EQ(stale.code, 0);
    EXPECT_NE(stale.reason.find("from the server's"), std::string::npos) << stale.reason;
  }
  // Long after, the nonce is forgotten, but the request is too old anyway.
  now += 3600;
  EXPECT_NE(CallService(*service, "login", old, first).reason.find("from the server's"), std::string::npos);
  EXPECT_NE(RecordOf(a.userId).find("\"coin\":5000"), std::string::npos);
}

TEST_F(ServiceTest, FloodsAreAnswered429AndStoreNothing) {
  const server::RateRules rules;
  service = std::make_unique<GameService>(
      *store, kKey, kAccountKey, [this] { return now; }, &rules);
  int made = 0;
  Answer refused;
  for (int i = 0; i < 50; ++i) {
    const Answer a = Post("login", ToJson(PlayerRecord("flood-" + std::to_string(i))), "", "10.0.0.1");
    if (a.code == 1)
      ++made;
    else
      refused = a;
  }
  EXPECT_EQ(made, static_cast<int>(rules.accountsPerAddress.burst));
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.reason, "rate limit: too many accounts from this address; try again later");
  EXPECT_EQ(store->AccountCount(), made);
  // Another address is not held back; the first one gets more as time passes.
  EXPECT_EQ(Post("login", ToJson(PlayerRecord("other")), "", "10.0.0.2").code, 1);
  now += 60;
  EXPECT_EQ(Post("login", ToJson(PlayerRecord("later")), "", "10.0.0.1").code, 1);

  const StorageData a = Login(PlayerRecord("device-f"));
  size_t taken = 0;
  for (int i = 0; i < 20; ++i)
    taken +=
        Post("suggest", nlohmann::json{{"userId", a.userId}, {"suggest", "x" + std::to_string(i)}}.dump(),
             secrets[a.userId], "10.0.0.3")
            .code == 1;
  EXPECT_EQ(taken, static_cast<size_t>(rules.feedbackPerAccount.burst));
  EXPECT_EQ(store->AllFeedback().size(), taken);
}

TEST_F(ServiceTest, FeedbackAndLevelTimesAreStoredAsSent) {
  const StorageData u1 = Login(PlayerRecord("device-u1"));
  const std::string secret = secrets[u1.userId];
  const std::string text = "关卡太难了 \"quoted\"\nsecond line";
  ASSERT_EQ(Post("suggest", nlohmann::json{{"userId", u1.userId}, {"suggest", text}}.dump(), secret).code, 1);
  now += 5;
  const Answer a = Post("BiLevelTime",
                        nlohmann::json{{"userId", u1.userId}, {"level", 12}, {"time", 61234}}.dump(), secret);
  ASSERT_EQ(a.code, 1);
  EXPECT_EQ(a.data, "");
  const auto feedback = store->AllFeedback();
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0].userId, u1.userId);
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
  std::atomic<int> good{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i)
        if (Post("login", ToJson(PlayerRecord("dev-" + std::to_string(t) + "-" + std::to_string(i)))).code ==
            1)
          ++good;
    });
  for (auto& th : threads) th.join();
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
