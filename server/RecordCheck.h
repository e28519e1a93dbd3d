#pragma once

// The record's bounds are the game's and the server's alike: they live in the record library.
#include "storage/RecordBounds.h"

namespace server {
using ::CheckRecordBounds;
using ::MAX_LEVEL_ID;
using ::MAX_LIST_ENTRIES;
using ::MAX_TEXT_BYTES;
}  // namespace server
