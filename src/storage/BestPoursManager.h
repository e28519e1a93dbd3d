#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "storage/BestPours.h"

// Keeps the fewest pours each level was won in, under "level_best_pours" in the key-value
// store, read once on first use. A stored value that does not read is kept under a backup
// key and the game goes on with what could be read; a write that fails is tried again.
class BestPoursManager : public Singleton<BestPoursManager> {
 public:
  static constexpr const char* STORAGE_BEST_POURS = "level_best_pours";
  static constexpr const char* STORAGE_BEST_POURS_UNREADABLE = "level_best_pours_unreadable";
  static constexpr float kRetrySeconds = 1.0f;

  // The fewest pours the level was won in; 0 when it was never won (or not since the record
  // of pours began).
  int32_t Best(int32_t level);
  // A win of the level in `pours`: kept when fewer than the best so far. True when kept.
  bool NoteWin(int32_t level, int32_t pours);
  // Every level's best, as stored.
  const BestPourMap& All();

  // A write that failed is tried again here.
  void Update(float dt) override;
  void Dump(nlohmann::json& out) const override;

  bool WritePending() const { return writePending_; }

 private:
  void Load();
  void Write();
  BestPourMap bests_;
  bool loaded_ = false;
  // The store could not be read: nothing may be written over what it holds.
  bool unreadable_ = false;
  bool writePending_ = false;
  float retryWait_ = 0.0f;
};
