#pragma once
#include "app/Singleton.h"

// The win vibration and its on/off switch, stored as "setting_virate_close" (0 = on).
class VirateManager : public Singleton<VirateManager> {
 public:
  static constexpr const char* kCloseKey = "setting_virate_close";

  bool IsEnable() const;
  void ChangeEnable();
  // One short vibration when enabled; desktops have none, so it is only counted.
  void Vibrate();

  int vibrations = 0;
};
