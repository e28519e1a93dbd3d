/*
 * Sells a randomly picked item for coins, pays out coins for a rewarded video, and unpacks the id
 * a confirm panel is opened with.
 */
#include "shop/ShopPurchase.h"

#include "app/Common.h"
#include "services/AdManager.h"
#include "shop/ShopRules.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace ShopPurchase {

int32_t BuyRandom(const Offer& offer) {
  StorageManager* storage = StorageManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (!storage || !offer.owned) return 0;
  // Tested before CostCoin, so a full collection costs nothing; with 8 slots, 7 owned ids already
  // count as full.
  if (static_cast<int32_t>(offer.owned->size()) >= offer.slots - 1) {
    if (ui) ui->ShowTip(std::string(offer.allOwnedTip));
    return 0;
  }
  if (!storage->CostCoin(offer.price)) {
    if (ui) ui->ShowTip(std::string(CommonStr::coinNotEnough));
    return 0;
  }
  const std::vector<int32_t> candidates = ShopRules::Candidates(*offer.owned, offer.slots);
  const int32_t id = candidates[ShopRules::RandomIndex(candidates.size())];
  offer.add(id);
  // The any has to hold an int32_t, the exact type IdArgument casts to.
  if (ui) ui->OpenPanel(offer.confirmPath, {std::any(id)});
  return id;
}

void VideoForCoins() {
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  ads->ShowRewardedAd([](bool earned) {
    if (!earned) return;
    if (StorageManager* storage = StorageManager::Instance()) storage->AddCoin(Common::videoRewardCoin);
  });
}

int32_t IdArgument(const std::vector<std::any>& args) {
  if (args.empty()) return 0;
  // The pointer form of any_cast gives null for another type instead of throwing, so such an
  // argument yields 0.
  if (const int32_t* id = std::any_cast<int32_t>(&args.front())) return *id;
  return 0;
}

}  // namespace ShopPurchase
