#include "storage/StorageManager.h"

#include <algorithm>
#include <utility>

#include "app/EventManager.h"
#include "app/TimeManager.h"
#include "engine/core/FatalError.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "storage/RecordBounds.h"
#include "storage/StorageRules.h"
#include "storage/StoredText.h"

namespace {

std::string PlatformText() {
  switch (eng::CurrentPlatform()) {
    case eng::PlatformKind::Android:
      return "android";
    case eng::PlatformKind::Ios:
      return "ios";
    default:
      return "other";
  }
}

// The layers above are reached through these, so every call the record makes into them
// sits in one place.
void ShowTip(std::string_view text) {
  if (const auto& show = StorageManager::Outward().showTip) show(text);
}
void OpenAccountChangeNotice() {
  if (const auto& open = StorageManager::Outward().openAccountChangeNotice) open();
}
void RefreshBackground() {
  if (const auto& refresh = StorageManager::Outward().refreshBackground) refresh();
}
std::string DeviceUuid() {
  const auto& uuid = StorageManager::Outward().deviceUuid;
  return uuid ? uuid() : std::string();
}

}  // namespace

void StorageManager::Init() {
  hasRecord = true;
  const eng::KvStore* store = eng::Prefs::Store();
  eng::KvStore::StoredValue stored;
  std::string error;
  const eng::KvStore::ReadResult read =
      store ? store->Read(STORAGE_PLAYER_DATA, stored, error) : eng::KvStore::ReadResult::Absent;
  // The start may wait for a lock held elsewhere; every later write is on a frame.
  if (eng::KvStore* frameStore = eng::Prefs::Store()) frameStore->SetBusyTimeout(kFrameBusyTimeoutMs);
  if (read == eng::KvStore::ReadResult::Failed) {
    // A failed read is no first start: a new record written now would replace the one
    // that could not be read. Nothing is written; the game ends with the reason.
    storeUnreadable = true;
    InitPlayData();
    eng::EndWithError(std::string("StorageManager: the stored \"") + STORAGE_PLAYER_DATA +
                      "\" cannot be read (" + error + "); nothing was changed");
    return;
  }
  if (read == eng::KvStore::ReadResult::Absent ||
      (stored.type == eng::KvStore::ValueType::Text && stored.bytes.empty())) {
    InitPlayData();
    SaveToLocal();
    return;
  }
  StorageData loaded;
  error = NotATextFault(stored.type);
  if (error.empty() && FromJson(stored.bytes, loaded, error)) {
    playerData = std::move(loaded);
    KeepInBounds("stored");
    ChechPlayData();
    eng::Log::Info("QADEBUG StorageManager playerData.coin=" + std::to_string(playerData.coin));
    return;
  }
  // Starting with a new record must not throw the old one away: it stays in the store for
  // a later look, and the server copy can still bring the progress back at login. A value
  // of another type is kept as its bytes (a number as its text), its type named in the error.
  // An earlier backup is never overwritten: later ones take the next free numbered key.
  const std::string backupKey = FreeBackupKey(STORAGE_PLAYER_DATA_UNREADABLE);
  eng::Prefs::SetString(backupKey, stored.bytes);
  eng::Log::Error(std::string("StorageManager: stored \"") + STORAGE_PLAYER_DATA +
                  "\" is not a player record (" + error + "); kept under \"" + backupKey +
                  "\", starting with a new record");
  InitPlayData();
  SaveToLocal();
}

void StorageManager::InitPlayData() {
  playerData = StorageData{};
  playerData.deviceId = DeviceUuid();
  checkPlatform();
}

void StorageManager::ChechPlayData() { RepairRecord(playerData, PlatformText()); }

void StorageManager::checkPlatform() { playerData.platform = PlatformText(); }

bool StorageManager::SaveToLocal() {
  if (storeUnreadable) return false;
  const std::string json = ToJson(playerData);
  const bool saved = eng::Prefs::SetString(STORAGE_PLAYER_DATA, json);
  eng::Log::Info("QADEBUG: SaveToLocal =" + json);
  NoteSaveResult(saved);
  return saved;
}

