#include "shop/ShopGuide.h"

#include "engine/core/Log.h"
#include "puzzle/Common.h"
#include "shop/ShopLayer.h"
#include "storage/StorageManager.h"

namespace ShopGuide {

bool Due() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return false;
  return storage->playerData.maxLevel >= Common::guideTicketLevel && storage->playerData.buyIdList.empty();
}

void ShowStep2() {
  if (!Due()) return;
  if (ShopLayer* shop = ShopLayer::Inst()) shop->guideStep = 2;
}

void ShowStep3() {
  eng::Log::Info("ShowGuide3");
  if (!Due()) return;
  if (ShopLayer* shop = ShopLayer::Inst()) shop->guideStep = 3;
}

void ShowStep4() {
  eng::Log::Info("ShowGuide4");
  if (ShopLayer* shop = ShopLayer::Inst()) shop->guideStep = 4;
}

void Hide() {
  if (ShopLayer* shop = ShopLayer::Inst()) shop->guideStep = 0;
}

}  // namespace ShopGuide
