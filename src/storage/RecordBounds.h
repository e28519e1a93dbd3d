#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/StorageData.h"

// The bounds a player record keeps, shared by the game and the server: the server refuses a
// record outside them and the game never keeps or takes one. What no honest game produces
// lies outside, so one bad record cannot bloat or poison an account, nor make every later
// login refused.
inline constexpr size_t MAX_LIST_ENTRIES = 100;
inline constexpr size_t MAX_TEXT_BYTES = 128;
inline constexpr int32_t MAX_LEVEL_ID = 1'000'000;

// False with the field and the fault named when the record is out of bounds: a negative
// number, a level beyond MAX_LEVEL_ID, a list over MAX_LIST_ENTRIES, a text over
// MAX_TEXT_BYTES.
bool CheckRecordBounds(const StorageData& record, std::string& error);

// Brings a record into those bounds, and its levels to at most one past the last level of
// a level file of `levelCount` levels (the game's own mark of every level solved; 0 leaves
// the levels to MAX_LEVEL_ID): levels and selections below 1 are left to RepairRecord
// (StorageRules.h), which must follow; other negative numbers to 0, texts cut to MAX_TEXT_BYTES at a
// character's start, the owned skins and backgrounds without repeats or negative ids, every
// list limited to MAX_LIST_ENTRIES (the newest tickets kept, paired with their times). Each
// repair is named in `repairs`; none means the record was within bounds.
void ClampToRecordBounds(StorageData& record, int32_t levelCount, std::vector<std::string>& repairs);
