/*
 * Tests the storage rules as plain functions on StorageData, with no manager or store involved.
 * The current time and the platform are passed in, so a result depends on the arguments alone. The
 * rules cover repairing a record, adding within 32 bits, finding the ad-free time left and
 * choosing between a local and a server record. The merge tests come last and show clamping,
 * repair and the choice of notice working together.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/StorageRules.h"

namespace {

TEST(RepairRecord, BringsLevelsAndSelectionsBackToPlayable) {
  struct Case {
    int32_t curLevel, maxLevel, curElement, curBg;
    int32_t wantCur, wantMax, wantElement, wantBg;
  };
  // A highest level below 1 becomes 1, and a current level below 1 moves up to the highest, so 0
  // of 5 gives 5 of 5. For 3 of 0 the highest becomes 1 first and the current level then drops to
  // it. Selections below 1 become 1, while 6 and 2 are kept.
  const Case cases[] = {
      {0, 5, 1, 1, /*->*/ 5, 5, 1, 1}, {0, 0, 1, 1, /*->*/ 1, 1, 1, 1},  {-2, -7, 1, 1, /*->*/ 1, 1, 1, 1},
      {3, 0, 1, 1, /*->*/ 1, 1, 1, 1}, {4, 9, 0, -3, /*->*/ 4, 9, 1, 1}, {4, 9, 6, 2, /*->*/ 4, 9, 6, 2},
  };
  for (const Case& c : cases) {
    StorageData data;
    data.curLevel = c.curLevel;
    data.maxLevel = c.maxLevel;
    data.curElement = c.curElement;
    data.curBg = c.curBg;
    // The stored platform is not kept: the one passed to RepairRecord replaces it.
    data.platform = "ios";
    RepairRecord(data, "other");
    const std::string label = "cur " + std::to_string(c.curLevel) + " max " + std::to_string(c.maxLevel);
    EXPECT_EQ(data.curLevel, c.wantCur) << label;
    EXPECT_EQ(data.maxLevel, c.wantMax) << label;
    EXPECT_EQ(data.curElement, c.wantElement) << label;
    EXPECT_EQ(data.curBg, c.wantBg) << label;
    EXPECT_EQ(data.platform, "other") << label;
  }
}

// Levels out of what play can reach were once kept, and the level build then unlocked every
// level up to the current one.
TEST(RepairRecord, CurrentLevelAboveTheHighestOrHighestBelowOneIsBroughtBack) {
  struct Case {
    int32_t curLevel, maxLevel;
    int32_t wantCur, wantMax;
  };
  // The current level is cut to the highest, so 12 of 9 gives 9 of 9, while an equal pair stays as
  // it is. The highest level itself has no upper bound here short of the int32 maximum.
  const Case cases[] = {
      {99999, 1, /*->*/ 1, 1},
      {3, -7, /*->*/ 1, 1},
      {12, 9, /*->*/ 9, 9},
      {9, 9, /*->*/ 9, 9},
      {1, 2147483647, /*->*/ 1, 2147483647},
  };
  for (const Case& c : cases) {
    StorageData data;
    data.curLevel = c.curLevel;
    data.maxLevel = c.maxLevel;
    RepairRecord(data, "other");
    const std::string label = "cur " + std::to_string(c.curLevel) + " max " + std::to_string(c.maxLevel);
    EXPECT_EQ(data.curLevel, c.wantCur) << label;
    EXPECT_EQ(data.maxLevel, c.wantMax) << label;
  }
}

TEST(SaturatingAdd, HoldsAtTheLimitsOfA32BitCount) {
  struct Case {
    int32_t a, b, want;
  };
  constexpr int32_t kMax = 2147483647;
  constexpr int32_t kMin = -kMax - 1;
  // The limit applies only to sums that do not fit: 2147483637 + 100 stops at the maximum, while
  // the maximum plus -1 still goes down by one. Operands of opposite sign give the plain sum.
  const Case cases[] = {
      {5, 7, 12},           {kMax - 10, 100, kMax}, {kMax, 1, kMax},    {kMax, kMax, kMax},
      {kMax, -1, kMax - 1}, {kMin + 3, -10, kMin},  {kMin, kMin, kMin}, {10, -30, -20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.want) << c.a << " + " << c.b;
  }
}

