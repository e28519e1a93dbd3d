#pragma once
#include "app/Singleton.h"

// The win's and a refused move's vibrations and their on/off switch, stored as "setting_virate_close" (0 =
// on).
class VirateManager : public Singleton<VirateManager> {
 public:
  ENG_COMPONENT("VirateManager")
  static constexpr const char* STORAGE_VIRATE_CLOSE = "setting_virate_close";

  bool IsEnable() const;
  void ChangeEnable();
  // One short vibration when enabled, on the device's rumble where it has one.
  void Vibrate();
  // A brief buzz, when enabled: the answer to a refused move, lighter than the win's.
  void VibrateShort();

  void Dump(nlohmann::json& out) const override;

  // Vibrations asked for while enabled, whether or not a device could rumble.
  int vibrations = 0;
  int shortVibrations = 0;
};
