/*
 * Forwards global prefs calls to the one KvStore held in a function-local static. The value
 * functions fetch it through StoreOrReport and, without a store, return the caller's default or
 * false, or do nothing. Nothing here locks, and Install can destroy the store while another thread
 * still uses its pointer, so calls must stay on one thread.
 */
#include "engine/platform/Prefs.h"

#include <utility>

#include "engine/core/Log.h"

namespace eng::Prefs {
namespace {

struct PrefsState {
  std::unique_ptr<KvStore> store;
  bool reportedMissing = false;
};

// Built on first use, so it is ready even for a call made during static initialisation.
PrefsState& State() {
  static PrefsState state;
  return state;
}

// One error is enough to point at the missing Install; a line per call would
// bury everything else in the log.
KvStore* StoreOrReport() {
  PrefsState& state = State();
  if (state.store == nullptr && !state.reportedMissing) {
    state.reportedMissing = true;
    Log::Error("Prefs: no key-value store is installed; values are not read or kept");
  }
  return state.store.get();
}

}  // namespace

void Install(std::unique_ptr<KvStore> store) {
  PrefsState& state = State();
  // The assignment destroys the previous store, so a pointer taken earlier from Store() must not
  // be used afterwards.
  state.store = std::move(store);
  // Allows one fresh error if this store is later uninstalled with nullptr.
  state.reportedMissing = false;
}

// Bypasses StoreOrReport, so testing for a store does not use up the single error.
KvStore* Store() { return State().store.get(); }

int32_t GetInt(const std::string& key, int32_t def) {
  KvStore* store = StoreOrReport();
  return store != nullptr ? store->GetInt(key, def) : def;
}

float GetFloat(const std::string& key, float def) {
  KvStore* store = StoreOrReport();
  return store != nullptr ? store->GetFloat(key, def) : def;
}

std::string GetString(const std::string& key, const std::string& def) {
  KvStore* store = StoreOrReport();
  return store != nullptr ? store->GetString(key, def) : def;
}

bool SetInt(const std::string& key, int32_t value) {
  KvStore* store = StoreOrReport();
  return store && store->SetInt(key, value);
}

bool SetFloat(const std::string& key, float value) {
  KvStore* store = StoreOrReport();
  return store && store->SetFloat(key, value);
}

bool SetString(const std::string& key, const std::string& value) {
  KvStore* store = StoreOrReport();
  return store && store->SetString(key, value);
}

bool HasKey(const std::string& key) {
  KvStore* store = StoreOrReport();
  return store != nullptr && store->HasKey(key);
}

void DeleteKey(const std::string& key) {
  if (KvStore* store = StoreOrReport()) store->DeleteKey(key);
}

void DeleteAll() {
  if (KvStore* store = StoreOrReport()) store->DeleteAll();
}

}  // namespace eng::Prefs
