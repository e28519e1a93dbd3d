/*
 * Holds the bests in memory and tries to store each improvement at once. Best, NoteWin and All
 * load the stored value first, so a win is compared with what earlier runs kept. A failed write
 * leaves a pending mark, and Update counts down to the next try, which writes the whole map as it
 * then is.
 */
#include "storage/BestPoursManager.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "storage/StoredText.h"

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
  return out;
}

}  // namespace

void BestPoursManager::Load() {
  if (loaded_) return;
  // Set before the read, so a missing store or a failed read is not tried again on each call.
  loaded_ = true;
  bests_.clear();
  const eng::KvStore* store = eng::Prefs::Store();
  if (!store) return;
  eng::KvStore::StoredValue stored;
  std::string error;
  const eng::KvStore::ReadResult read = store->Read(STORAGE_BEST_POURS, stored, error);
  if (read == eng::KvStore::ReadResult::Absent) return;
  if (read == eng::KvStore::ReadResult::Failed) {
    // What could not be read may still be there: nothing is written over it this run.
    unreadable_ = true;
    eng::Log::Error(std::string("QADEBUG BestPoursManager the stored \"") + STORAGE_BEST_POURS +
                    "\" cannot be read (" + error + "); pours are not kept this time");
    return;
  }
  std::vector<std::string> repairs;
  error = NotATextFault(stored.type);
  // A value that is not text skips the parse and leaves the map empty.
  const bool readOk = error.empty() && ReadBestPours(stored.bytes, bests_, repairs, error);
  if (readOk && repairs.empty()) return;
  // The text as it was stays in the store; the value is written again as it now reads.
  const std::string backup = FreeBackupKey(STORAGE_BEST_POURS_UNREADABLE);
  eng::Prefs::SetString(backup, stored.bytes);
  const std::string fault = readOk ? Joined(repairs) : error;
  eng::Log::Warning(std::string("QADEBUG BestPoursManager stored \"") + STORAGE_BEST_POURS + "\" repaired (" +
                    fault + "); the stored text kept under \"" + backup + "\", " +
                    std::to_string(bests_.size()) + " levels kept");
  Write();
}

void BestPoursManager::Write() {
  // After a failed read new bests live in memory only; no write is marked pending, so Update does
  // not try either.
  if (unreadable_) return;
  // The earlier state lets a run of failures log one warning and its end one line, instead of a
  // line per try.
  const bool wasPending = writePending_;
  writePending_ = !eng::Prefs::SetString(STORAGE_BEST_POURS, WriteBestPours(bests_));
  retryWait_ = writePending_ ? kRetrySeconds : 0.0f;
  if (writePending_ && !wasPending)
    eng::Log::Warning("QADEBUG BestPoursManager the pours could not be saved; tried again each second");
  else if (!writePending_ && wasPending)
    eng::Log::Info("QADEBUG BestPoursManager the pours are saved again");
}

int32_t BestPoursManager::Best(int32_t level) {
  Load();
  const auto it = bests_.find(level);
  return it == bests_.end() ? 0 : it->second;
}

bool BestPoursManager::NoteWin(int32_t level, int32_t pours) {
  Load();
  if (level < 1 || level > BEST_POURS_MAX_LEVEL || pours < 1 || pours > BEST_POURS_MAX_POURS) {
    eng::Log::Warning("QADEBUG BestPoursManager NoteWin: level " + std::to_string(level) + " in " +
                      std::to_string(pours) + " pours is outside what is kept");
    return false;
  }
  // With 7 stored, a win in 5 replaces it, while a win in 7 or 8 changes nothing and causes no
  // write.
  const auto [it, added] = bests_.try_emplace(level, pours);
  if (!added) {
    if (pours >= it->second) return false;
    it->second = pours;
  }
  Write();
  // True says that the best improved, even when the write failed and now waits for Update.
  return true;
}

const BestPourMap& BestPoursManager::All() {
  Load();
  return bests_;
}

void BestPoursManager::Update(float dt) {
  if (!writePending_) return;
  retryWait_ -= dt;
  if (retryWait_ <= 0.0f) Write();
}

// Does not load, so before the first use it shows an empty object.
void BestPoursManager::Dump(nlohmann::json& out) const {
  nlohmann::json levels = nlohmann::json::object();
  for (const auto& [level, pours] : bests_) levels[std::to_string(level)] = pours;
  out["bestPours"] = std::move(levels);
  out["writePending"] = writePending_;
}
