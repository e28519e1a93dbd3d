#pragma once

#include <memory>
#include <string>

// The app's native Android activity as the device bridge sees it: a class whose static
// "currentActivity" is the running activity, on which methods without arguments or result
// are called; it answers later with text messages to the bridge object (through the
// engine's native messages). On a phone this is a JNI call (docs/android.md); on desktop
// a simulated activity stands in for it, and tests install a fake.
class NativeActivity {
 public:
  virtual ~NativeActivity() = default;
  // Calls `method` on `className`.currentActivity; false when there is no such activity.
  virtual bool CallActivity(const std::string& className, const std::string& method) = 0;

  // The activity in use; on desktop the simulated one until another is installed.
  static NativeActivity& Current();
  // Nullptr goes back to the simulated one.
  static void Install(std::unique_ptr<NativeActivity> activity);
};

// The desktop's stand-in for the activity, so `--platform android` runs the whole Android
// flow: "getUUID" answers SetUUID with a device id kept in the data folder (made once, at
// random), "getNotchHeight" answers SetNotchHeight with `--notch N`. Answers arrive on the
// next frame.
class SimulatedActivity final : public NativeActivity {
 public:
  static constexpr const char* DEVICE_ID_FILE = "android_device_id";

  bool CallActivity(const std::string& className, const std::string& method) override;

  // The device id in the folder, made and written there when absent or unreadable.
  static std::string DeviceId(const std::string& dataDir);
};
