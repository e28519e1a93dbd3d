/*
 * Gates two strengths of rumble behind one stored switch and counts the requests that pass it. The
 * switch is read from the preferences on every call, so a change takes effect at once and there is
 * no copy to keep in step.
 */
#include "services/VirateManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/Rumble.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"

namespace {
const eng::Registrar<VirateManager> registrar;

// A phone's standard short buzz.
constexpr float kStrength = 0.75f;
constexpr unsigned kMilliseconds = 400;
// A tick rather than a buzz: felt, not startling, on every refused pour.
constexpr float kShortStrength = 0.5f;
constexpr unsigned kShortMilliseconds = 40;
}  // namespace

// The stored value means "closed", so a player with nothing stored reads as 0 and has vibration
// on.
bool VirateManager::IsEnable() const { return eng::Prefs::GetInt(STORAGE_VIRATE_CLOSE, 0) == 0; }

void VirateManager::ChangeEnable() {
  // With nothing stored the first call writes 1, which turns vibration off, and the next writes 0
  // again.
  eng::Prefs::SetInt(STORAGE_VIRATE_CLOSE, eng::Prefs::GetInt(STORAGE_VIRATE_CLOSE, 0) != 1 ? 1 : 0);
}

void VirateManager::Vibrate() {
  if (!IsEnable()) return;
  ++vibrations;
  eng::Rumble::Play(kStrength, kMilliseconds);
}

void VirateManager::VibrateShort() {
  if (!IsEnable()) return;
  ++shortVibrations;
  eng::Rumble::Play(kShortStrength, kShortMilliseconds);
}

void VirateManager::Dump(nlohmann::json& out) const {
  out["enabled"] = IsEnable();
  out["vibrations"] = vibrations;
  out["shortVibrations"] = shortVibrations;
}
