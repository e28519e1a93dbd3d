#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The player record. The field order is the order of the keys in its stored JSON form,
// and the initial values are those of a brand-new record.
struct StorageData {
  std::string deviceId;
  std::string userId;
  std::string platform;
  int32_t maxLevel = 1;
  int32_t curLevel = 1;
  int32_t coin = 0;
  // ver, appleId and deviceList belong to the server; the client only carries them.
  int32_t ver = 0;
  std::string appleId;
  int32_t curElement = 1;
  int32_t curBg = 1;
  int32_t freeBgId = 0;
  int32_t freeBgTime = 0;
  std::vector<std::string> deviceList;
  // Skins and backgrounds owned besides the default ones, in the order gained.
  std::vector<int32_t> elementList;
  std::vector<int32_t> bgList;
  // Ticket ids and purchase times (Unix seconds); entry i of one belongs to entry i of the other.
  std::vector<int32_t> buyIdList;
  std::vector<int32_t> buyTimeList;

  bool operator==(const StorageData&) const = default;
};

// Compact JSON object, keys in field order; this exact text is stored and uploaded.
std::string ToJson(const StorageData& data);

// Reads a stored or received record. A missing key (or null) keeps the new-record value.
// On any fault `out` is left as it was and `error` names the key and what was wrong.
bool FromJson(std::string_view text, StorageData& out, std::string& error);
