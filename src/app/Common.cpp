/*
 * Holds the debug flag and a table of four goods, filled on the first lookup.
 */
#include "app/Common.h"

#include <limits>

#ifndef CUPFUL_IS_DEBUG
#error "CUPFUL_IS_DEBUG comes from the build (the CUPFUL_DEBUG option)"
#endif
bool Common::isDebug = CUPFUL_IS_DEBUG != 0;

GoodInfo::GoodInfo(int32_t goodId, int32_t seconds, int32_t price) : id(goodId), time(seconds), coin(price) {}

// The flag makes repeated calls cheap, so each lookup can start here.
void Common::checkInitConfig() {
  if (isInitConfig) {
    return;
  }
  isInitConfig = true;
  goodInfoMap.emplace(GoodId::Ticket1, GoodInfo(1, 600, 399));
  goodInfoMap.emplace(GoodId::Ticket2, GoodInfo(2, 1200, 796));
  goodInfoMap.emplace(GoodId::Ticket3, GoodInfo(3, 1800, 1188));
  goodInfoMap.emplace(GoodId::Ticket4, GoodInfo(4, 2400, 1566));
}

const GoodInfo* Common::findGoodInfo(int id) {
  checkInitConfig();
  const auto it = goodInfoMap.find(static_cast<GoodId>(id));
  return it == goodInfoMap.end() ? nullptr : &it->second;
}

// An unknown id yields a placeholder with zero time and the largest int32_t price, so callers that
// must tell it apart should use findGoodInfo, which returns null.
GoodInfo Common::getGoodInfo(GoodId id) {
  if (const GoodInfo* info = findGoodInfo(static_cast<int>(id))) {
    return *info;
  }
  return GoodInfo(static_cast<int32_t>(id), 0, std::numeric_limits<int32_t>::max());
}
