#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "app/Singleton.h"

// The device bridge: the device identifier and the screen notch's height. On Android both
// come later as messages from the native activity (SetUUID, SetNotchHeight, delivered by
// the engine to this object by name); on desktop the identifier is a network hardware
// address; on iOS nothing is asked.
class PlatformUtil : public Singleton<PlatformUtil> {
 public:
  ENG_COMPONENT("PlatformUtil")
  static constexpr const char* kActivityClass = "com.tarvo.utils.MainActivity";
  // The name of the object the one-instance base makes, which the native side addresses.
  static constexpr const char* kObjectName = "PlatformUtil (Singleton)";

  void Awake() override;
  void Init();
  std::string GetUUID();
  float GetNotchHeight() const { return notchHeight; }
  std::string GetMacAddress() const;

  // Messages from the native activity, one text each.
  void SetUUID(const std::string& resultStr);
  void SetNotchHeight(const std::string& resultStr);

  // One network interface as the system lists it.
  struct Interface {
    std::string description;
    std::string hardwareAddress;  // upper-case hex digits, no separators; empty when none
  };
  // The first "en0" (whatever its address), else the first with an address, else "".
  static std::string PickMacAddress(const std::vector<Interface>& interfaces);
  static std::vector<Interface> ListInterfaces();
  // An interface's hardware address as listed: upper-case hex digits; empty for none.
  static std::string HardwareAddressText(const unsigned char* bytes, size_t length);

  void Dump(nlohmann::json& out) const override;

  std::string uuid;
  float notchHeight = -1.0f;

 private:
  void FinishGetUUID();
};
