#pragma once

#include <string>

#include "storage/StorageData.h"

namespace server {

// Bounds a record must keep to be stored: what no honest game produces is refused rather
// than kept, so one bad upload cannot bloat or poison an account.
inline constexpr size_t MAX_LIST_ENTRIES = 100;
inline constexpr size_t MAX_TEXT_BYTES = 128;
inline constexpr int32_t MAX_LEVEL_ID = 1'000'000;

// False with the field and the fault named when the record is out of bounds: a negative
// number, a level beyond MAX_LEVEL_ID, a list over MAX_LIST_ENTRIES, a text over
// MAX_TEXT_BYTES.
bool CheckRecordBounds(const StorageData& record, std::string& error);

}  // namespace server
