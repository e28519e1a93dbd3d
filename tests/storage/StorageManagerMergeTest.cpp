/*
 * Checks what CheckServerData does with the server's copy of the record. A copy with a higher top
 * level, another user id or more owned items replaces the local record, is repaired and is written
 * at once; otherwise the local record stays. Further progress, or a current level above the
 * highest, also opens the account change panel. The record, the panel and curBgId outlive a case,
 * so the loop resets them before each one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "StorageTestEnv.h"
#include "storage/StorageData.h"
#include "ui/UIManager.h"

namespace storage_test {
namespace {

class MergeTest : public StorageEnv {
 protected:
  void SetUp() override {
    StorageEnv::SetUp();
    storage = &Boot();
    // The local record: level 8 of 10 as "user-1", some coins and owned items.
    StorageData& local = storage->playerData;
    local.userId = "user-1";
    local.maxLevel = 10;
    local.curLevel = 8;
    local.coin = 100;
    local.elementList = {2};
    local.bgList = {3};
    local.buyIdList = {1};
    local.buyTimeList = {500};
    // Writes directly instead of waiting for a frame, so store and record agree and localBefore
    // can be compared with both.
    storage->SaveToLocal();
    localBefore = local;
  }

  // Opened when the panel is up, or when the attempt was made (its template may be absent).
  static bool NoticeOpened(const eng::LogCapture& log) {
    return UIManager::Instance()->panelDict.contains(kNotice) || log.ContainsSubstring(kNotice);
  }
  static void CloseNotice() { UIManager::Instance()->ClosePanel(kNotice); }
  // The screen manager shows the record's background again, whatever it showed before.
  static void ForgetBackground() { UIManager::Instance()->curBgId = -999; }
  // Cases start from -999, which a repaired record cannot hold as its background, so a match
  // proves that CheckServerData set the background again.
  bool BackgroundRefreshed() const { return UIManager::Instance()->curBgId == storage->GetCurBg(); }

  // Serves both as the key in panelDict and as the text searched for in the log.
  static constexpr const char* kNotice = "Prefabs/ui/ChangeAcountLayer";

  StorageManager* storage = nullptr;
  StorageData localBefore;
};

TEST_F(MergeTest, ServerCopyWinsOnProgressOrAccountAndDecidesTheNotice) {
  struct Case {
    const char* label;
    std::function<void(StorageData&)> change;
    bool replaced;
    bool notice;
    int32_t wantCur, wantMax;
  };
  const Case cases[] = {
      {"only more coins", [](StorageData& s) { s.coin = 99999; }, false, false, 8, 10},
      {"other current level, selections and times",
       [](StorageData& s) {
         s.curLevel = 3;
         s.curBg = 5;
         s.freeBgTime = 9;
         s.buyTimeList = {700};
       },
       false, false, 8, 10},
      {"only another userId", [](StorageData& s) { s.userId = "user-2"; }, true, false, 8, 10},
      {"higher highest level",
       [](StorageData& s) {
         s.maxLevel = 12;
         s.curLevel = 12;
       },
       true, true, 12, 12},
      {"current above highest, highest not higher",
       [](StorageData& s) {
         // Level 9 is above this copy's own highest level, so it is clamped to 7. That clamp is
         // what opens the notice, since 7 is no progress over the local 10.
         s.userId = "user-2";
         s.curLevel = 9;
         s.maxLevel = 7;
       },
       true, true, 7, 7},
      {"one more background", [](StorageData& s) { s.bgList.push_back(6); }, true, false, 8, 10},
      {"one more ticket",
       [](StorageData& s) {
         s.buyIdList.push_back(2);
         s.buyTimeList.push_back(800);
       },
       true, false, 8, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A case that replaced the record has changed memory and store alike, so both are put back.
    storage->playerData = localBefore;
    storage->SaveToLocal();
    storage->needSave = false;
    StorageData server = localBefore;
    // A platform unlike the local one shows whether the copy was repaired: "ios" must turn into
    // "other" on a take-over and must not appear at all otherwise.
    server.platform = "ios";
    c.change(server);
    const std::string serverText = ToJson(server);

    CloseNotice();
    ForgetBackground();
    // Starts after the panel is closed and the record restored, so the log holds only what this
    // case causes.
    eng::LogCapture log;
    storage->CheckServerData(serverText);
    const StorageData& now = storage->playerData;
    EXPECT_EQ(now.curLevel, c.wantCur);
    EXPECT_EQ(now.maxLevel, c.wantMax);
    EXPECT_EQ(NoticeOpened(log), c.notice);
    EXPECT_TRUE(BackgroundRefreshed()) << "the background follows the record in every case";
    if (c.replaced) {
      EXPECT_EQ(now.coin, server.coin);
      EXPECT_EQ(now.userId, server.userId);
      EXPECT_EQ(now.platform, "other") << "repaired after the take-over";
      EXPECT_EQ(Stored(), storage->GetPlayerDataString()) << "written at once";
    } else {
      EXPECT_EQ(now, localBefore);
      EXPECT_EQ(Stored(), ToJson(localBefore));
    }
    // A record taken from the server is not sent back to it.
    EXPECT_FALSE(storage->needSave);
    Frame();
    EXPECT_EQ(Uploads(log), 0);
  }
}

TEST_F(MergeTest, BadServerTextLeavesTheLocalRecordAndLogsAnError) {
  // Several texts pair a fault with a maxLevel of 99, which would beat the local 10 if the text
  // were applied in part.
  const char* cases[] = {
      "",
      "not json",
      R"({"maxLevel":"99"})",
      R"({"maxLevel":99,"elementList":[2,3,"4"]})",
      R"([{"maxLevel":99}])",
      R"({"userId":null,"maxLevel":99.5})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    eng::LogCapture log;
    storage->CheckServerData(text);
    EXPECT_EQ(storage->playerData, localBefore);
    EXPECT_EQ(Stored(), ToJson(localBefore));
    EXPECT_FALSE(NoticeOpened(log));
    bool error = false;
    for (const auto& line : log.Lines()) error |= line.level == eng::LogLevel::Error;
    EXPECT_TRUE(error);
  }
}

}  // namespace
}  // namespace storage_test
