#pragma once

#include <cstdint>
#include <string_view>

#include "storage/StorageData.h"

// The decisions StorageManager takes on the player record, kept free of the engine so
// they can be checked on plain records.

// Brings a loaded or received record back to a playable state: levels at least 1 with the
// current level at most the highest reached, selected skin and background at least 1,
// platform set to this device's. The caller decides about saving.
void RepairRecord(StorageData& data, std::string_view platformText);

// a + b, held at the limits of a 32-bit count instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b);

// Seconds of no-ad time left at `now` (Unix seconds): the first ticket in purchase order
// that is still running decides; 0 when none runs. A ticket without a purchase time or
// without a row in the ticket table is not running.
int NoAdLeftTime(const StorageData& data, int32_t now);

// Records a ticket bought at `time`. A record from elsewhere may carry a time list of
// another length than its id list; it is first brought to the id list's length (missing
// times as 0, a ticket long over; surplus times dropped) so the new time pairs with the
// new id. Returns false when such a mend was needed.
bool AppendTicket(StorageData& data, int32_t id, int32_t time);

// True when the server's copy shows more progress or another account than the local one.
bool ServerRecordWins(const StorageData& server, const StorageData& local);

enum class MergeNotice {
  None,
  AccountChange,
};

// For a server copy that has won: lowers a current level above the highest one and tells
// whether the account-change notice opens (after such a lowering, or when the server's
// highest level is above the local one's, `oldMaxLevel`).
MergeNotice PrepareWinningRecord(StorageData& server, int32_t oldMaxLevel);

struct MergeOutcome {
  bool replaced = false;
  MergeNotice notice = MergeNotice::None;
};

// The whole merge of a server copy into the local record: when the server wins, `local`
// becomes the prepared and repaired server copy. Saving, the notice and the background
// refresh stay with the caller.
MergeOutcome MergeServerRecord(StorageData& local, StorageData server, std::string_view platformText);
