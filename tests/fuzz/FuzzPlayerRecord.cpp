// The player record: a stored text (before the first newline) and a server copy (after it).
// Each either reads or is refused; a read record writes back to the same record; after the
// repairs and the merge the record is playable; coins never wrap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "storage/StorageData.h"
#include "storage/StorageRules.h"

namespace {

void CheckPlayable(const StorageData& data) {
  FuzzCheck(data.maxLevel >= 1, "the highest level is at least 1");
  FuzzCheck(data.curLevel >= 1 && data.curLevel <= data.maxLevel, "the current level lies in 1..highest");
  FuzzCheck(data.curElement >= 1 && data.curBg >= 1, "the selections are at least 1");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string_view stored = input.substr(0, cut);
  const std::string_view server = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);

  StorageData local;
  std::string error;
  if (!FromJson(stored, local, error)) {
    FuzzCheck(!error.empty(), "a refused record names its fault");
    FuzzCheck(local == StorageData{}, "a refused record leaves the target as it was");
    return 0;
  }
  StorageData again;
  FuzzCheck(FromJson(ToJson(local), again, error), "a written record reads back");
  FuzzCheck(again == local, "a written record reads back as the same record");

  RepairRecord(local, "other");
  CheckPlayable(local);
  const int32_t before = local.coin;
  local.coin = SaturatingAdd(local.coin, 1'000'000'000);
  FuzzCheck(local.coin >= before, "a reward never lowers the coins");
  local.coin = SaturatingAdd(local.coin, -2'000'000'000);
  NoAdLeftTime(local, 1'700'000'000);

  StorageData copy;
  if (cut != std::string_view::npos && FromJson(server, copy, error)) {
    const MergeOutcome outcome = MergeServerRecord(local, copy, "android");
    if (outcome.replaced) CheckPlayable(local);
    AppendTicket(local, 1, 1'700'000'000);
    FuzzCheck(local.buyIdList.size() == local.buyTimeList.size(), "tickets and times pair up");
  }
  return 0;
}
