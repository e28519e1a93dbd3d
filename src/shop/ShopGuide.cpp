/*
 * Places the tutorial's finger inside the shop. The steps differ in target and offsets and share
 * Point, which records the step on ShopLayer.
 */
#include "shop/ShopGuide.h"

#include "engine/core/Log.h"
#include "puzzle/Common.h"
#include "shop/ShopLayer.h"
#include "storage/StorageManager.h"
#include "ui/UIManager.h"

namespace ShopGuide {

bool Due() {
  StorageManager* storage = StorageManager::Instance();
  if (!storage) return false;
  return storage->playerData.maxLevel >= Common::guideTicketLevel && storage->playerData.buyIdList.empty();
}

namespace {
// The finger on the shop's guide target `index`, the way the tutorial's table places it.
void Point(int step, size_t index, eng::Vec3 start, eng::Vec3 end, float scale, int tip) {
  ShopLayer* shop = ShopLayer::Inst();
  UIManager* ui = UIManager::Instance();
  // Any missing piece leaves guideStep unchanged, so the step is recorded just when the finger has
  // been asked for.
  if (!shop || !ui || index >= shop->guideObjs.size()) return;
  eng::Node* target = shop->guideObjs[index].Get();
  if (!target) return;
  ui->ShowGuide(target, start, end, -20.0f, scale, tip);
  shop->guideStep = step;
}
}  // namespace

void ShowStep2() {
  // The finger moves from 150 to 200 left of the target; step 3 mirrors this on the right with the
  // scale's sign reversed.
  if (Due()) Point(2, 0, {-150, 50, 0}, {-200, 50, 0}, -1.0f, -1);
}

void ShowStep3() {
  eng::Log::Info("ShowGuide3");
  if (Due()) Point(3, 1, {150, 0, 0}, {200, 0, 0}, 1.0f, -1);
}

void ShowStep4() {
  eng::Log::Info("ShowGuide4");
  // No Due test: the free ticket has been given by now, which can already have ended it.
  Point(4, 2, {150, -80, 0}, {200, -120, 0}, 1.0f, 1);
}

void Hide() {
  if (UIManager* ui = UIManager::Instance()) ui->HideGuide();
  // Resets the step even when there is no UIManager.
  if (ShopLayer* shop = ShopLayer::Inst()) shop->guideStep = 0;
}

}  // namespace ShopGuide