// The two lists are taken as given and may differ in length, which the tests on malformed records
// depend on.
StorageData WithTickets(std::vector<int32_t> ids, std::vector<int32_t> times) {
  StorageData data;
  data.buyIdList = std::move(ids);
  data.buyTimeList = std::move(times);
  return data;
}

TEST(NoAdLeftTime, FirstRunningTicketInPurchaseOrderDecides) {
  // Ticket1 runs 600 s from t=1000, a second Ticket1 600 s from t=1060.
  const StorageData data = WithTickets({1, 1}, {1000, 1060});
  struct Case {
    int32_t now;
    int left;
  };
  // The first ticket ends at 1000 + 600 = 1600 and no longer counts at that very second. The
  // second ends at 1660, so 60 seconds are left at 1600 and none at 1660.
  const Case cases[] = {
      {1000, 600}, {1500, 100}, {1599, 1}, {1600, 60},  // the first has ended: the second one's time
      {1659, 1},   {1660, 0},   {5000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoAdLeftTime(data, c.now), c.left) << "now " << c.now;
  }
}

TEST(NoAdLeftTime, TicketsDoNotAddUp) {
  // A long Ticket4 bought after a short Ticket1: the short one reports while it runs.
  const StorageData data = WithTickets({1, 4}, {1000, 1000});
  EXPECT_EQ(NoAdLeftTime(data, 1100), 500);
  // Ticket4 runs 2400 seconds from its own start at 1000, so 1800 are left at 1600. Its time
  // passes while the first ticket is the one reported.
  EXPECT_EQ(NoAdLeftTime(data, 1600), 1800);
}

TEST(NoAdLeftTime, MalformedServerEntriesGrantNothing) {
  struct Case {
    const char* label;
    StorageData data;
    int left;
  };
  // All cases are asked at time 1100. An unknown id is skipped without ending the search, so
  // Ticket2 behind id 0 still gives 1000 + 1200 - 1100 = 1100. An id without a time grants
  // nothing. In the last case start plus duration exceeds int32, so the sum needs a wider type
  // even though the result fits.
  const Case cases[] = {
      {"no tickets", WithTickets({}, {}), 0},
      {"unknown id", WithTickets({9}, {1000}), 0},
      {"unknown id before a known one", WithTickets({0, 2}, {1000, 1000}), 1100},
      {"time list shorter", WithTickets({1, 2}, {1000}), 500},
      {"time list empty", WithTickets({3}, {}), 0},
      {"time at the 32-bit end", WithTickets({1}, {2147483647}), 2147483147},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoAdLeftTime(c.data, 1100), c.left) << c.label;
  }
}

// Builds a fresh record on each call, so it can serve as the local side, as the base of the server
// side and as the reference for "unchanged".
StorageData LocalRecord() {
  StorageData data;
  data.userId = "user-1";
  data.maxLevel = 10;
  data.curLevel = 8;
  data.coin = 100;
  data.elementList = {2};
  data.bgList = {3};
  data.buyIdList = {1};
  data.buyTimeList = {500};
  return data;
}