void StorageManager::NoteSaveResult(bool saved) {
  if (saved) {
    savePending_ = false;
    failedSaves_ = 0;
    retryWait_ = 0.0f;
    if (saveProblemShown_) {
      saveProblemShown_ = false;
      eng::Log::Info("QADEBUG StorageManager the record is saved again");
      if (const auto& hide = Outward().hideSaveProblem) hide();
    }
    return;
  }
  savePending_ = true;
  ++failedSaves_;
  retryWait_ = failedSaves_ < kNoticeAfterFailures ? kRetrySeconds : kSlowRetrySeconds;
  if (failedSaves_ < kNoticeAfterFailures || saveProblemShown_) return;
  const eng::KvStore* store = eng::Prefs::Store();
  const eng::KvStore::WriteFault fault = store ? store->LastWriteFault() : eng::KvStore::WriteFault::Other;
  const char* why = fault == eng::KvStore::WriteFault::Full   ? "the disk is full"
                    : fault == eng::KvStore::WriteFault::Busy ? "the save file is in use by another program"
                                                              : "the save file cannot be written";
  saveProblemShown_ = true;
  eng::Log::Warning(std::string("QADEBUG StorageManager ") + std::to_string(failedSaves_) +
                    " saves failed in a row (" + why + "); the record is kept and tried again");
  if (const auto& show = Outward().showSaveProblem) show(std::string(kSaveProblem) + why);
}

void StorageManager::Save() { needSave = true; }

void StorageManager::SaveToServer() {
  if (const auto& upload = Outward().uploadRecord) upload();
}

StorageManager::Links& StorageManager::Outward() {
  static Links links;
  return links;
}

StorageData& StorageManager::GetPlayData() { return playerData; }
std::string StorageManager::GetPlayerDataString() const { return ToJson(playerData); }
std::string StorageManager::GetUserId() const { return playerData.userId; }

std::string StorageManager::GetAccountSecret(const std::string& userId) const {
  if (userId.empty() || !eng::Prefs::HasKey(STORAGE_ACCOUNT_SECRET)) return std::string();
  const nlohmann::json kept =
      nlohmann::json::parse(eng::Prefs::GetString(STORAGE_ACCOUNT_SECRET), nullptr, false);
  if (!kept.is_object() || !kept.contains("userId") || !kept.contains("secret") ||
      !kept["userId"].is_string() || !kept["secret"].is_string() ||
      kept["userId"].get<std::string>() != userId)
    return std::string();
  return kept["secret"].get<std::string>();
}

void StorageManager::SetAccountSecret(const std::string& userId, const std::string& secret) {
  if (userId.empty() || secret.empty()) return;
  eng::Prefs::SetString(STORAGE_ACCOUNT_SECRET,
                        nlohmann::json{{"userId", userId}, {"secret", secret}}.dump());
}
int32_t StorageManager::GetCurElement() const { return playerData.curElement; }
int32_t StorageManager::GetCurBg() const { return playerData.curBg; }
int32_t StorageManager::GetMaxLevel() const { return playerData.maxLevel; }
int32_t StorageManager::GetCurLevel() const { return playerData.curLevel; }

void StorageManager::SetCurElement(int32_t value) {
  if (playerData.curElement == value) return;
  playerData.curElement = value;
  Save();
}

void StorageManager::SetCurBg(int32_t value) {
  if (playerData.curBg == value) return;
  playerData.curBg = value;
  Save();
}

namespace {
// Appends the id unless it is already owned; true when the list changed.
bool AddOwned(std::vector<int32_t>& list, int32_t id) {
  if (std::find(list.begin(), list.end(), id) != list.end()) return false;
  list.push_back(id);
  return true;
}
}  // namespace

void StorageManager::AddElement(int32_t id) {
  if (AddOwned(playerData.elementList, id)) Save();
}

void StorageManager::AddBg(int32_t id) {
  if (AddOwned(playerData.bgList, id)) Save();
}

void StorageManager::ClearElement() {
  playerData.elementList.clear();
  playerData.curElement = 1;
  Save();
}

void StorageManager::ClearBg() {
  playerData.bgList.clear();
  playerData.curBg = 1;
  Save();
}

void StorageManager::SetCoin(int32_t num) {
  playerData.coin = num;
  EventManager::TriggerEvent(EventEnum::CoinChange);
  Save();
}

void StorageManager::AddCoin(int32_t num) {
  // A reward on a count near the limit must not wrap it negative: saturate instead.
  playerData.coin = SaturatingAdd(playerData.coin, num);
  EventManager::TriggerEvent(EventEnum::CoinChange);
  Save();
}

bool StorageManager::CostCoin(int32_t num) {
  if (playerData.coin < num) return false;
  playerData.coin -= num;
  EventManager::TriggerEvent(EventEnum::CoinChange);
  Save();
  return true;
}

void StorageManager::UpdateCurLevel(int32_t levelId) {
  if (levelId == playerData.curLevel) return;
  playerData.curLevel = levelId;
  playerData.maxLevel = std::max(playerData.maxLevel, levelId);
  Save();
}

