#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/KvStore.h"

// The game's one global key-value store, reached from anywhere like a phone
// engine's prefs. Main thread only.
namespace eng::Prefs {

// Takes ownership; nullptr uninstalls (and closes) the current store.
void Install(std::unique_ptr<KvStore> store);
// nullptr before Install.
KvStore* Store();

// With no store installed these log an error once and act as an empty store
// whose writes go nowhere.
int32_t GetInt(const std::string& key, int32_t def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
std::string GetString(const std::string& key, const std::string& def = "");
// False when the write failed (or no store is installed); the store tells why.
bool SetInt(const std::string& key, int32_t value);
bool SetFloat(const std::string& key, float value);
bool SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();

}  // namespace eng::Prefs
