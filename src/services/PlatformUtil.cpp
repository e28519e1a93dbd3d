#include "services/PlatformUtil.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "net/NetManager.h"
#include "storage/StorageManager.h"

void PlatformUtil::Init() {
  notchHeight = -1.0f;
  switch (eng::CurrentPlatform()) {
    case eng::PlatformKind::Android:
      // The activity answers each call later with a SetUUID / SetNotchHeight message.
      nativeCalls.push_back(std::string(kActivityClass) + ".currentActivity.getUUID");
      nativeCalls.push_back(std::string(kActivityClass) + ".currentActivity.getNotchHeight");
      break;
    case eng::PlatformKind::Ios: break;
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

std::vector<PlatformUtil::Interface> PlatformUtil::ListInterfaces() {
  std::vector<Interface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    Interface i{a->ifa_name ? a->ifa_name : "", ""};
    bool allZero = true;
    for (int b = 0; b < ll->sll_halen; ++b) allZero = allZero && ll->sll_addr[b] == 0;
    // The loopback's all-zero address counts as none, as phone systems report it.
    if (!allZero) {
      char hex[3];
      for (int b = 0; b < ll->sll_halen; ++b) {
        std::snprintf(hex, sizeof hex, "%02X", ll->sll_addr[b]);
        i.hardwareAddress += hex;
      }
    }
    out.push_back(std::move(i));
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
  char* end = nullptr;
  const float value = std::strtof(resultStr.c_str(), &end);
  if (end == resultStr.c_str()) {
    eng::Log::Error("QADEBUG: PlatformUtil: SetNotchHeight got no number: '" + resultStr + "'");
    return;
  }
  notchHeight = value;
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(notchHeight));
  eng::Log::Info(std::string("QADEBUG: PlatformUtil: SetNotchHeight= ") + text);
  EventManager::TriggerEvent(EventEnum::SetNotchHeight);
}
