/*
 * Decides whether a parsed player record is small and sane enough to store, changing nothing in
 * it. CheckRecordBounds runs the helpers field by field, and each helper returns true silently or
 * writes one message and returns false. The first failure ends the check, so error names a single
 * field.
 */
#include "RecordCheck.h"

#include <limits>
#include <vector>

namespace server {

namespace {

// Both ends are allowed: with a max of 1000000, a curLevel of 1000000 passes and 1000001 gives
// "curLevel: 1000001 is outside 0..1000000".
bool CheckNumber(const char* key, int32_t value, int32_t max, std::string& error) {
  if (value < 0 || value > max) {
    error = std::string(key) + ": " + std::to_string(value) + " is outside 0.." + std::to_string(max);
    return false;
  }
  return true;
}

bool CheckText(const char* key, const std::string& value, std::string& error) {
  if (value.size() > MAX_TEXT_BYTES) {
    error = std::string(key) + ": longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes";
    return false;
  }
  return true;
}

// A template because deviceList holds texts while the other lists hold integers.
template <class T>
bool CheckListSize(const char* key, const std::vector<T>& list, std::string& error) {
  if (list.size() > MAX_LIST_ENTRIES) {
    error = std::string(key) + ": " + std::to_string(list.size()) + " entries, at most " +
            std::to_string(MAX_LIST_ENTRIES) + " allowed";
    return false;
  }
  return true;
}

bool CheckIntList(const char* key, const std::vector<int32_t>& list, std::string& error) {
  // The length is tested before the entries are walked, so the loop runs at most MAX_LIST_ENTRIES
  // times. Empty lists and zero entries pass.
  if (!CheckListSize(key, list, error)) return false;
  for (int32_t v : list)
    if (v < 0) {
      error = std::string(key) + ": negative entry " + std::to_string(v);
      return false;
    }
  return true;
}

}  // namespace

bool CheckRecordBounds(const StorageData& r, std::string& error) {
  // No int32_t can exceed this, so for fields given kAny only a negative value fails.
  constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
  if (!CheckText("deviceId", r.deviceId, error) || !CheckText("userId", r.userId, error) ||
      !CheckText("platform", r.platform, error) || !CheckText("appleId", r.appleId, error))
    return false;
  if (!CheckNumber("maxLevel", r.maxLevel, MAX_LEVEL_ID, error) ||
      !CheckNumber("curLevel", r.curLevel, MAX_LEVEL_ID, error) ||
      !CheckNumber("coin", r.coin, kAny, error) || !CheckNumber("ver", r.ver, kAny, error) ||
      !CheckNumber("curElement", r.curElement, kAny, error) || !CheckNumber("curBg", r.curBg, kAny, error) ||
      !CheckNumber("freeBgId", r.freeBgId, kAny, error) ||
      !CheckNumber("freeBgTime", r.freeBgTime, kAny, error))
    return false;
  if (!CheckListSize("deviceList", r.deviceList, error)) return false;
  // Each device id has the same byte limit as the single texts; the message names the list, not
  // the position.
  for (const std::string& d : r.deviceList)
    if (!CheckText("deviceList", d, error)) return false;
  return CheckIntList("elementList", r.elementList, error) && CheckIntList("bgList", r.bgList, error) &&
         CheckIntList("buyIdList", r.buyIdList, error) && CheckIntList("buyTimeList", r.buyTimeList, error);
}

}  // namespace server
