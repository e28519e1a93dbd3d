#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Singleton.h"
#include "app/Common.h"
#include "storage/StorageData.h"

// Owns the one player record: loads or creates it at start-up, offers every change to it,
// writes it to the key-value store once per frame in which it changed and hands each of
// those writes to the server link for upload. It also decides whether a record sent back
// by the server replaces the local one.
class StorageManager : public Singleton<StorageManager> {
 public:
  static constexpr const char* STORAGE_PLAYER_DATA = "player_data";
  // Where a stored text that does not read as a record is kept, so no progress is thrown
  // away and the server copy can still restore it.
  static constexpr const char* STORAGE_PLAYER_DATA_UNREADABLE = "player_data_unreadable";
  // The secret the server gave with the account, beside the record (whose form it leaves
  // alone), with the userId it belongs to.
  static constexpr const char* STORAGE_ACCOUNT_SECRET = "account_secret";

  // What the record asks of the layers above it: the screen manager (a tip, the notice that
  // the server's record replaced this one, the background), the device bridge (its id) and
  // the server link (an upload). The top layer fills them in (startup/LayerWiring.cpp); one
  // left empty does nothing (an empty id).
  struct Links {
    std::function<void(std::string_view)> showTip;
    std::function<void()> openAccountChangeNotice;
    std::function<void()> refreshBackground;
    std::function<std::string()> deviceUuid;
    std::function<void()> uploadRecord;
    // A lasting word to the player that progress cannot be saved, and why; and its end.
    std::function<void(std::string_view)> showSaveProblem;
    std::function<void()> hideSaveProblem;
  };
  // Made on first use, so the top layer may fill it in before any scene exists.
  static Links& Outward();

  // The current record; always present after Init.
  StorageData playerData;
  // The other name some callers use for the same record.
  StorageData& storageData = playerData;
  // The record changed and has not been written yet.
  bool needSave = false;

  // Start-up: loads the stored record (repairing it) or creates and writes a new one.
  void Init();
  // Replaces the record by a brand-new one for this device.
  void InitPlayData();
  // Repairs a loaded or received record; does not mark dirty.
  void ChechPlayData();
  void checkPlatform();

  // Writes the record under "player_data" now.
  // False when the store refused the write: the record then stays pending and Update tries
  // again a few times a second; after kNoticeAfterFailures failures in a row the player is
  // told, until a write succeeds.
  bool SaveToLocal();
  static constexpr int kNoticeAfterFailures = 3;
  static constexpr float kRetrySeconds = 0.25f;
  static constexpr float kSlowRetrySeconds = 1.0f;
  // How long a write on the main thread waits for another connection's lock: a frame must
  // not stall on a store held elsewhere.
  static constexpr int kFrameBusyTimeoutMs = 4;
  static constexpr const char* kSaveProblem = "Progress cannot be saved: ";
  // Marks the record dirty; it is written and uploaded on the next frame update.
  void Save();
  void SaveToServer();

  StorageData& GetPlayData();
  std::string GetPlayerDataString() const;
  std::string GetUserId() const;
  int32_t GetCurElement() const;
  int32_t GetCurBg() const;
  int32_t GetMaxLevel() const;
  int32_t GetCurLevel() const;

  void SetCurElement(int32_t value);
  void SetCurBg(int32_t value);
  void AddElement(int32_t id);
  void AddBg(int32_t id);
  void ClearElement();
  void ClearBg();

  void SetCoin(int32_t num);
  void AddCoin(int32_t num);
  // False, with nothing changed and no event, when the coins are short.
  bool CostCoin(int32_t num);

  void UpdateCurLevel(int32_t levelId);

  // Pays the ticket's price in coins and starts it; false (with a tip) when coins are short.
  bool BuyTicket(GoodId id);
  bool BuyTicket(int32_t id);
  // Starts a ticket without payment (the tutorial's gift).
  void BuyTicketFree(GoodId id);
  void BuyTicketFree(int32_t id);
  // Seconds of no-ad time left; 0 when no ticket runs.
  int32_t GetNoAdLeftTime() const;

  void UpdateUUID(const std::string& uuid);

  // The account's secret, empty when none is kept for this userId.
  std::string GetAccountSecret(const std::string& userId) const;
  void SetAccountSecret(const std::string& userId, const std::string& secret);

  // Merges the record text the server answered with; bad text leaves the record alone.
  void CheckServerData(const std::string& dataStr);

  // "userId", "deviceId", "platform" (texts), "curLevel", "maxLevel", "coin" (integers).
  nlohmann::json GetBiInfo() const;

  // A brand-new record, marked dirty.
  void ClearAll();

  // The number of levels in the level file, once it is read: the record's levels are kept
  // to at most one past the last (every level solved), now and for a record taken later.
  void SetLevelCount(int32_t count);

  // The write cadence: one write and one upload per frame in which the record changed.
  void Update(float dt) override;
  // The record and the dirty flag, for the automation's dump.
  void Dump(nlohmann::json& out) const override;

  // A write failed and a newer one has not yet succeeded.
  bool SavePending() const { return savePending_; }
  bool SaveProblemShown() const { return saveProblemShown_; }

 private:
  void NoteSaveResult(bool saved);
  bool savePending_ = false;
  int failedSaves_ = 0;
  float retryWait_ = 0.0f;
  bool saveProblemShown_ = false;
  // Brings the record into the bounds the server keeps too (RecordBounds.h), saying so in
  // the log; a repaired record is marked dirty, so the repair is stored and uploaded.
  void KeepInBounds(const char* whose);
  int32_t levelCount_ = 0;
  // Set by Init; before it there is no record to bring up to date.
  bool hasRecord = false;
  // The stored record could not be read: nothing may be written over it.
  bool storeUnreadable = false;
};
