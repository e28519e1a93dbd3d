/*
 * Runs the free-coins button from one stored time: before it the disabled look and a countdown
 * show, from then on the enabled look. A tap on the enabled button asks for a rewarded ad, and an
 * earned reward adds the coins, stores the next allowed time and raises an event. A started button
 * answers that event by reading the stored time again, and its next per-frame Refresh redraws it.
 */
#include "shop/ShopVideoCoin.h"

#include <nlohmann/json.hpp>

#include "app/TimeManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "app/Common.h"
#include "services/AdManager.h"
#include "shop/ShopRules.h"
#include "storage/StorageManager.h"

namespace {
const eng::Registrar<ShopVideoCoin> registrar([](auto& type) {
  type.Field("enableObj", &ShopVideoCoin::enableObj)
      .Field("disableObj", &ShopVideoCoin::disableObj)
      .Field("coinTxt", &ShopVideoCoin::coinTxt)
      .Field("timeTxt", &ShopVideoCoin::timeTxt)
      .Handler("OnClick", &ShopVideoCoin::OnClick);
});

// Refresh runs every frame, so SetActive is called only when the state really changes.
void SetShown(eng::Node* node, bool shown) {
  if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
}  // namespace

void ShopVideoCoin::Start() {
  if (eng::Text* coins = coinTxt.Get()) coins->SetText(std::to_string(Common::videoRewardCoin));
  LoadWatchTime();
  eng::Log::Info("ShopVideoCoin Start=" + std::to_string(TimeManager::GetTimeStamp()));
  // Kept in a member because OnDestroy must hand the same listener to StopListening; it captures
  // this, so it must not outlive the button.
  shopVideoRefreshListener = [this](const EventParam& p) { OnShopVideoRefresh(p); };
  EventManager::StartListening(EventEnum::ShopVideoRefresh, shopVideoRefreshListener);
  listening_ = true;
  Refresh();
}

void ShopVideoCoin::OnDestroy() {
  // The flag covers a button destroyed before Start ever registered it.
  if (listening_) EventManager::StopListening(EventEnum::ShopVideoRefresh, shopVideoRefreshListener);
  listening_ = false;
}

void ShopVideoCoin::LoadWatchTime() {
  bool repaired = false;
  canWatchTime = ShopRules::BoundedWatchTime(eng::Prefs::GetInt(STORAGE_CAN_WATCH_COIN_TIME, 0),
                                             TimeManager::GetTimeStamp(), repaired);
  // The cut time is written back because otherwise each later load would cut against its own,
  // later now and begin a full wait again. With now 1000 and 5000 stored, 1300 is kept.
  if (repaired) {
    eng::Log::Warning("QADEBUG ShopVideoCoin wait reached past five minutes (clock set back); cut to " +
                      std::to_string(canWatchTime));
    eng::Prefs::SetInt(STORAGE_CAN_WATCH_COIN_TIME, canWatchTime);
  }
}

void ShopVideoCoin::Refresh() {
  const int32_t now = TimeManager::GetTimeStamp();
  // The clock may be set back while the shop is open, too.
  if (static_cast<int64_t>(canWatchTime) - now > ShopRules::kVideoWaitSeconds) LoadWatchTime();
  // The wait ends at the exact second: with canWatchTime 1300, now 1299 still shows 0:01 and now
  // 1300 enables the button.
  if (now < canWatchTime) {
    SetShown(enableObj.Get(), false);
    SetShown(disableObj.Get(), true);
    // The text changes once a second; frames in between build nothing.
    const int32_t left = canWatchTime - now;
    eng::Text* t = timeTxt.Get();
    // The remaining time is at least 1 here, so the initial -1 never matches and the first
    // countdown is written.
    if (t && left != shownLeft_) {
      shownLeft_ = left;
      t->SetText(ShopRules::VideoCountdown(left));
    }
    // The countdown moves on with the clock's next second, asleep window or not.
    if (eng::Scene* scene = eng::Scene::Current()) scene->WakeWithin(TimeManager::UntilNextSecond());
  } else {
    SetShown(enableObj.Get(), true);
    SetShown(disableObj.Get(), false);
  }
}

void ShopVideoCoin::OnClick() {
  const eng::Node* ready = enableObj.Get();
  // The look set by the last Refresh is the gate: a tap during the wait ends here.
  if (!ready || !ready->ActiveSelf()) return;
  AdManager* ads = AdManager::Instance();
  if (!ads) return;
  // The callback captures nothing of the button, so it does not depend on the button still
  // existing when the ad ends.
  ads->ShowRewardedAd([](bool earned) {
    if (!earned) return;
    if (StorageManager* storage = StorageManager::Instance()) storage->AddCoin(Common::videoRewardCoin);
    eng::Prefs::SetInt(STORAGE_CAN_WATCH_COIN_TIME,
                       TimeManager::GetTimeStamp() + ShopRules::kVideoWaitSeconds);
    // Raised only after the new time is stored, since the listeners read it back at once.
    EventManager::TriggerEvent(EventEnum::ShopVideoRefresh);
  });
}

void ShopVideoCoin::OnShopVideoRefresh(const EventParam& /*eventParam*/) {
  eng::Log::Info("QADEBUG OnShopVideoRefresh");
  LoadWatchTime();
}

void ShopVideoCoin::Dump(nlohmann::json& out) const {
  const eng::Node* ready = enableObj.Get();
  out["ready"] = ready && ready->ActiveSelf();
  out["canWatchTime"] = canWatchTime;
  out["countdown"] = timeTxt ? timeTxt->GetText() : "";
}
