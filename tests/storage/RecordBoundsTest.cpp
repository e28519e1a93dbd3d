/*
 * Spoils one field group of a default record at a time, then checks that the repair brings it back
 * inside the limits. Each case must first fail CheckRecordBounds, then go through
 * ClampToRecordBounds and RepairRecord, and finally pass the same check. A second test feeds in
 * values at or near the limits and expects no change and no repair message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/RecordBounds.h"
#include "storage/StorageRules.h"

namespace {

// Gives 0 to n-1, so a value equals its starting index and shows which entries a trim kept.
std::vector<int32_t> Range(int n) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(i);
  return out;
}

// Records that the server refused for ever (every later login refused, the player never
// synced again) are repaired into the bounds both sides keep.
TEST(RecordBoundsTest, OutOfBoundRecordsAreRepairedIntoTheSharedBounds) {
  struct Case {
    const char* name;
    void (*spoil)(StorageData&);
    void (*check)(const StorageData&);
  } cases[] = {
      {"negative coins", [](StorageData& d) { d.coin = -5; },
       [](const StorageData& d) { EXPECT_EQ(d.coin, 0); }},
      {"a level far past the file",
       [](StorageData& d) {
         d.maxLevel = 2'000'000;
         d.curLevel = 1'999'999;
       },
       [](const StorageData& d) {
         // With 1200 levels the highest allowed value is 1201, one past the last level.
         EXPECT_EQ(d.maxLevel, 1201);
         EXPECT_EQ(d.curLevel, 1201);
       }},
      {"a 150-entry list with repeats",
       [](StorageData& d) {
         d.bgList = Range(150);
         d.bgList.insert(d.bgList.begin(), {4, 4, -2});
       },
       [](const StorageData& d) {
         ASSERT_EQ(d.bgList.size(), MAX_LIST_ENTRIES);
         EXPECT_EQ(d.bgList.front(), 4) << "the order gained is kept";
         // The second 4 and the -2 are gone, so 0 follows the first 4.
         EXPECT_EQ(d.bgList[1], 0);
       }},
      {"150 tickets",
       [](StorageData& d) {
         d.buyIdList = std::vector<int32_t>(150, 1);
         d.buyTimeList = Range(150);
       },
       [](const StorageData& d) {
         ASSERT_EQ(d.buyIdList.size(), MAX_LIST_ENTRIES);
         ASSERT_EQ(d.buyTimeList.size(), MAX_LIST_ENTRIES);
         // Unlike backgrounds, tickets lose their oldest entries: of times 0 to 149, the last 100
         // start at 50.
         EXPECT_EQ(d.buyTimeList.front(), 50) << "the newest are kept";
         EXPECT_EQ(d.buyTimeList.back(), 149);
       }},
      {"a 10 MB device id", [](StorageData& d) { d.deviceId = std::string(10'000'000, 'a'); },
       [](const StorageData& d) { EXPECT_EQ(d.deviceId.size(), MAX_TEXT_BYTES); }},
      {"a text cut inside a character", [](StorageData& d) { d.userId = std::string(127, 'u') + "é"; },
       [](const StorageData& d) { EXPECT_EQ(d.userId, std::string(127, 'u')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorageData d;
    c.spoil(d);
    std::string error;
    EXPECT_FALSE(CheckRecordBounds(d, error));
    EXPECT_FALSE(error.empty());
    std::vector<std::string> repairs;
    ClampToRecordBounds(d, 1200, repairs);
    RepairRecord(d, "other");
    EXPECT_FALSE(repairs.empty());
    c.check(d);
    EXPECT_TRUE(CheckRecordBounds(d, error)) << error;
  }
}

TEST(RecordBoundsTest, ARecordWithinBoundsIsLeftAlone) {
  StorageData d;
  d.coin = 2'147'483'647;
  d.maxLevel = 1201;
  d.bgList = {9, 4};
  // Repeated ticket ids are legal, while a repeated background is removed.
  d.buyIdList = {1, 1};
  d.buyTimeList = {5, 6};
  const StorageData before = d;
  std::vector<std::string> repairs;
  ClampToRecordBounds(d, 1200, repairs);
  EXPECT_TRUE(repairs.empty());
  EXPECT_EQ(d, before);
  std::string error;
  EXPECT_TRUE(CheckRecordBounds(d, error)) << error;
}

}  // namespace
