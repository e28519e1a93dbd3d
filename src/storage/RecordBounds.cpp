/*
 * Holds a player record to fixed limits in two ways: CheckRecordBounds changes nothing and stops
 * at the first fault, while ClampToRecordBounds goes on through the fields, mends what it finds
 * and adds a text for each repair. Both hand the fields to small helpers, which take the key to
 * name in the message. The ticket steps of the clamp depend on their order: the two lists are
 * paired, then trimmed, then rid of negative entries.
 */
#include "storage/RecordBounds.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

bool CheckNumber(const char* key, int32_t value, int32_t max, std::string& error) {
  if (value < 0 || value > max) {
    error = std::string(key) + ": " + std::to_string(value) + " is outside 0.." + std::to_string(max);
    return false;
  }
  return true;
}

// The size is in bytes, not characters: 64 two-byte characters already fill the limit.
bool CheckText(const char* key, const std::string& value, std::string& error) {
  if (value.size() > MAX_TEXT_BYTES) {
    error = std::string(key) + ": longer than " + std::to_string(MAX_TEXT_BYTES) + " bytes";
    return false;
  }
  return true;
}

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
  // The size is tested first, so an overlong list is refused without a walk through its entries.
  if (!CheckListSize(key, list, error)) return false;
  for (int32_t v : list)
    if (v < 0) {
      error = std::string(key) + ": negative entry " + std::to_string(v);
      return false;
    }
  return true;
}

void ClampNumber(const char* key, int32_t& value, int32_t min, int32_t max,
                 std::vector<std::string>& repairs) {
  // Kept for the message and to tell whether the clamp changed anything; a value already in range
  // adds no repair.
  const int32_t was = value;
  value = std::clamp(value, min, max);
  if (value != was)
    repairs.push_back(std::string(key) + " " + std::to_string(was) + " -> " + std::to_string(value));
}

// Cut at MAX_TEXT_BYTES, backed up to the start of a UTF-8 character.
void ClampText(const char* key, std::string& value, std::vector<std::string>& repairs) {
  if (value.size() <= MAX_TEXT_BYTES) return;
  const size_t was = value.size();
  // value[end] is the first byte to be cut off. While it is a continuation byte the cut falls
  // inside a character and moves back: with a three-byte character at bytes 126 to 128, the cut
  // goes from 128 to 126 and the whole character is dropped.
  size_t end = MAX_TEXT_BYTES;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
  value.resize(end);
  repairs.push_back(std::string(key) + " cut from " + std::to_string(was) + " to " + std::to_string(end) +
                    " bytes");
}

// Owned ids: no repeats, none negative, the first MAX_LIST_ENTRIES in the order gained.
void ClampOwned(const char* key, std::vector<int32_t>& list, std::vector<std::string>& repairs) {
  const size_t was = list.size();
  std::set<int32_t> seen;
  std::vector<int32_t> kept;
  // The first place of a repeated id stands, so {3, 5, 3, -1} becomes {3, 5}. Once the list is
  // full, later ids are passed over.
  for (int32_t id : list)
    if (id >= 0 && kept.size() < MAX_LIST_ENTRIES && seen.insert(id).second) kept.push_back(id);
  // Entries are left out but never reordered, so a difference here means that the list got
  // shorter.
  if (kept != list)
    repairs.push_back(std::string(key) + " " + std::to_string(was) + " entries -> " +
                      std::to_string(kept.size()));
  list = std::move(kept);
}

}  // namespace

bool CheckRecordBounds(const StorageData& r, std::string& error) {
  // The top of the type itself, so a field checked against it can fail only by being negative.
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
  for (const std::string& d : r.deviceList)
    if (!CheckText("deviceList", d, error)) return false;
  return CheckIntList("elementList", r.elementList, error) && CheckIntList("bgList", r.bgList, error) &&
         CheckIntList("buyIdList", r.buyIdList, error) && CheckIntList("buyTimeList", r.buyTimeList, error);
}

void ClampToRecordBounds(StorageData& r, int32_t levelCount, std::vector<std::string>& repairs) {
  constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
  ClampText("deviceId", r.deviceId, repairs);
  ClampText("userId", r.userId, repairs);
  ClampText("platform", r.platform, repairs);
  ClampText("appleId", r.appleId, repairs);
  // With 50 levels the top is 51; a count of 0 leaves MAX_LEVEL_ID as the top.
  const int32_t topLevel = levelCount > 0 ? std::min(levelCount + 1, MAX_LEVEL_ID) : MAX_LEVEL_ID;
  // Levels and selections below 1 are RepairRecord's to mend; only their tops are held here.
  constexpr int32_t kAnyLow = std::numeric_limits<int32_t>::min();
  // The lower bound is the lowest int32_t, so a level of -3 passes here unchanged and unreported.
  ClampNumber("maxLevel", r.maxLevel, kAnyLow, topLevel, repairs);
  ClampNumber("curLevel", r.curLevel, kAnyLow, topLevel, repairs);
  ClampNumber("coin", r.coin, 0, kAny, repairs);
  ClampNumber("ver", r.ver, 0, kAny, repairs);
  ClampNumber("freeBgId", r.freeBgId, 0, kAny, repairs);
  ClampNumber("freeBgTime", r.freeBgTime, 0, kAny, repairs);
  // Cut before the texts are clamped, so entries that are dropped add no repairs of their own; the
  // first 100 stay.
  if (r.deviceList.size() > MAX_LIST_ENTRIES) {
    repairs.push_back("deviceList " + std::to_string(r.deviceList.size()) + " entries -> " +
                      std::to_string(MAX_LIST_ENTRIES));
    r.deviceList.resize(MAX_LIST_ENTRIES);
  }
  for (std::string& d : r.deviceList) ClampText("deviceList", d, repairs);
  ClampOwned("elementList", r.elementList, repairs);
  ClampOwned("bgList", r.bgList, repairs);
  // Tickets may repeat; the newest ones are the ones that can still be running.
  if (r.buyTimeList.size() != r.buyIdList.size()) {
    repairs.push_back("buyTimeList paired to buyIdList");
    // Pairing must come before trimming: the erase below takes the same number of entries from
    // both lists and would run past the end of a shorter one. Three ids with two times gain a time
    // of 0, while surplus times go from the back.
    r.buyTimeList.resize(r.buyIdList.size(), 0);
  }
  if (r.buyIdList.size() > MAX_LIST_ENTRIES) {
    // The newest tickets sit at the back, so with 103 entries the first 3 go from both lists and
    // each remaining id keeps its time.
    const size_t drop = r.buyIdList.size() - MAX_LIST_ENTRIES;
    repairs.push_back("buyIdList " + std::to_string(r.buyIdList.size()) + " entries -> " +
                      std::to_string(MAX_LIST_ENTRIES) + " newest");
    r.buyIdList.erase(r.buyIdList.begin(), r.buyIdList.begin() + static_cast<std::ptrdiff_t>(drop));
    r.buyTimeList.erase(r.buyTimeList.begin(), r.buyTimeList.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  // The first negative entry found mends both lists whole and ends the loop, so one repair is
  // reported however many entries were negative. The lists have equal lengths by now, so i is in
  // range for both.
  for (size_t i = 0; i < r.buyIdList.size(); ++i) {
    if (r.buyIdList[i] < 0 || r.buyTimeList[i] < 0) {
      repairs.push_back("buyIdList / buyTimeList negative entries -> 0");
      for (int32_t& v : r.buyIdList) v = std::max(v, 0);
      for (int32_t& v : r.buyTimeList) v = std::max(v, 0);
      break;
    }
  }
}
