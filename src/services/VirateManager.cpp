#include "services/VirateManager.h"

#include "engine/platform/Prefs.h"

bool VirateManager::IsEnable() const { return eng::Prefs::GetInt(kCloseKey, 0) == 0; }

void VirateManager::ChangeEnable() { eng::Prefs::SetInt(kCloseKey, eng::Prefs::GetInt(kCloseKey, 0) != 1 ? 1 : 0); }

void VirateManager::Vibrate() {
  if (IsEnable()) ++vibrations;
}
