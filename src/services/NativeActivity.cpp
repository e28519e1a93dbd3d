/*
 * Chooses which activity answers the device bridge and plays the part of the Android one on
 * desktop. A call goes through Current to CallActivity, whose return value says only whether the
 * method is known; the answer itself travels as a native message to the PlatformUtil object. The
 * device id comes from a file in the data folder, so it stays the same from run to run.
 */
#include "services/NativeActivity.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/GameOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/platform/Hmac.h"
#include "engine/scene/NativeMessages.h"
#include "services/PlatformUtil.h"

namespace {

// A function-local static is built on first use, so Install works even from another file's static
// initialisation.
std::unique_ptr<NativeActivity>& Installed() {
  static std::unique_ptr<NativeActivity> activity;
  return activity;
}

// What an Android device id looks like: 16 lower-case hexadecimal digits.
bool LooksLikeDeviceId(const std::string& text) {
  if (text.size() != 16) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

NativeActivity& NativeActivity::Current() {
  static SimulatedActivity simulated;
  // The cast gives both branches the same type, so the result is a reference and no object is
  // copied.
  return Installed() ? *Installed() : static_cast<NativeActivity&>(simulated);
}

void NativeActivity::Install(std::unique_ptr<NativeActivity> activity) { Installed() = std::move(activity); }

std::string SimulatedActivity::DeviceId(const std::string& dataDir) {
  // Without a data folder (a test's bare scene) nothing is kept.
  if (dataDir.empty()) return "0000000000000000";
  const std::filesystem::path file = std::filesystem::path(dataDir) / DEVICE_ID_FILE;
  std::string id;
  // A missing file leaves the id empty, which fails the length check below and leads to a new one.
  if (std::ifstream in(file); in) std::getline(in, id);
  if (LooksLikeDeviceId(id)) return id;
  id = eng::RandomHex(8);
  // Nothing is written when no random id could be made, so the next call tries again.
  if (id.empty()) return std::string();
  std::ofstream out(file, std::ios::trunc);
  out << id << "\n";
  // A failed write is only logged: the caller still gets the id, but a later call will not find it
  // in the file.
  if (!out.flush()) eng::Log::Error("SimulatedActivity: cannot keep the device id in " + file.string());
  return id;
}

bool SimulatedActivity::CallActivity(const std::string& className, const std::string& method) {
  if (className != PlatformUtil::kActivityClass) return false;
  const std::string target = PlatformUtil::kObjectName;
  if (method == "getUUID") {
    eng::NativeMessages::Send(target, "SetUUID", DeviceId(eng::LaunchOptions().dataDir));
    return true;
  }
  if (method == "getNotchHeight") {
    eng::NativeMessages::Send(target, "SetNotchHeight", std::to_string(LaunchGameOptions().notch));
    return true;
  }
  return false;
}
