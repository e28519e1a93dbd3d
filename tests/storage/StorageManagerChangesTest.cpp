/*
 * Checks how a change to the player record travels. An operation edits playerData and sets
 * needSave, and the next Frame() writes and uploads the record once, however many changes came
 * before it. Coin changes also raise CoinChange immediately, without waiting for the frame. Writes
 * and uploads are counted from a LogCapture, so the capture must exist before the frame under test
 * runs. The table at the end starts each operation from the same record and checks both the flag
 * and the values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StorageTestEnv.h"
#include "storage/StorageData.h"

namespace storage_test {
namespace {

// Counts "CoinChange" deliveries for as long as it lives.
class CoinEvents {
 public:
  // The listener captures this, so the object must not be copied or moved while it is registered.
  // The same listener member is handed to StopListening, which ends the registration before count
  // goes away.
  CoinEvents() : listener([this](const EventParam&) { ++count; }) {
    EventManager::StartListening(EventEnum::CoinChange, listener);
  }
  ~CoinEvents() { EventManager::StopListening(EventEnum::CoinChange, listener); }
  int count = 0;

 private:
  EventListener listener;
};

class ChangesTest : public StorageEnv {
 protected:
  void SetUp() override {
    StorageEnv::SetUp();
    // A first start writes its new record during Boot(), before any test opens its LogCapture, so
    // that write is not in the counts.
    storage = &Boot();
  }
  StorageManager* storage = nullptr;
};

TEST_F(ChangesTest, ManyChangesInOneFrameAreWrittenAndUploadedOnce) {
  CoinEvents events;
  eng::LogCapture log;
  for (int i = 0; i < 10; ++i) storage->AddCoin(1);
  EXPECT_EQ(events.count, 10);
  EXPECT_EQ(Writes(log), 0) << "nothing is written before the frame's update";

  Frame();
  EXPECT_EQ(Writes(log), 1);
  EXPECT_EQ(Uploads(log), 1);
  EXPECT_FALSE(storage->needSave);
  const std::string json = storage->GetPlayerDataString();
  EXPECT_EQ(Stored(), json);
  EXPECT_TRUE(log.Contains("QADEBUG: SaveToLocal =" + json));
  EXPECT_TRUE(log.Contains("QADEBUG NetManager UploadPlayerData playStr:" + json));
  // The upload follows the write of the same frame (the server link's own lines after it).
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Lines()[0].text.starts_with("QADEBUG: SaveToLocal ="));
  EXPECT_TRUE(log.Lines()[1].text.starts_with("QADEBUG NetManager UploadPlayerData playStr:"));

  Frame();
  EXPECT_EQ(Writes(log), 1) << "a frame without changes writes nothing";
}

TEST_F(ChangesTest, ChangesInSeparateFramesAreEachWrittenAndUploaded) {
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    storage->AddCoin(5);
    Frame();
  }
  EXPECT_EQ(Writes(log), 3);
  EXPECT_EQ(Uploads(log), 3);
  StorageData stored;
  std::string error;
  ASSERT_TRUE(FromJson(Stored(), stored, error)) << error;
  // Three frames added 5 each. Every write holds the whole record, so the last one alone gives the
  // total of 15.
  EXPECT_EQ(stored.coin, 15);
}

TEST_F(ChangesTest, CoinsRaiseCoinChangeAndCostCoinRefusesWhenShort) {
  CoinEvents events;
  storage->SetCoin(30);
  EXPECT_EQ(storage->playerData.coin, 30);
  EXPECT_EQ(events.count, 1);
  // Clears the needSave left by SetCoin, so the checks below see only what CostCoin does. A price
  // of 31 against 30 coins must leave no trace, while 30 against 30 is enough and ends at 0.
  Frame();

  EXPECT_FALSE(storage->CostCoin(31));
  EXPECT_EQ(storage->playerData.coin, 30);
  EXPECT_EQ(events.count, 1);
  EXPECT_FALSE(storage->needSave);

  EXPECT_TRUE(storage->CostCoin(30));
  EXPECT_EQ(storage->playerData.coin, 0);
  EXPECT_EQ(events.count, 2);
  EXPECT_TRUE(storage->needSave);
}

// AddCoin once wrapped a count near the limit to a large negative one.
TEST_F(ChangesTest, AddCoinOverflowSaturatesAndTheLimitStaysAValidRecord) {
  constexpr int32_t kMax = 2147483647;
  // 2147483642 + 1000 does not fit 32 bits, so the count stops at 2147483647, and one more coin
  // leaves it there.
  storage->SetCoin(kMax - 5);
  storage->AddCoin(1000);
  EXPECT_EQ(storage->playerData.coin, kMax);
  storage->AddCoin(1);
  EXPECT_EQ(storage->playerData.coin, kMax);
  Frame();
  EXPECT_NE(Stored().find("\"coin\":2147483647"), std::string::npos) << Stored();

  // The next start reads the count at the limit as it was written.
  StorageManager reloaded;
  reloaded.Init();
  EXPECT_EQ(reloaded.playerData.coin, kMax);
  // A stored text that cannot be read would have been copied to this key, so its absence shows
  // that the limit value parsed as a normal record.
  EXPECT_EQ(eng::Prefs::HasKey("player_data_unreadable"), false);

  // The lower end holds in the same way: -2147483647 - 1000 stops at -2147483648. Neither SetCoin
  // nor AddCoin stops at zero; the check for enough coins is made in CostCoin.
  storage->SetCoin(-kMax);
  storage->AddCoin(-1000);
  EXPECT_EQ(storage->playerData.coin, -kMax - 1);
}

// Which operations change the record and mark it dirty, and which leave it untouched.
TEST_F(ChangesTest, OperationsMarkDirtyOnlyWhenTheyChangeSomething) {
  struct Case {
    const char* label;
    std::function<void(StorageManager&)> op;
    bool dirty;
    std::function<void(const StorageData&)> check;
  };
  // "Same", "owned", "current" and "lower" refer to the record set up in the loop below: skin 2
  // and background 3 selected, skins {2, 4} and background {3} owned, level 6 of 9.
  const Case cases[] = {
      {"same skin", [](StorageManager& s) { s.SetCurElement(2); }, false,
       [](const StorageData& d) { EXPECT_EQ(d.curElement, 2); }},
      {"other skin", [](StorageManager& s) { s.SetCurElement(5); }, true,
       [](const StorageData& d) { EXPECT_EQ(d.curElement, 5); }},
      {"same background", [](StorageManager& s) { s.SetCurBg(3); }, false,
       [](const StorageData& d) { EXPECT_EQ(d.curBg, 3); }},
      {"other background", [](StorageManager& s) { s.SetCurBg(1); }, true,
       [](const StorageData& d) { EXPECT_EQ(d.curBg, 1); }},
      {"owned skin again", [](StorageManager& s) { s.AddElement(2); }, false,
       [](const StorageData& d) {
         EXPECT_EQ(d.elementList, (std::vector<int32_t>{2, 4}));
       }},
      {"new skin appended", [](StorageManager& s) { s.AddElement(7); }, true,
       [](const StorageData& d) {
         EXPECT_EQ(d.elementList, (std::vector<int32_t>{2, 4, 7}));
       }},
      {"owned background again", [](StorageManager& s) { s.AddBg(3); }, false,
       [](const StorageData& d) { EXPECT_EQ(d.bgList, (std::vector<int32_t>{3})); }},
      {"new background appended", [](StorageManager& s) { s.AddBg(6); }, true,
       [](const StorageData& d) {
         EXPECT_EQ(d.bgList, (std::vector<int32_t>{3, 6}));
       }},
      {"clear skins", [](StorageManager& s) { s.ClearElement(); }, true,
       [](const StorageData& d) {
         EXPECT_TRUE(d.elementList.empty());
         // Emptying the list also moves the selection from 2 back to 1; otherwise a skin that is
         // no longer owned would stay selected.
         EXPECT_EQ(d.curElement, 1);
       }},
      {"clear backgrounds", [](StorageManager& s) { s.ClearBg(); }, true,
       [](const StorageData& d) {
         EXPECT_TRUE(d.bgList.empty());
         EXPECT_EQ(d.curBg, 1);
       }},
      {"current level again", [](StorageManager& s) { s.UpdateCurLevel(6); }, false,
       [](const StorageData& d) {
         EXPECT_EQ(d.curLevel, 6);
         EXPECT_EQ(d.maxLevel, 9);
       }},
      {"lower level keeps the highest", [](StorageManager& s) { s.UpdateCurLevel(2); }, true,
       [](const StorageData& d) {
         EXPECT_EQ(d.curLevel, 2);
         EXPECT_EQ(d.maxLevel, 9);
       }},
      {"higher level raises the highest", [](StorageManager& s) { s.UpdateCurLevel(10); }, true,
       [](const StorageData& d) {
         EXPECT_EQ(d.curLevel, 10);
         EXPECT_EQ(d.maxLevel, 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    storage->playerData.curElement = 2;
    storage->playerData.curBg = 3;
    storage->playerData.elementList = {2, 4};
    storage->playerData.bgList = {3};
    storage->playerData.curLevel = 6;
    storage->playerData.maxLevel = 9;
    // No frame runs between the cases, so a flag set by the previous one has to be cleared by
    // hand.
    storage->needSave = false;

    c.op(*storage);
    EXPECT_EQ(storage->needSave, c.dirty);
    c.check(storage->playerData);
  }
}

}  // namespace
}  // namespace storage_test