TEST(ServerRecordWins, OnlyProgressOrAnotherAccountWins) {
  struct Case {
    const char* label;
    void (*change)(StorageData&);
    bool wins;
  };
  // The server wins with a higher maxLevel, a userId that is not exactly equal, or a longer list.
  // Lists are compared by length and not by content: buyTimeList {900} against {500} does not win,
  // while one extra entry does.
  const Case cases[] = {
      {"identical", [](StorageData&) {}, false},
      {"more coins", [](StorageData& s) { s.coin = 99999; }, false},
      {"other current level, skin, background and times",
       [](StorageData& s) {
         s.curLevel = 2;
         s.curElement = 5;
         s.curBg = 6;
         s.freeBgTime = 7;
         s.buyTimeList = {900};
       },
       false},
      {"lower highest level, shorter lists",
       [](StorageData& s) {
         s.maxLevel = 3;
         s.elementList.clear();
         s.bgList.clear();
       },
       false},
      {"higher highest level", [](StorageData& s) { s.maxLevel = 11; }, true},
      {"other userId", [](StorageData& s) { s.userId = "user-2"; }, true},
      {"userId differs only in case", [](StorageData& s) { s.userId = "USER-1"; }, true},
      {"userId empty", [](StorageData& s) { s.userId.clear(); }, true},
      {"more skins", [](StorageData& s) { s.elementList.push_back(4); }, true},
      {"more backgrounds", [](StorageData& s) { s.bgList.push_back(5); }, true},
      {"more ticket ids", [](StorageData& s) { s.buyIdList.push_back(2); }, true},
      {"more ticket times", [](StorageData& s) { s.buyTimeList.push_back(600); }, true},
  };
  for (const Case& c : cases) {
    StorageData server = LocalRecord();
    c.change(server);
    // The server record is the first argument here, whereas MergeServerRecord takes the local one
    // first. Both have the same type, so the compiler would not catch a swap.
    EXPECT_EQ(ServerRecordWins(server, LocalRecord()), c.wins) << c.label;
  }
}

// The notice is raised when the server's highest level is above the local 10, or when its current
// level had to be clamped to its own highest. Another account at 4 of 6 is therefore taken over
// silently, while 9 of 7 becomes 7 of 7 with a notice. For 3 of 0 the clamp gives 0 of 0, and the
// repair then lifts both to 1.
TEST(MergeServerRecord, ReplacesAndDecidesTheNotice) {
  struct Case {
    const char* label;
    int32_t serverCur, serverMax;
    const char* serverUser;
    bool replaced;
    MergeNotice notice;
    int32_t wantCur, wantMax;
  };
  // The local record is at level 8 of 10 as "user-1".
  const Case cases[] = {
      {"no progress", 8, 10, "user-1", false, MergeNotice::None, 8, 10},
      {"higher highest level", 11, 12, "user-1", true, MergeNotice::AccountChange, 11, 12},
      {"other account, not further", 4, 6, "user-2", true, MergeNotice::None, 4, 6},
      {"other account, same highest level", 4, 10, "user-2", true, MergeNotice::None, 4, 10},
      {"current above highest, not further", 9, 7, "user-2", true, MergeNotice::AccountChange, 7, 7},
      {"current above highest and further", 15, 12, "user-1", true, MergeNotice::AccountChange, 12, 12},
      {"repaired after the clamp", 3, 0, "user-2", true, MergeNotice::AccountChange, 1, 1},
  };
  for (const Case& c : cases) {
    StorageData local = LocalRecord();
    StorageData server = LocalRecord();
    server.curLevel = c.serverCur;
    server.maxLevel = c.serverMax;
    server.userId = c.serverUser;
    // These two values mark the server copy. After a take-over coin reads 5 and the background 0
    // has been repaired to 1; without one, neither may show up in the local record.
    server.coin = 5;
    server.curBg = 0;

    const MergeOutcome outcome = MergeServerRecord(local, server, "android");
    EXPECT_EQ(outcome.replaced, c.replaced) << c.label;
    EXPECT_EQ(outcome.notice, c.notice) << c.label;
    EXPECT_EQ(local.curLevel, c.wantCur) << c.label;
    EXPECT_EQ(local.maxLevel, c.wantMax) << c.label;
    if (c.replaced) {
      EXPECT_EQ(local.coin, 5) << c.label;
      EXPECT_EQ(local.curBg, 1) << c.label;
      EXPECT_EQ(local.platform, "android") << c.label;
    } else {
      EXPECT_EQ(local, LocalRecord()) << c.label;
    }
  }
}

}  // namespace
