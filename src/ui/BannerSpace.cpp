/*
 * Makes room for the ad banner when a panel starts, by raising its node or cutting its bottom
 * edge; without ads the layout and `applied` stay untouched.
 */
#include "ui/BannerSpace.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "services/AdManager.h"
#include "services/ads/AdOverlay.h"
#include "ui/UIManager.h"

namespace {
const eng::Registrar<BannerSpace> registrar;
}  // namespace

float BannerSpace::BannerHeight() {
  const UIManager* ui = UIManager::Instance();
  return ui && ui->isPad ? ads::AdOverlay::kPadBannerHeight : ads::AdOverlay::kPhoneBannerHeight;
}

void BannerSpace::Start() {
  const AdManager* ads = AdManager::Instance();
  if (!ads || !ads->CanShowAd()) return;
  applied = BannerHeight();
  eng::Node* node = GetNode();
  if (node->anchorMin.y == node->anchorMax.y) {
    node->localPosition.y += applied;
  } else {
    // The bottom edge goes up, the top edge stays: the pivot moves with the bottom edge.
    node->size.y -= applied;
    // With pivot 0.5 and a banner of 100, the node rises 50 and loses 50 at each end: top
    // unchanged, bottom 100 higher.
    node->localPosition.y += applied * (1.0f - node->pivot.y);
  }
}

void BannerSpace::Dump(nlohmann::json& out) const { out["applied"] = applied; }