bool StorageManager::BuyTicket(GoodId id) { return BuyTicket(static_cast<int32_t>(id)); }

bool StorageManager::BuyTicket(int32_t id) {
  // The shop only offers ids of the table; anything else is refused instead of being
  // charged a made-up price.
  const GoodInfo* info = Common::findGoodInfo(id);
  if (info == nullptr) {
    eng::Log::Error("StorageManager BuyTicket: no ticket with id " + std::to_string(id));
    return false;
  }
  if (playerData.coin < info->coin) {
    ShowTip(CommonStr::coinNotEnough);
    return false;
  }
  CostCoin(info->coin);
  BuyTicketFree(id);
  return true;
}

void StorageManager::BuyTicketFree(GoodId id) { BuyTicketFree(static_cast<int32_t>(id)); }

void StorageManager::BuyTicketFree(int32_t id) {
  if (!AppendTicket(playerData, id, TimeManager::GetTimeStamp())) {
    eng::Log::Warning(
        "StorageManager: ticket times did not match the ticket ids; brought to the same length");
  }
  Save();
}

int32_t StorageManager::GetNoAdLeftTime() const {
  return NoAdLeftTime(playerData, TimeManager::GetTimeStamp());
}

void StorageManager::UpdateUUID(const std::string& uuid) {
  if (!hasRecord || playerData.deviceId == uuid) return;
  playerData.deviceId = DeviceUuid();
  Save();
}

void StorageManager::CheckServerData(const std::string& dataStr) {
  StorageData server;
  std::string error;
  if (!FromJson(dataStr, server, error)) {
    eng::Log::Error("StorageManager CheckServerData: the server's record was not taken (" + error +
                    "); the local record stays");
    return;
  }
  // Taken, a record outside the bounds would make every later login refused.
  if (!CheckRecordBounds(server, error)) {
    eng::Log::Error("StorageManager CheckServerData: the server's record is outside the bounds (" + error +
                    "); the local record stays");
    return;
  }
  const MergeOutcome outcome = MergeServerRecord(playerData, std::move(server), PlatformText());
  if (outcome.replaced) {
    KeepInBounds("adopted");
    // Written at once but not marked dirty: the server already has this record.
    SaveToLocal();
    // The adopted coins reach the counters as any other change of the coins does.
    EventManager::TriggerEvent(EventEnum::CoinChange);
    if (outcome.notice == MergeNotice::AccountChange) OpenAccountChangeNotice();
  }
  RefreshBackground();
}

nlohmann::json StorageManager::GetBiInfo() const {
  return nlohmann::json{{"userId", playerData.userId},     {"deviceId", playerData.deviceId},
                        {"platform", playerData.platform}, {"curLevel", playerData.curLevel},
                        {"maxLevel", playerData.maxLevel}, {"coin", playerData.coin}};
}

void StorageManager::KeepInBounds(const char* whose) {
  std::vector<std::string> repairs;
  ClampToRecordBounds(playerData, levelCount_, repairs);
  if (repairs.empty()) return;
  std::string text;
  for (const std::string& r : repairs) text += (text.empty() ? "" : "; ") + r;
  eng::Log::Warning(std::string("QADEBUG StorageManager the ") + whose +
                    " record was out of bounds, repaired: " + text);
  RepairRecord(playerData, PlatformText());
  needSave = true;
}

void StorageManager::SetLevelCount(int32_t count) {
  levelCount_ = count;
  if (hasRecord) KeepInBounds("stored");
}

void StorageManager::ClearAll() {
  InitPlayData();
  Save();
}

void StorageManager::Update(float /*dt*/) {
  // An unreadable store is neither written nor stood in for by a new record on the server.
  if (storeUnreadable) return;
  // Real time: a retry waits the same however long the frames are.
  const eng::Scene* scene = GetNode() ? GetNode()->GetScene() : nullptr;
  retryWait_ = std::max(0.0f, retryWait_ - (scene ? scene->GetClock().unscaledDeltaTime : 0.0f));
  const bool changed = needSave;
  needSave = false;
  if (changed) savePending_ = true;
  // A failed write is not dropped: the newest record is tried again, a few times a second.
  if (savePending_ && retryWait_ <= 0.0f) SaveToLocal();
  if (changed) SaveToServer();
  // A window asleep wakes for the next try of a write that failed.
  if (savePending_ && GetNode() && GetNode()->GetScene()) GetNode()->GetScene()->WakeWithin(retryWait_);
}

void StorageManager::Dump(nlohmann::json& out) const {
  out["needSave"] = needSave;
  out["playerData"] = nlohmann::json::parse(ToJson(playerData), nullptr, false);
}
