/*
 * Checks how tickets, bought with coins or given free, turn into ad-free seconds. The tests start
 * a storage manager on a fresh store, move the clock and read back playerData and the time left.
 * Two parallel lists carry the tickets, ids in one and Unix times in the other, and a shared index
 * makes one ticket. The last test starts from records whose lists do not match.
 */
#include <gtest/gtest.h>

#include <string>

#include "StorageTestEnv.h"
#include "app/Common.h"

namespace storage_test {
namespace {

// Equals the time StorageEnv::SetUp puts on the clock, so a purchase made before any SetNow is
// stamped kStart.
constexpr int64_t kStart = 1'700'000'000;

using TicketTest = StorageEnv;

TEST_F(TicketTest, TwoTicketsSixtySecondsApartReportTheFirstStillRunning) {
  StorageManager& storage = Boot();
  storage.SetCoin(2 * 399);
  ASSERT_TRUE(storage.BuyTicket(GoodId::Ticket1));
  SetNow(kStart + 60);
  ASSERT_TRUE(storage.BuyTicket(GoodId::Ticket1));
  EXPECT_EQ(storage.playerData.coin, 0);
  EXPECT_EQ(storage.playerData.buyIdList, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(storage.playerData.buyTimeList, (std::vector<int32_t>{kStart, kStart + 60}));

  struct Case {
    int64_t at;
    int32_t left;
  };
  // A Ticket1 lasts 600 seconds from its own purchase, so these two end at +600 and +660; each row
  // is the end of the earlier one still running, minus `at`.
  const Case cases[] = {
      {kStart + 60, 540},                      // the first ticket's time, not the sum
      {kStart + 599, 1},  {kStart + 600, 60},  // the first has ended: the second's time
      {kStart + 659, 1},  {kStart + 660, 0},
  };
  for (const Case& c : cases) {
    SetNow(c.at);
    EXPECT_EQ(storage.GetNoAdLeftTime(), c.left) << "at +" << c.at - kStart;
  }
}

TEST_F(TicketTest, BuyTicketChargesTheTablePriceAndRefusesWhenShort) {
  StorageManager& storage = Boot();
  struct Case {
    GoodId id;
    int32_t coins;
    bool bought;
    int32_t coinsAfter;
  };
  // Ticket4 costs 1566, so the exact sum is enough and one coin less is refused; Ticket2 costs
  // 1000 - 204 = 796.
  const Case cases[] = {
      {GoodId::Ticket4, 1566, true, 0},
      {GoodId::Ticket4, 1565, false, 1565},
      {GoodId::Ticket2, 1000, true, 204},
      {GoodId::Ticket3, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    storage.SetCoin(c.coins);
    storage.playerData.buyIdList.clear();
    storage.playerData.buyTimeList.clear();
    // Runs between the setup and the purchase because a refused case expects needSave to be false
    // afterwards.
    Frame();
    eng::LogCapture log;

    EXPECT_EQ(storage.BuyTicket(c.id), c.bought);
    EXPECT_EQ(storage.playerData.coin, c.coinsAfter);
    EXPECT_EQ(storage.playerData.buyIdList.size(), c.bought ? 1u : 0u);
    EXPECT_EQ(storage.needSave, c.bought);
    EXPECT_EQ(log.ContainsSubstring("Oops, not enough coins"), !c.bought);
  }
}

TEST_F(TicketTest, UnknownTicketIdIsRefusedWithoutCharge) {
  StorageManager& storage = Boot();
  storage.SetCoin(5000);
  Frame();
  eng::LogCapture log;
  // 5000 coins cover every price used above, so only the id can cause the refusal.
  EXPECT_FALSE(storage.BuyTicket(7));
  EXPECT_EQ(storage.playerData.coin, 5000);
  EXPECT_TRUE(storage.playerData.buyIdList.empty());
  EXPECT_FALSE(storage.needSave);
  EXPECT_TRUE(log.ContainsSubstring("7"));
}

TEST_F(TicketTest, FreeTicketRunsFromNowWithoutCoins) {
  StorageManager& storage = Boot();
  storage.BuyTicketFree(GoodId::Ticket1);
  EXPECT_EQ(storage.playerData.coin, 0);
  EXPECT_TRUE(storage.needSave);
  SetNow(kStart + 100);
  EXPECT_EQ(storage.GetNoAdLeftTime(), 500);
}

// Records stored by another build or sent by the server may pair ids and times badly.
TEST_F(TicketTest, MalformedTicketListsGrantNothingAndNewTicketsStillPair) {
  struct Case {
    const char* label;
    std::string stored;
    int32_t leftBefore;
    std::vector<int32_t> idsAfter, timesAfter;
  };
  const std::string t = std::to_string(kStart);
  // A missing time is filled with 0, long expired, so the new ticket's time lands at its own id's
  // index: ids 1, 2 with one time become kStart, 0, kStart after buying 3. A surplus time is
  // dropped for the same reason, and an unknown id stays listed but grants nothing.
  const Case cases[] = {
      {"time list shorter",
       R"({"buyIdList":[1,2],"buyTimeList":[)" + t + "]}",
       600,
       {1, 2, 3},
       {int32_t(kStart), 0, int32_t(kStart)}},
      {"time list empty", R"({"buyIdList":[4]})", 0, {4, 3}, {0, int32_t(kStart)}},
      {"unknown id",
       R"({"buyIdList":[9],"buyTimeList":[)" + t + "]}",
       0,
       {9, 3},
       {int32_t(kStart), int32_t(kStart)}},
      {"time list longer", R"({"buyIdList":[],"buyTimeList":[)" + t + "]}", 0, {3}, {int32_t(kStart)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    eng::Prefs::DeleteAll();
    StorageManager storage;
    eng::Prefs::SetString("player_data", c.stored);
    storage.Init();
    EXPECT_EQ(storage.GetNoAdLeftTime(), c.leftBefore);

    storage.BuyTicketFree(GoodId::Ticket3);
    EXPECT_EQ(storage.playerData.buyIdList, c.idsAfter);
    EXPECT_EQ(storage.playerData.buyTimeList, c.timesAfter);
    EXPECT_GT(storage.GetNoAdLeftTime(), 0) << "the new ticket runs";
  }
}

}  // namespace
}  // namespace storage_test
