#include "storage/StorageRules.h"

#include <cstddef>
#include <limits>
#include <utility>

#include "app/Common.h"

void RepairRecord(StorageData& data, std::string_view platformText) {
  if (data.curLevel <= 0) {
    if (data.maxLevel <= 0) {
      data.maxLevel = 1;
      data.curLevel = 1;
    } else {
      data.curLevel = data.maxLevel;
    }
  }
  // A record from elsewhere may stand outside what play can reach: a current level above
  // the highest would unlock every level up to it once the board is built.
  if (data.maxLevel < 1) {
    data.maxLevel = 1;
  }
  if (data.curLevel > data.maxLevel) {
    data.curLevel = data.maxLevel;
  }
  if (data.curElement <= 0) {
    data.curElement = 1;
  }
  if (data.curBg <= 0) {
    data.curBg = 1;
  }
  data.platform = platformText;
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  if (sum > std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  if (sum < std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  return static_cast<int32_t>(sum);
}

int NoAdLeftTime(const StorageData& data, int32_t now) {
  for (std::size_t i = 0; i < data.buyIdList.size(); ++i) {
    // A server record may pair the lists badly or name a ticket this build does not
    // sell; such an entry grants nothing rather than an unknown amount of time.
    if (i >= data.buyTimeList.size()) {
      break;
    }
    const GoodInfo* info = Common::findGoodInfo(data.buyIdList[i]);
    if (info == nullptr) {
      continue;
    }
    // 64-bit so that a purchase time near the end of the 32-bit range cannot wrap.
    const int64_t left = int64_t{data.buyTimeList[i]} + info->time - now;
    if (left > 0) {
      return left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(left);
    }
  }
  return 0;
}

bool AppendTicket(StorageData& data, int32_t id, int32_t time) {
  const bool paired = data.buyTimeList.size() == data.buyIdList.size();
  data.buyTimeList.resize(data.buyIdList.size(), 0);
  data.buyIdList.push_back(id);
  data.buyTimeList.push_back(time);
  return paired;
}

bool ServerRecordWins(const StorageData& server, const StorageData& local) {
  return server.maxLevel > local.maxLevel || server.userId != local.userId ||
         server.elementList.size() > local.elementList.size() || server.bgList.size() > local.bgList.size() ||
         server.buyIdList.size() > local.buyIdList.size() ||
         server.buyTimeList.size() > local.buyTimeList.size();
}

MergeNotice PrepareWinningRecord(StorageData& server, int32_t oldMaxLevel) {
  if (server.curLevel > server.maxLevel) {
    server.curLevel = server.maxLevel;
    return MergeNotice::AccountChange;
  }
  return server.maxLevel > oldMaxLevel ? MergeNotice::AccountChange : MergeNotice::None;
}

MergeOutcome MergeServerRecord(StorageData& local, StorageData server, std::string_view platformText) {
  if (!ServerRecordWins(server, local)) {
    return {};
  }
  const MergeNotice notice = PrepareWinningRecord(server, local.maxLevel);
  RepairRecord(server, platformText);
  local = std::move(server);
  return {true, notice};
}
