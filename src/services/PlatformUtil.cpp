#include "services/PlatformUtil.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/scene/NativeMessages.h"
#include "engine/scene/Registry.h"
#include "net/NetManager.h"
#include "services/NativeActivity.h"
#include "storage/StorageManager.h"

namespace {
// The native side's messages reach the bridge through its registered text handlers.
const eng::Registrar<PlatformUtil> registrar([](auto& type) {
  type.TextHandler("SetUUID", &PlatformUtil::SetUUID)
      .TextHandler("SetNotchHeight", &PlatformUtil::SetNotchHeight);
});
}  // namespace

void PlatformUtil::Awake() { eng::NativeMessages::SetDefaultTarget(GetNode()->Name()); }

void PlatformUtil::Init() {
  notchHeight = -1.0f;
  switch (eng::CurrentPlatform()) {
    case eng::PlatformKind::Android: {
      // The activity answers each call later with a SetUUID / SetNotchHeight message.
      NativeActivity& activity = NativeActivity::Current();
      for (const char* method : {"getUUID", "getNotchHeight"})
        if (!activity.CallActivity(kActivityClass, method))
          eng::Log::Error(std::string("QADEBUG: PlatformUtil: no ") + kActivityClass +
                          ".currentActivity for " + method);
      break;
    }
    case eng::PlatformKind::Ios:
      break;
    default:
      uuid = GetMacAddress();
      eng::Log::Info("QADEBUG: GetMacAddress=" + uuid);
      break;
  }
}

std::string PlatformUtil::GetUUID() {
  eng::Log::Info("QADEBUG: PlatformUtil: GetUUID=" + uuid);
  return uuid;
}

std::string PlatformUtil::PickMacAddress(const std::vector<Interface>& interfaces) {
  for (const Interface& i : interfaces) {
    if (i.description == "en0") return i.hardwareAddress;
    if (!i.hardwareAddress.empty()) return i.hardwareAddress;
  }
  return "";
}

std::string PlatformUtil::HardwareAddressText(const unsigned char* bytes, size_t length) {
  // An all-zero address (the loopback's) counts as none: taken as the device id, it would be
  // the same on every machine, and the server would join every such player into one account.
  bool allZero = true;
  for (size_t b = 0; b < length; ++b) allZero = allZero && bytes[b] == 0;
  std::string text;
  if (allZero) return text;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (size_t b = 0; b < length; ++b) {
    text += kHex[bytes[b] >> 4];
    text += kHex[bytes[b] & 0x0f];
  }
  return text;
}

std::vector<PlatformUtil::Interface> PlatformUtil::ListInterfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    const size_t length = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
    out.push_back({a->ifa_name ? a->ifa_name : "", HardwareAddressText(ll->sll_addr, length)});
  }
  freeifaddrs(list);
  return out;
}

std::string PlatformUtil::GetMacAddress() const { return PickMacAddress(ListInterfaces()); }

void PlatformUtil::SetUUID(const std::string& resultStr) {
  uuid = resultStr;
  if (StorageManager* storage = StorageManager::Instance()) storage->UpdateUUID(uuid);
  eng::Log::Info("QADEBUG: PlatformUtil: uuid= " + uuid);
  FinishGetUUID();
}

void PlatformUtil::FinishGetUUID() {
  eng::Log::Info("QADEBUG: PlatformUtil: FinishGetUUID uuid= " + uuid);
  if (NetManager* net = NetManager::Instance()) net->Login();
}

void PlatformUtil::SetNotchHeight(const std::string& resultStr) {
  // The whole text must be one finite decimal number; anything else is reported and leaves
  // the height unreported, so no fitter moves by a made-up amount.
  float value = 0.0f;
  const char* first = resultStr.data();
  const char* last = resultStr.data() + resultStr.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (resultStr.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
    eng::Log::Error("QADEBUG: PlatformUtil: SetNotchHeight is not a number: '" + resultStr + "'");
    return;
  }
  notchHeight = value;
  // The value as the shortest decimal that reads back the same ("96", "12.34567"): six
  // significant digits would log a height other than the one taken.
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, notchHeight, std::chars_format::fixed);
  eng::Log::Info("QADEBUG: PlatformUtil: SetNotchHeight= " + std::string(text, written.ptr));
  EventManager::TriggerEvent(EventEnum::SetNotchHeight);
}

void PlatformUtil::Dump(nlohmann::json& out) const {
  out["uuid"] = uuid;
  out["notchHeight"] = notchHeight;
}
