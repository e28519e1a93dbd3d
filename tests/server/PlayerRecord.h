#pragma once

#include <string>

#include "storage/StorageData.h"

namespace server_test {

// A player's record as a phone sends it at login: the few fields the server reads.
inline StorageData PlayerRecord(const std::string& deviceId, int maxLevel = 1,
                                const std::string& userId = "") {
  StorageData r;
  r.deviceId = deviceId;
  r.userId = userId;
  r.platform = "android";
  r.maxLevel = maxLevel;
  r.curLevel = maxLevel;
  return r;
}

}  // namespace server_test
